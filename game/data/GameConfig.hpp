#pragma once
#include "engine/core/Context.hpp"
#include <cstdint>
#include <string>

namespace game {

// The in-memory play counters that pace the ad zones (0 at every launch) and the identifiers
// of outside services. The identifiers come from the settings file on first use; they are
// configuration and never go to the log.
class GameConfig {
public:

    static const std::string& gameThriveAppId();
    static const std::string& googleProjectNumber();
    static const std::string& gmcSenderId();
    static const std::string& flurryAndroidApiKey();
    static const std::string& flurryIosApiKey();
    // The Google Play build's game id at the ad-mediation service.
    static const std::string& fuseGameId();

    // Counters back to 0 (tests).
    static void resetCounters();

private:
    static const std::string& fuseIosGameId();
    static const std::string& fuseGoogleGameId();
    static const std::string& fuseAmazonId();
public:
    static int32_t& numTitleMenus() { return s().numTitleMenus; }
    static int32_t& numGames() { return s().numGames; }
    static int32_t& numVideos() { return s().numVideos; }
    static bool& isAmazon() { return s().isAmazon; }
    static bool& hasStartedFlurrySesion() { return s().hasStartedFlurrySesion; }
    static bool& hasStartedFuseSesion() { return s().hasStartedFuseSesion; }
private:
    struct State {
        int32_t numTitleMenus = 0;
        int32_t numGames = 0;
        int32_t numVideos = 0;
        bool isAmazon = true;
        bool hasStartedFlurrySesion = false;
        bool hasStartedFuseSesion = false;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
