#include "game/ui/UIMenu.hpp"

#include "engine/input/Input.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/ScreenDimension.hpp"

namespace game {

void UIMenu::awake() {
    _rectTransform = gameObject();
    const float s = layoutScale();
    gameObject()->setLocalScale({s, s, s});
}

float UIMenu::layoutScale() const {
    return ScreenDimension::screenSize();
}

void UIMenu::onScreenResize() {
    const float s = layoutScale();
    const engine::Vec3 old = gameObject()->localScale();
    gameObject()->setLocalScale({s, s, old.z});
}

void UIMenu::onEnable() {
    _shownAt = ++s_shownCount;
}

void UIMenu::onDisable() {
    _shownAt = 0;
}

UIMenu* UIMenu::topmost() {
    // Screens are few (a handful at once); a walk of the scene's components is cheap enough
    // for a frame in which a key went down, and there is no list to keep in step.
    UIMenu* top = nullptr;
    const auto* any = engine::Scene::current();
    if (!any) return nullptr;
    for (engine::Component* c : any->components()) {
        auto* menu = dynamic_cast<UIMenu*>(c);
        if (!menu || menu->isDestroyed() || menu->_shownAt == 0 || !menu->isActiveAndEnabled() ||
            !menu->takesKeys())
            continue;
        if (!top || menu->_shownAt > top->_shownAt) top = menu;
    }
    return top;
}

void UIMenu::update() {
    pollBackKey();
}

void UIMenu::pollBackKey() {
    const engine::InputFrame& f = engine::Input::frame();
    const bool back = f.backPressed, enter = f.keyPressed(engine::Key::Return), pause = f.keyPressed(engine::Key::P);
    if (!back && !enter && !pause) return;
    if (topmost() != this) return;
    // Taken even when this screen does nothing with it: a key never falls through to a screen below.
    engine::Input::takeBack();
    engine::Input::takeKey(engine::Key::Return);
    engine::Input::takeKey(engine::Key::P);
    if (!isEnabled) return;
    if (back) onBackKey();
    if (enter) press(mainButton());
    if (pause) onPauseKey();
}

void UIMenu::onBackKey() {
    onBackButtonPressed.raise();
}

void UIMenu::press(GUIButton* button) {
    if (!button || !button->gameObject()->activeInHierarchy()) return;
    if (engine::Button* b = button->button()) b->click();
}

}  // namespace game
