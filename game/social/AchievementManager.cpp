/*
 * Finds the highest threshold a score reaches and reports that achievement as complete through
 * SocialManager.
 */
#include "game/social/AchievementManager.hpp"

#include <array>
#include <string>

#include "game/social/AchievementIds.hpp"
#include "game/social/SocialManager.hpp"

namespace game {

namespace {
struct Threshold {
    int32_t score;
    // A function and not a string, so the table can be constexpr and an id is read only when
    // reported.
    const std::string& (*id)();
};
// Highest first: the first row that holds is the one reported.
constexpr std::array<Threshold, 5> kThresholds{{
    {100, &AchievementIds::FlyingAceWumpet},
    {50, &AchievementIds::CaptainWumpet},
    {20, &AchievementIds::PilotWumpet},
    {10, &AchievementIds::WingmanWumpet},
    {5, &AchievementIds::RookieWumpet},
}};
}  // namespace

void AchievementManager::updateScore(int32_t score) {
    // A score of 60 fails 100, holds at 50, reports CaptainWumpet and stops.
    for (const Threshold& t : kThresholds) {
        if (score >= t.score) {
            SocialManager::reportProgress(t.id(), 100.0f);
            return;
        }
    }
}

}  // namespace game
