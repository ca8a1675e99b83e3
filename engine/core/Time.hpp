#pragma once
#include "engine/core/Context.hpp"
#include <cstdint>

namespace engine {

// Game time: every wait, tween and time-out reads this, never the wall clock.
class Time {
public:
    static float deltaTime() { return s().delta; }
    static double time() { return s().time; }
    static uint64_t frameCount() { return s().frame; }
    static float maxDeltaTime() { return s().maxDelta; }
    static void setMaxDeltaTime(float m) { s().maxDelta = m; }

    // Called by the frame loop at the start of a frame; clamps a stall to the maximum step.
    static void beginFrame(float measuredDelta);
    static void reset();

private:
    struct State {
        float delta = 0;
        double time = 0;
        uint64_t frame = 0;
        float maxDelta = 1.0f / 20.0f;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace engine
