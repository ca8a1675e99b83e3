#include "game/ui/UIMenu.hpp"

#include "engine/core/Context.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ShownScreen.hpp"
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

UIMenu::State& UIMenu::s() {
    return engine::Context::current().get<State>();
}

void UIMenu::onEnable() {
    _shownAt = ++s().shownCount;
    if (takesKey(MenuKey::Back)) engine::ShownScreen::set(gameObject()->name());
}

void UIMenu::onDisable() {
    _shownAt = 0;
    // The screen under it is named by the next menu to step: the scene may be tearing down now.
    if (engine::ShownScreen::name() == gameObject()->name()) s().shownLeft = true;
}

UIMenu* UIMenu::topmost(const engine::Scene& scene, MenuKey key) {
    // Screens are few (a handful at once); a walk of the scene's components is cheap enough
    // for a frame in which a key went down, and there is no list to keep in step.
    UIMenu* top = nullptr;
    for (engine::Component* c : scene.components()) {
        auto* menu = dynamic_cast<UIMenu*>(c);
        if (!menu || menu->isDestroyed() || menu->_shownAt == 0 || !menu->isActiveAndEnabled() ||
            !menu->takesKey(key))
            continue;
        if (!top || menu->_shownAt > top->_shownAt) top = menu;
    }
    return top;
}

void UIMenu::update() {
    pollBackKey();
}

void UIMenu::pollBackKey() {
    // A key is taken by its screen even when the screen does nothing with it (disabled under a
    // message box): it never falls through to a screen further down.
    const engine::InputFrame& f = engine::Input::frame();
    const engine::Scene& scene = gameObject()->scene();
    if (s().shownLeft) {
        s().shownLeft = false;
        const UIMenu* top = topmost(scene, MenuKey::Back);
        engine::ShownScreen::set(top ? std::string_view(top->gameObject()->name()) : "none");
    }
    if (f.backPressed && topmost(scene, MenuKey::Back) == this && engine::Input::takeBack() && isEnabled)
        onBackKey();
    if (f.keyPressed(engine::Key::Return) && topmost(scene, MenuKey::Enter) == this &&
        engine::Input::takeKey(engine::Key::Return) && isEnabled)
        press(mainButton());
    if (f.keyPressed(engine::Key::P) && topmost(scene, MenuKey::Pause) == this &&
        engine::Input::takeKey(engine::Key::P) && isEnabled)
        onPauseKey();
}

void UIMenu::onBackKey() {
    onBackButtonPressed.raise();
}

void UIMenu::press(GUIButton* button) {
    if (!button || !button->gameObject()->activeInHierarchy()) return;
    if (engine::Button* b = button->button()) b->click();
}

}  // namespace game
