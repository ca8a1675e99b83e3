#pragma once
#include <cstdint>

namespace game {

// Maps a score to the achievement it has reached.
class AchievementManager {
public:
    // Reports, with progress 100, the highest achievement whose threshold (5, 10, 20, 50, 100)
    // the score has reached; below 5 it reports nothing. One call reports at most one.
    static void updateScore(int32_t score);
};

}  // namespace game
