#pragma once
#include "engine/core/Math.hpp"
#include "engine/input/Input.hpp"

namespace engine {
class Scene;
}

namespace game {

// A built-in player for demos, soak tests and benchmarks: it presses play, play again and
// keep flying, closes ads and message boxes, taps the ready prompt, and in flight flaps to
// keep the plane in the next obstacle's gap, as a good player would.
class Autopilot {
public:
    // Adds this frame's presses to the input.
    void drive(engine::Scene& scene, engine::InputFrame& input);

private:
    bool clickFirst(engine::Scene& scene, engine::InputFrame& input);
    void fly(engine::Scene& scene, engine::InputFrame& input);
    void press(engine::InputFrame& input, engine::Vec2 world);

    bool _releasePending = false;
    engine::Vec2 _releaseAt;
    int _cooldownFrames = 0;
};

}  // namespace game
