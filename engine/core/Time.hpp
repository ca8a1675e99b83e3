#pragma once
#include <cstdint>

namespace engine {

// Game time: every wait, tween and time-out reads this, never the wall clock.
class Time {
public:
    static float deltaTime() { return s_delta; }
    static double time() { return s_time; }
    static uint64_t frameCount() { return s_frame; }
    static float maxDeltaTime() { return s_maxDelta; }
    static void setMaxDeltaTime(float m) { s_maxDelta = m; }

    // Called by the frame loop at the start of a frame; clamps a stall to the maximum step.
    static void beginFrame(float measuredDelta);
    static void reset();

private:
    static inline float s_delta = 0;
    static inline double s_time = 0;
    static inline uint64_t s_frame = 0;
    static inline float s_maxDelta = 1.0f / 20.0f;
};

}  // namespace engine
