#include "game/ui/UIMenu.hpp"

#include "engine/input/Input.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/ui/ScreenDimension.hpp"

namespace game {

void UIMenu::awake() {
    _rectTransform = gameObject();
    const float s = ScreenDimension::screenSize();
    gameObject()->setLocalScale({s, s, s});
}

void UIMenu::update() {
    pollBackKey();
}

void UIMenu::pollBackKey() {
    if (!isEnabled) return;
    if (engine::Input::backPressed()) onBackButtonPressed.raise();
}

}  // namespace game
