#pragma once
#include <string>

namespace game {

// The same six identifiers under the names the Google Play games console gives them; each holds
// the value of its AchievementIds or LeaderboardIds twin. Nothing in the game reads them.
class GPGIds {
public:
    static const std::string& achievement_flying_ace_wumpet();
    static const std::string& achievement_pilot_wumpet();
    static const std::string& achievement_rookie_wumpet();
    static const std::string& achievement_wingman_wumpet();
    static const std::string& leaderboard_flying_wumpet_leaderboard();
    static const std::string& achievement_captain_wumpet();
};

}  // namespace game
