/*
 * Supplies the game's fixed list of achievements and leaderboards and finds entries in it by id.
 * The lookups scan in order and return a pointer into the catalogue's own vectors, so it must not
 * be used after the catalogue is changed or destroyed; null means the id was not found.
 */
#include "services/gameservice/GameServiceCatalogue.hpp"

#include <algorithm>

#include "game/social/AchievementIds.hpp"
#include "game/social/LeaderboardIds.hpp"

namespace services {

const GameServiceCatalogue::Achievement* GameServiceCatalogue::findAchievement(const std::string& id) const {
    auto it = std::find_if(achievements.begin(), achievements.end(),
                           [&](const Achievement& a) { return a.id == id; });
    // An empty id finds nothing, even if an entry's own id were empty.
    return it == achievements.end() || id.empty() ? nullptr : &*it;
}

const GameServiceCatalogue::Leaderboard* GameServiceCatalogue::findLeaderboard(const std::string& id) const {
    auto it = std::find_if(leaderboards.begin(), leaderboards.end(),
                           [&](const Leaderboard& l) { return l.id == id; });
    return it == leaderboards.end() || id.empty() ? nullptr : &*it;
}

GameServiceCatalogue GameServiceCatalogue::flyingWumpet() {
    using game::AchievementIds;
    GameServiceCatalogue c;
    // The order matters: AchievementsScreen lists its rows in the order of this vector.
    c.achievements = {
        {AchievementIds::RookieWumpet(), "Rookie Wumpet", "Fly past 5 obstacles in one flight"},
        {AchievementIds::WingmanWumpet(), "Wingman Wumpet", "Fly past 10 obstacles in one flight"},
        {AchievementIds::PilotWumpet(), "Pilot Wumpet", "Fly past 20 obstacles in one flight"},
        {AchievementIds::CaptainWumpet(), "Captain Wumpet", "Fly past 50 obstacles in one flight"},
        {AchievementIds::FlyingAceWumpet(), "Flying Ace Wumpet", "Fly past 100 obstacles in one flight"},
    };
    c.leaderboards = {{game::LeaderboardIds::FlyingWumpetLeaderboard(), "Flying Wumpet"}};
    return c;
}

}  // namespace services
