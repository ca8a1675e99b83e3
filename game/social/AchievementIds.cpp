/*
 * Looks up each achievement's identifier through SettingsId::get under its own settings key.
 * AchievementManager keeps pointers to these functions in its threshold table, so their signatures
 * must stay alike.
 */
#include "game/social/AchievementIds.hpp"

#include "game/data/SettingsId.hpp"

namespace game {

const std::string& AchievementIds::RookieWumpet() {
    return SettingsId::get("achievementRookieWumpet");
}

const std::string& AchievementIds::WingmanWumpet() {
    return SettingsId::get("achievementWingmanWumpet");
}

const std::string& AchievementIds::PilotWumpet() {
    return SettingsId::get("achievementPilotWumpet");
}

const std::string& AchievementIds::CaptainWumpet() {
    return SettingsId::get("achievementCaptainWumpet");
}

const std::string& AchievementIds::FlyingAceWumpet() {
    return SettingsId::get("achievementFlyingAceWumpet");
}

}  // namespace game
