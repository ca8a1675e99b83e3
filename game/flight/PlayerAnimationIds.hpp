#pragma once

namespace game {

// The plane's animation states.
struct PlayerAnimationIds {
    static constexpr const char* Fly = "Fly";
    static constexpr const char* Fall = "Fall";
    static constexpr const char* Crash = "Crash";
    static constexpr const char* Pause = "Pause";
};

}  // namespace game
