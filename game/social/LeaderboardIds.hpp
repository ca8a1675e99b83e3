#pragma once
#include <string>

namespace game {

// The game service's identifier of the game's one leaderboard, read from the settings when
// first used and fixed from then on.
class LeaderboardIds {
public:
    static const std::string& FlyingWumpetLeaderboard();
};

}  // namespace game
