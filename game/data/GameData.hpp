#pragma once
#include "engine/core/Result.hpp"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The tuning record: flight physics, obstacle timing, ad-zone switches and thresholds. A new
// record is blank (every number 0, every flag false); only retrieveDefaultGameData gives the
// built-in defaults. The field names are the keys of the remote tuning file.
struct GameData {
    float gravity = 0;
    float bouncePower = 0;
    float fallSpeedX = 0;
    float fallSpeedY = 0;
    float obstacleSpeed = 0;
    float obstacleStartTime = 0;
    float obstacleTime = 0;
    bool showAdInTitleMenuZone = false;
    bool showAdInGameOverZone = false;
    bool showAdInVideoLoadZone = false;
    int32_t gamesBeforeFirstAdInTitleMenuZone = 0;
    int32_t gamesPerAdInTitleMenuZone = 0;
    int32_t gamesBeforeFirstAdInGameOverZone = 0;
    int32_t gamesPerAdInGameOverZone = 0;
    int32_t videosBeforeFirstAdInVideoLoadZone = 0;
    int32_t videosPerAdInVideoLoadZone = 0;
    bool showCrossPromotion = false;

    // A new record with the built-in defaults, each call a new one.
    static GameData retrieveDefaultGameData();
    // Reads one JSON object: keys that name a field overwrite it, other keys are ignored, absent
    // fields stay blank. Empty text, text that is not a JSON object, a value of the wrong JSON
    // type and a number that is not finite as the field's type give no record and an error.
    static engine::Result<GameData> parse(std::string_view json);
    // A record to play with: each number of the flight and the course (gravity, bounce power,
    // the fall speeds, the obstacles' speed, start time and interval) that is missing from the
    // file, zero where zero cannot play, of the wrong sign or absurd takes its built-in default,
    // and `notes` gets one line naming the key. Switches and counters keep their reading.
    static engine::Result<GameData> parsePlayable(std::string_view json, std::vector<std::string>& notes);

    bool operator==(const GameData&) const = default;
};

}  // namespace game
