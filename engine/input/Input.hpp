#pragma once
#include "engine/core/Context.hpp"
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Math.hpp"

namespace engine {

// Keys the game reads by name. Escape is also the back key; Space and Up are also the flap key.
enum class Key : unsigned char { Return, Escape, Space, Up, P, M, F11, Count };

// The key a script or a tool names ("Return", "Enter", "Escape", "Space", "Up", "P", "M", "F11";
// any case), or nullopt.
std::optional<Key> keyFromName(std::string_view name);

// One frame of input, filled by the platform backend (and the input script) before the frame.
struct InputFrame {
    bool pointerPressed = false;   // went down this frame
    bool pointerHeld = false;
    bool pointerReleased = false;  // went up this frame
    Vec2 pointerPosition;          // screen pixels, origin top-left
    bool pointerSynthetic = false; // the press came from the flap key: never over the GUI
    bool backPressed = false;
    bool flapPressed = false;
    std::uint32_t keysPressed = 0;  // bit per Key, went down this frame
    std::optional<bool> applicationPause;  // the app went to the background (true) or came back
    bool quitRequested = false;

    // Clears the per-frame edges, keeping what is held.
    void beginFrame() {
        pointerPressed = pointerReleased = pointerSynthetic = backPressed = flapPressed = false;
        keysPressed = 0;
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
    bool keyPressed(Key k) const { return (keysPressed >> static_cast<unsigned>(k)) & 1u; }
    // A key went down: Escape is back, Space and Up flap, as from their own sources.
    void key(Key k) {
        keysPressed |= 1u << static_cast<unsigned>(k);
        if (k == Key::Escape) backPressed = true;
        if (k == Key::Space || k == Key::Up) flap();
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
    static bool keyPressed(Key k) { return s().frame.keyPressed(k); }
    // Takes this frame's back press: true once, then the press is gone for everyone after.
    static bool takeBack() { return std::exchange(s().frame.backPressed, false); }
    // The same for a key that went down this frame.
    static bool takeKey(Key k) {
        const bool down = s().frame.keyPressed(k);
        s().frame.keysPressed &= ~(1u << static_cast<unsigned>(k));
        return down;
    }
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
