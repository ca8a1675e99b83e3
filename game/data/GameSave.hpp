#pragma once
#include "engine/core/Result.hpp"
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The save record: everything the game keeps between launches. A new record has rewardCap 3
// and everything else 0 or false.
struct GameSave {
    int32_t score = 0;
    bool hasRemovedAds = false;
    bool hasShownApptentive = false;
    bool hasShownAdInTitleMenu = false;
    bool hasShownAdInGameOverZone = false;
    bool hasShownAdInVideoLoadZone = false;
    bool hasShownRateUs = false;
    // When rewardCap reached 0; memory only, never written (the zero time point means none).
    std::chrono::system_clock::time_point dateCapReached{};
    int32_t rewardCap = 3;

    // Keys that name a field overwrite it, other keys are ignored, absent fields keep their
    // initial values. Empty text, text that is not a JSON object and a value of the wrong JSON
    // type give no record and an error.
    static engine::Result<GameSave> parseJSonToGameSave(std::string_view json);
    // Compact JSON with the keys in the file's order: score, hasRemovedAds, hasShownApptentive,
    // hasShownAdInTitleMenu, hasShownAdInGameOverZone, hasShownAdInVideoLoadZone,
    // hasShownRateUs, rewardCap.
    static std::string parseGameSaveToJSon(const GameSave& gameSave);

    // The file's bytes: the text's length as a 7-bit variable-length prefix, then the text.
    static std::string encodeFile(const GameSave& gameSave);
    static engine::Result<GameSave> decodeFile(std::string_view bytes);

    bool operator==(const GameSave&) const = default;
};

}  // namespace game
