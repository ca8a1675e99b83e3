/*
 * Forwards each name to its twin in AchievementIds or LeaderboardIds and returns the same
 * reference, so the two names cannot differ in value. The settings keys are named in those
 * classes, not here.
 */
#include "game/social/GPGIds.hpp"

#include "game/social/AchievementIds.hpp"
#include "game/social/LeaderboardIds.hpp"

namespace game {

const std::string& GPGIds::achievement_flying_ace_wumpet() {
    return AchievementIds::FlyingAceWumpet();
}
const std::string& GPGIds::achievement_pilot_wumpet() {
    return AchievementIds::PilotWumpet();
}
const std::string& GPGIds::achievement_rookie_wumpet() {
    return AchievementIds::RookieWumpet();
}
const std::string& GPGIds::achievement_wingman_wumpet() {
    return AchievementIds::WingmanWumpet();
}
const std::string& GPGIds::leaderboard_flying_wumpet_leaderboard() {
    return LeaderboardIds::FlyingWumpetLeaderboard();
}
const std::string& GPGIds::achievement_captain_wumpet() {
    return AchievementIds::CaptainWumpet();
}

}  // namespace game
