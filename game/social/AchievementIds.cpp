#include "game/social/AchievementIds.hpp"

#include "game/social/SettingsId.hpp"

namespace game {

const std::string& AchievementIds::RookieWumpet() {
    static SettingsId id("achievementRookieWumpet");
    return id.get();
}

const std::string& AchievementIds::WingmanWumpet() {
    static SettingsId id("achievementWingmanWumpet");
    return id.get();
}

const std::string& AchievementIds::PilotWumpet() {
    static SettingsId id("achievementPilotWumpet");
    return id.get();
}

const std::string& AchievementIds::CaptainWumpet() {
    static SettingsId id("achievementCaptainWumpet");
    return id.get();
}

const std::string& AchievementIds::FlyingAceWumpet() {
    static SettingsId id("achievementFlyingAceWumpet");
    return id.get();
}

}  // namespace game
