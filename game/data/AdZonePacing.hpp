#pragma once
#include <cstdint>

#include "game/data/GameData.hpp"
#include "game/data/GameSave.hpp"

namespace game {

// The ad-zone pacing rule, the one place it is written. At a zone's moment: nothing when the
// zone's switch is off or ads are removed; otherwise the zone's play counter goes up by one
// and, once it reaches the threshold (the repeat one after the zone has fired on this
// installation, the first one before), the zone fires: its has-shown flag is set, the save
// file is written and the counter starts again at 0.
class AdZonePacing {
public:
    enum class Zone { TitleMenu, GameOver, VideoLoad };

    // The rule on given records; true when the zone fires. Writes no file.
    static bool apply(Zone zone, const GameData& data, GameSave& save, int32_t& counter);
    // The rule on the current tuning and save records and GameConfig's counter of the zone;
    // a firing zone saves the record. False while either record is missing.
    static bool atMoment(Zone zone);
    static int32_t& counterOf(Zone zone);
};

}  // namespace game
