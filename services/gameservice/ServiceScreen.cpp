/*
 * Makes a screen modal: awake disables the other active menus of its scene and remembers them, and
 * onDestroy enables them again. Both the back key and the close button lead to close.
 */
#include "services/gameservice/ServiceScreen.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace services {

void ServiceScreen::awake() {
    UIMenu::awake();
    for (engine::Component* c : gameObject()->scene().components()) {
        auto* menu = dynamic_cast<game::UIMenu*>(c);
        // Menus already disabled are left out, so closing does not enable one that was off before.
        if (!menu || menu == this || menu->isDestroyed() || !menu->isEnabled ||
            !menu->gameObject()->activeInHierarchy())
            continue;
        menu->setEnabled(false);
        _covered.emplace_back(menu);
    }
    onBackButtonPressed.subscribe<&ServiceScreen::onBack>(this);
    if (closeButton) closeButton->onClick.subscribe<&ServiceScreen::onCloseButtonClick>(this);
}

void ServiceScreen::close() {
    if (isDestroyed()) return;
    // Raised before the destroy, while listeners can still use the screen.
    onClosed.raise();
    gameObject()->scene().destroy(gameObject());
}

void ServiceScreen::onDestroy() {
    // Screens stack: closing the top one hands the back key to the one beneath.
    for (const auto& covered : _covered)
        if (game::UIMenu* menu = covered.get(); menu && !menu->isEnabled) menu->setEnabled(true);
    _covered.clear();
}

}  // namespace services
