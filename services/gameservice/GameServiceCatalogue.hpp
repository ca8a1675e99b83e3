#pragma once
#include <string>
#include <vector>

namespace services {

// What the game service knows of a game, as its console would: the achievements with their
// texts and the leaderboards. Ids come from the game's identifier holders.
struct GameServiceCatalogue {
    struct Achievement {
        std::string id;
        std::string title;
        std::string description;
    };
    struct Leaderboard {
        std::string id;
        std::string title;
    };
    std::vector<Achievement> achievements;
    std::vector<Leaderboard> leaderboards;

    const Achievement* findAchievement(const std::string& id) const;
    const Leaderboard* findLeaderboard(const std::string& id) const;

    // Flying Wumpet's five achievements, lowest first, and its one leaderboard.
    static GameServiceCatalogue flyingWumpet();
};

}  // namespace services
