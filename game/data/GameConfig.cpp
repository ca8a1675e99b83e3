#include "game/data/GameConfig.hpp"

#include "engine/storage/Settings.hpp"

namespace game {

// Each identifier is read from the settings once, at its first use.
const std::string& GameConfig::gameThriveAppId() {
    static const std::string value = engine::Settings::string("gameThriveAppId");
    return value;
}
const std::string& GameConfig::googleProjectNumber() {
    static const std::string value = engine::Settings::string("googleProjectNumber");
    return value;
}
const std::string& GameConfig::gmcSenderId() {
    static const std::string value = engine::Settings::string("gmcSenderId");
    return value;
}
const std::string& GameConfig::flurryAndroidApiKey() {
    static const std::string value = engine::Settings::string("flurryAndroidApiKey");
    return value;
}
const std::string& GameConfig::flurryIosApiKey() {
    static const std::string value = engine::Settings::string("flurryIosApiKey");
    return value;
}
const std::string& GameConfig::fuseIosGameId() {
    static const std::string value = engine::Settings::string("fuseIosGameId");
    return value;
}
const std::string& GameConfig::fuseGoogleGameId() {
    static const std::string value = engine::Settings::string("fuseGoogleGameId");
    return value;
}
const std::string& GameConfig::fuseAmazonId() {
    static const std::string value = engine::Settings::string("fuseAmazonId");
    return value;
}
const std::string& GameConfig::fuseGameId() {
    return fuseGoogleGameId();
}

void GameConfig::resetCounters() {
    numTitleMenus = 0;
    numGames = 0;
    numVideos = 0;
}

}  // namespace game
