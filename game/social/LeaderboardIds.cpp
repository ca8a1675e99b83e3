#include "game/social/LeaderboardIds.hpp"

#include "game/social/SettingsId.hpp"

namespace game {

const std::string& LeaderboardIds::FlyingWumpetLeaderboard() {
    static SettingsId id("leaderboardFlyingWumpet");
    return id.get();
}

}  // namespace game
