/*
 * Adds each frame's clamped delta, not the measured one, to game time; resetting keeps maxDelta.
 */
#include "engine/core/Time.hpp"

#include <algorithm>

namespace engine {

void Time::beginFrame(float measuredDelta) {
    s().delta = std::clamp(measuredDelta, 0.0f, s().maxDelta);
    s().time += s().delta;
    ++s().frame;
}

void Time::reset() {
    s().delta = 0;
    s().time = 0;
    s().frame = 0;
}

}  // namespace engine
