#pragma once
#include "engine/core/Context.hpp"
#include <cstdint>
#include <optional>

#include "engine/core/Math.hpp"

namespace engine {

// One frame of input, filled by the platform backend (and the input script) before the frame.
struct InputFrame {
    bool pointerPressed = false;   // went down this frame
    bool pointerHeld = false;
    bool pointerReleased = false;  // went up this frame
    Vec2 pointerPosition;          // screen pixels, origin top-left
    bool pointerSynthetic = false; // the press came from the flap key: never over the GUI
    bool backPressed = false;
    bool flapPressed = false;
    std::optional<bool> applicationPause;  // the app went to the background (true) or came back
    bool quitRequested = false;

    // Clears the per-frame edges, keeping what is held.
    void beginFrame() {
        pointerPressed = pointerReleased = pointerSynthetic = backPressed = flapPressed = false;
        applicationPause.reset();
    }
    // The flap key counts as a press of the primary pointer that is never over the GUI.
    void flap() {
        flapPressed = true;
        if (!pointerPressed) {
            pointerPressed = true;
            pointerSynthetic = true;
        }
    }
};

// The input state of the current frame, as game code reads it.
class Input {
public:
    static bool pointerDown() { return s().frame.pointerPressed; }
    static bool pointerHeld() { return s().frame.pointerHeld; }
    static bool pointerUp() { return s().frame.pointerReleased; }
    static Vec2 pointerPosition() { return s().frame.pointerPosition; }
    static bool pointerIsSynthetic() { return s().frame.pointerSynthetic; }
    static bool backPressed() { return s().frame.backPressed; }
    static bool flapPressed() { return s().frame.flapPressed; }
    static const InputFrame& frame() { return s().frame; }
    static void set(const InputFrame& f) { s().frame = f; }
    static void reset() { s().frame = {}; }

private:
    struct State {
        InputFrame frame;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace engine
