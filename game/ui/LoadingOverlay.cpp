/*
 * Switches the backdrop as asked and writes the caption, skipping either one whose reference is
 * empty.
 */
#include "game/ui/LoadingOverlay.hpp"

#include "engine/scene/GameObject.hpp"

namespace game {

void LoadingOverlay::init(bool showBackground) {
    if (engine::GameObject* b = background.get()) b->setActive(showBackground);
    if (engine::Text* label = loadingLabel.get()) label->setText("LOADING");
}

}  // namespace game
