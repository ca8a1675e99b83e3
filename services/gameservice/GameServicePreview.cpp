/*
 * Opens one of the game service's screens directly through SocialManager. awake() makes sure a
 * service is active before start() signs in and requests the screen; an unknown name only logs a
 * warning.
 */
#include "services/gameservice/GameServicePreview.hpp"

#include "engine/core/Log.hpp"
#include "game/social/SocialManager.hpp"
#include "services/gameservice/LocalGameService.hpp"

namespace services {

void GameServicePreview::awake() {
    if (!LocalGameService::active()) LocalGameService::install();
}

void GameServicePreview::start() {
    game::SocialManager::authenticate();
    if (screen == "Achievements")
        game::SocialManager::showAchievementsUI();
    else if (screen == "Leaderboard")
        game::SocialManager::showLeaderboardUI();
    else
        engine::Log::warning("GameServicePreview: no screen named \"" + screen + "\"");
}

}  // namespace services
