/*
 * Looks up each outside service's identifier by its settings key and resets the counters that pace
 * the ads.
 */
#include "game/data/GameConfig.hpp"

#include "engine/storage/Settings.hpp"
#include "game/data/SettingsId.hpp"

namespace game {

// Each identifier is read from the settings once, at its first use.
const std::string& GameConfig::gameThriveAppId() {
    return SettingsId::get("gameThriveAppId");
}
const std::string& GameConfig::googleProjectNumber() {
    return SettingsId::get("googleProjectNumber");
}
const std::string& GameConfig::gmcSenderId() {
    return SettingsId::get("gmcSenderId");
}
const std::string& GameConfig::flurryAndroidApiKey() {
    return SettingsId::get("flurryAndroidApiKey");
}
const std::string& GameConfig::flurryIosApiKey() {
    return SettingsId::get("flurryIosApiKey");
}
const std::string& GameConfig::fuseIosGameId() {
    return SettingsId::get("fuseIosGameId");
}
const std::string& GameConfig::fuseGoogleGameId() {
    return SettingsId::get("fuseGoogleGameId");
}
const std::string& GameConfig::fuseAmazonId() {
    return SettingsId::get("fuseAmazonId");
}
const std::string& GameConfig::fuseGameId() {
    // Returns this one id whatever isAmazon says; the other two ids are not consulted.
    return fuseGoogleGameId();
}

void GameConfig::resetCounters() {
    // The accessors return references into the current context's state, so these assignments
    // change the live counters. The session flags and isAmazon keep their values.
    numTitleMenus() = 0;
    numGames() = 0;
    numVideos() = 0;
}

}  // namespace game
