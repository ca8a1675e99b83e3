#pragma once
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
    static bool pointerDown() { return s_frame.pointerPressed; }
    static bool pointerHeld() { return s_frame.pointerHeld; }
    static bool pointerUp() { return s_frame.pointerReleased; }
    static Vec2 pointerPosition() { return s_frame.pointerPosition; }
    static bool pointerIsSynthetic() { return s_frame.pointerSynthetic; }
    static bool backPressed() { return s_frame.backPressed; }
    static bool flapPressed() { return s_frame.flapPressed; }
    static const InputFrame& frame() { return s_frame; }
    static void set(const InputFrame& f) { s_frame = f; }
    static void reset() { s_frame = {}; }

private:
    static inline InputFrame s_frame;
};

}  // namespace engine
