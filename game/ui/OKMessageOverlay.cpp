/*
 * Writes the given text into the box's label, if there is one.
 */
#include "game/ui/OKMessageOverlay.hpp"

namespace game {

void OKMessageOverlay::init(const std::string& text) {
    if (engine::Text* m = message.get()) m->setText(text);
}

}  // namespace game
