/*
 * Puts the question into the message label, if there is one.
 */
#include "game/ui/YesNoMessageOverlay.hpp"

namespace game {

void YesNoMessageOverlay::init(const std::string& text) {
    if (engine::Text* m = message.get()) m->setText(text);
}

}  // namespace game
