/*
 * Shows a button's state on its image and runs its click handlers. The look is worked out afresh
 * from the current fields on waking, on disabling and at each animate call, so a changed field
 * shows without any notification.
 */
#include "engine/ui/Button.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

void Button::reflect(Reflect<Button>& r) {
    r.field("interactable", &Button::interactable).field("targetGraphic", &Button::targetGraphic);
    r.field("normalColor", &Button::normalColor).field("pressedColor", &Button::pressedColor);
    r.field("disabledColor", &Button::disabledColor).field("pressedSprite", &Button::pressedSprite);
    r.field("disabledSprite", &Button::disabledSprite).field("pressedScale", &Button::pressedScale);
    r.field("onClick", &Button::clickCalls);
    r.method("click", &Button::click);
}

void Button::awake() {
    if (!targetGraphic) targetGraphic = gameObject()->getComponent<Image>();
    applyLook();
}

void Button::onDisable() {
    // Both flags are dropped, so a button disabled while held does not come back pressed.
    _pressed = _pointerOver = false;
    applyLook();
}

void Button::animate(float) {
    applyLook();
}

void Button::click() {
    // Checked once, so a handler that turns interactable off does not stop the calls after it.
    if (!interactable || !isActiveAndEnabled()) return;
    for (const auto& call : clickCalls) {
        call.invoke();
        if (isDestroyed()) return;  // a handler tore the screen down
    }
    onClick.raise();
}

const std::string* Button::text() const {
    const Text* caption = gameObject() ? gameObject()->getComponentInChildren<Text>() : nullptr;
    return caption ? caption->text() : nullptr;
}

void Button::applyLook() {
    Image* image = targetGraphic.get();
    if (!image) return;
    const bool disabled = !interactable;
    image->stateTint = disabled ? disabledColor : isPressed() ? pressedColor : normalColor;
    static const std::string kNone;
    // Disabled wins over pressed. In the normal state the empty name clears the sprite an earlier
    // state set.
    const std::string* sprite = disabled ? &disabledSprite : isPressed() ? &pressedSprite : &kNone;
    if (image->stateSprite != *sprite) image->stateSprite = *sprite;
}

}  // namespace engine
