#pragma once
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/input/Input.hpp"

namespace engine {
class Scene;
}

namespace game {

// A built-in player for demos, soak tests and benchmarks: it presses play, play again and
// keep flying, closes ads and message boxes, taps the ready prompt, and in flight flaps to
// keep the plane in the next obstacle's gap, as a good player would. So that soak runs play game
// after game, it lets each run end once the score passes a mark between 100 and 160.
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
    int _retireAt = 0;
    uint32_t _rng = 0x2545F491u;  // its own sequence: the game's random draws stay the game's
};

}  // namespace game
