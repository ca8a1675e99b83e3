#pragma once
#include <cstdint>
#include <string>

namespace game {

// The in-memory play counters that pace the ad zones (0 at every launch) and the identifiers
// of outside services. The identifiers come from the settings file on first use; they are
// configuration and never go to the log.
class GameConfig {
public:
    static inline int32_t numTitleMenus = 0;
    static inline int32_t numGames = 0;
    static inline int32_t numVideos = 0;
    static inline bool isAmazon = true;
    static inline bool hasStartedFlurrySesion = false;
    static inline bool hasStartedFuseSesion = false;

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
};

}  // namespace game
