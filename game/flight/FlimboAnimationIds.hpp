#pragma once

namespace game {

// The companion's animation states.
struct FlimboAnimationIds {
    static constexpr const char* Idle = "Idle";
    static constexpr const char* Fall = "Fall";
};

}  // namespace game
