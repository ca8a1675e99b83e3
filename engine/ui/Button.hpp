#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/ButtonCall.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

// The engine's GUI button. A press on its target image (or on any raycast target below it in
// its tree) presses it; releasing over the same button clicks it: the template's "onClick"
// calls run, then `onClick` is raised. A button that is not interactable, disabled or inactive
// never clicks, and the flap key never presses a button. Its target image shows the state:
// normal, pressed (while held over it) or disabled tint and, when given, sprite; while
// pressed the button's whole tree draws at pressedScale about its position.
class Button : public Component {
public:
    bool interactable = true;
    Ref<Image> targetGraphic;  // empty in the template: the Image on the button's object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    Color disabledColor{0.75f, 0.75f, 0.75f, 0.6f};
    std::string pressedSprite;   // empty: keep the image's sprite
    std::string disabledSprite;  // empty: keep the image's sprite
    float pressedScale = 0.95f;
    std::vector<ButtonCall> clickCalls;  // template key "onClick"

    Event<> onClick;

    static void reflect(Reflect<Button>& r);

    void setInteractable(bool value) { interactable = value; }
    bool isInteractable() const { return interactable; }
    // Held down on this button with the pointer over it.
    bool isPressed() const { return _pressed && _pointerOver; }
    float visualScale() const { return isPressed() ? pressedScale : 1.0f; }
    Image* target() const { return targetGraphic.get(); }
    // Clicks as a release over it would (no-op unless it can click).
    void click();

    // The caption: the text of the first Text or TextLabel on this object or its active children.
    const std::string* text() const override;

    void awake() override;
    void onDisable() override;
    void animate(float dt) override;

private:
    friend class GuiPointer;
    void applyLook();
    bool _pressed = false;
    bool _pointerOver = false;
};

}  // namespace engine
