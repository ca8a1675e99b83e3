#include "engine/core/Time.hpp"

#include <algorithm>

namespace engine {

void Time::beginFrame(float measuredDelta) {
    s_delta = std::clamp(measuredDelta, 0.0f, s_maxDelta);
    s_time += s_delta;
    ++s_frame;
}

void Time::reset() {
    s_delta = 0;
    s_time = 0;
    s_frame = 0;
}

}  // namespace engine
