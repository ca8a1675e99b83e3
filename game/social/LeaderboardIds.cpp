/*
 * Looks up the leaderboard's identifier through SettingsId::get under the key
 * leaderboardFlyingWumpet.
 */
#include "game/social/LeaderboardIds.hpp"

#include "game/data/SettingsId.hpp"

namespace game {

const std::string& LeaderboardIds::FlyingWumpetLeaderboard() {
    return SettingsId::get("leaderboardFlyingWumpet");
}

}  // namespace game
