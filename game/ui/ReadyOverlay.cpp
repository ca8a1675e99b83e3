/*
 * init and cont differ only in the prompt they set; update then watches the pointer and the
 * player.
 */
#include "game/ui/ReadyOverlay.hpp"

#include "engine/input/Input.hpp"

namespace game {

void ReadyOverlay::init(Player* p) {
    player = p;
    if (auto* label = readyLabel.get()) label->setText(kReadyPrompt);
}

void ReadyOverlay::cont(Player* p) {
    player = p;
    if (auto* label = readyLabel.get()) label->setText(kContinuePrompt);
}

void ReadyOverlay::update() {
    // This override replaces UIMenu::update, so it has to poll the keys itself.
    pollBackKey();
    if (engine::Input::pointerDown())
        hasClicked = true;
    else if (!hasClicked)
        return;
    // Without a player the tap stays remembered and nothing is raised.
    Player* p = player.get();
    if (p && p->isReady()) onClick.raise();
}

}  // namespace game
