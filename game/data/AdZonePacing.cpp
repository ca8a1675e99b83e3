/*
 * Decides whether an ad zone fires at a given moment, using one rule for three zones. A zone is
 * first turned into pointers to its members in the tuning and save records, and the rule then
 * reads and writes through those pointers. The has-shown flag lives in the save record while the
 * counter lives in memory, so a new launch keeps the flag but counts from 0 again.
 */
#include "game/data/AdZonePacing.hpp"

#include "game/data/GameConfig.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/data/GameSaveManager.hpp"

namespace game {
namespace {
struct ZoneFields {
    bool GameData::*enabled;
    int32_t GameData::*firstThreshold;
    int32_t GameData::*repeatThreshold;
    bool GameSave::*hasShown;
};
ZoneFields fieldsOf(AdZonePacing::Zone zone) {
    switch (zone) {
        case AdZonePacing::Zone::TitleMenu:
            return {&GameData::showAdInTitleMenuZone, &GameData::gamesBeforeFirstAdInTitleMenuZone,
                    &GameData::gamesPerAdInTitleMenuZone, &GameSave::hasShownAdInTitleMenu};
        case AdZonePacing::Zone::GameOver:
            return {&GameData::showAdInGameOverZone, &GameData::gamesBeforeFirstAdInGameOverZone,
                    &GameData::gamesPerAdInGameOverZone, &GameSave::hasShownAdInGameOverZone};
        case AdZonePacing::Zone::VideoLoad:
            break;
    }
    // VideoLoad leaves the switch and lands here, so every path returns a full set of pointers.
    return {&GameData::showAdInVideoLoadZone, &GameData::videosBeforeFirstAdInVideoLoadZone,
            &GameData::videosPerAdInVideoLoadZone, &GameSave::hasShownAdInVideoLoadZone};
}
}  // namespace

int32_t& AdZonePacing::counterOf(Zone zone) {
    switch (zone) {
        case Zone::TitleMenu:
            return GameConfig::numTitleMenus();
        case Zone::GameOver:
            return GameConfig::numGames();
        case Zone::VideoLoad:
            break;
    }
    return GameConfig::numVideos();
}

bool AdZonePacing::apply(Zone zone, const GameData& data, GameSave& save, int32_t& counter) {
    const ZoneFields f = fieldsOf(zone);
    if (!(data.*f.enabled) || save.hasRemovedAds) return false;
    counter += 1;
    // With a first threshold of 1 and a repeat threshold of 5, the first moment fires, the next
    // four do not, and the fifth after it fires again. A threshold of 0 or less fires at every
    // counted moment.
    const int32_t threshold = save.*f.hasShown ? data.*f.repeatThreshold : data.*f.firstThreshold;
    if (counter < threshold) return false;
    save.*f.hasShown = true;
    counter = 0;
    return true;
}

bool AdZonePacing::atMoment(Zone zone) {
    const GameData* data = GameDataManager::instance()->gameData();
    GameSave* save = GameSaveManager::gameSave();
    if (!data || !save) return false;
    // Moments that do not fire still advance the counter, but cause no file write.
    if (!apply(zone, *data, *save, counterOf(zone))) return false;
    GameSaveManager::saveData();
    return true;
}

}  // namespace game
