#pragma once
#include <filesystem>

#include "engine/storage/Storage.hpp"
#include "game/data/GameSave.hpp"

namespace game {

// Holds the one current save record and its file "gamesave.json" in the persistent data
// folder. Every write replaces the file atomically and then refreshes "gamesave.json.bak",
// the last good copy. A file that exists but cannot be read is kept aside as
// "gamesave.json.bad" and replaced by the last good copy, or else by a new record, so the
// game always starts with a record and a valid file.
class GameSaveManager {
public:
    static constexpr const char* kFileName = "gamesave.json";

    // Loads the file into the current record, or creates a new record and file.
    static void loadData();
    // Writes the current record; false (and a log line) when the file could not be written.
    static bool saveData();
    // Counts one keep-flying continue against rewardCap and saves at once.
    static void rewardedAdShown();
    // A new record with the initial values becomes current, is logged and written.
    static void initGameSave();

    // The current record, none before loadData.
    static GameSave* gameSave();
    static void setGameSave(const GameSave& gameSave);
    static bool isInit();
    // Forgets the current record (tests).
    static void reset();

    static std::filesystem::path filePath();
    static std::filesystem::path backupPath();
    static std::filesystem::path badPath();

private:
    static bool write(engine::Storage::Durability durability);
};

}  // namespace game
