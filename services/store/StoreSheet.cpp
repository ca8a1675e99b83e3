/*
 * Shows one product and turns the player's first response into one event. The confirm button, the
 * cancel button and the back event all end in close, which raises the chosen event and then
 * destroys the sheet's object.
 */
#include "services/store/StoreSheet.hpp"

#include "engine/core/Easing.hpp"
#include "engine/scene/Scene.hpp"
#include "game/ui/ScreenDimension.hpp"

namespace services {

void StoreSheet::awake() {
    UIMenu::awake();
    if (game::GUIButton* b = confirmButton.get()) b->onClick.subscribe<&StoreSheet::confirm>(this);
    if (game::GUIButton* b = cancelButton.get()) b->onClick.subscribe<&StoreSheet::cancel>(this);
    onBackButtonPressed.subscribe<&StoreSheet::cancel>(this);
    if (engine::GameObject* p = panel.get(); p && slideSeconds > 0) {
        // Starts a full screen lower and rises into place, as a phone's payment sheet does.
        const float drop = game::ScreenDimension::iPadSizeY;
        const engine::Vec3 home = p->localPosition();
        // The tween moves up by the same drop, so the panel ends at home; with slideSeconds 0 it
        // never leaves it.
        p->setLocalPosition({home.x, home.y - drop, home.z});
        gameObject()->scene().tweens().moveBy(*p, {0, drop, 0}, slideSeconds, 0,
                                              engine::easing::easeOutCubic);
    }
}

void StoreSheet::init(const game::StoreProduct& product) {
    if (engine::Text* t = productTitle.get()) t->setText(product.title);
    if (engine::Text* t = productDescription.get()) t->setText(product.description);
    if (engine::Text* t = productPrice.get()) t->setText(product.price);
}

void StoreSheet::confirm() {
    close(onConfirm);
}

void StoreSheet::cancel() {
    close(onCancel);
}

void StoreSheet::close(engine::Event<>& answer) {
    if (_answered || isDestroyed()) return;
    // Set before raising, so a handler that calls confirm or cancel again returns at once instead
    // of raising a second answer.
    _answered = true;
    answer.raise();
    gameObject()->scene().destroy(gameObject());
}

}  // namespace services
