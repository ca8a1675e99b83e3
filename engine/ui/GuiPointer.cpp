/*
 * Turns the frame's pointer input into button state and clicks. step remembers the pressed button
 * in the current Context and compares it with the button under the pointer until the press ends.
 * Letting go clears the button's two flags together with the held reference.
 */
#include "engine/ui/GuiPointer.hpp"

#include "engine/core/Context.hpp"

#include "engine/core/Handle.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UIHit.hpp"

namespace engine {
namespace {
struct HeldState {
    Ref<Button> value;
};
Ref<Button>& held() { return Context::current().get<HeldState>().value; }
}  // namespace

void GuiPointer::step(Scene& scene) {
    const InputFrame& input = Input::frame();
    if (input.pointerPressed && !input.pointerSynthetic) {
        // A new press drops the old one even when it lands on no button.
        reset();
        Button* b = UIHit::buttonAt(scene, input.pointerPosition);
        if (b && b->isInteractable() && b->isActiveAndEnabled()) {
            b->_pressed = true;
            b->_pointerOver = true;
            held() = b;
        }
    }
    // Also runs in the press frame, so a press and release within one frame still click.
    Button* b = held().get();
    if (!b) return;
    // A button disabled while held lets go without a click.
    if (!b->isActiveAndEnabled() || !b->isInteractable()) {
        b->_pressed = b->_pointerOver = false;
        held().reset();
        return;
    }
    const bool over = UIHit::buttonAt(scene, input.pointerPosition) == b;
    if (input.pointerReleased) {
        b->_pressed = b->_pointerOver = false;
        // Emptied before click, so the handler already finds nothing held.
        held().reset();
        if (over) b->click();
    } else if (input.pointerHeld) {
        b->_pointerOver = over;
    } else {
        b->_pressed = b->_pointerOver = false;
        held().reset();
    }
}

Button* GuiPointer::pressedButton() {
    return held().get();
}

void GuiPointer::reset() {
    if (Button* b = held().get()) b->_pressed = b->_pointerOver = false;
    held().reset();
}

}  // namespace engine
