#pragma once

namespace engine {

class Scene;
class Button;

// Routes the primary pointer to GUI buttons, once a frame before the components' updates:
// a press (not the flap key's) presses the button UIHit::buttonAt finds, if it is
// interactable; a release over that same button clicks it; a release elsewhere, or the
// button going away, just lets go.
class GuiPointer {
public:
    static void step(Scene& scene);
    // The button held down now, if any.
    static Button* pressedButton();
    static void reset();
};

}  // namespace engine
