#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "engine/core/Result.hpp"

#include <nlohmann/json.hpp>

namespace services {

struct LeaderboardEntry {
    std::string playerId;
    std::string name;
    int64_t score = 0;
};

struct AchievementState {
    double progress = 0;     // percent, never decreases
    std::string unlockedAt;  // UTC time of the first unlock ("2025-05-01T12:00:00Z"), empty while locked
    bool unlocked() const { return !unlockedAt.empty(); }
};

// Everything the local game service keeps in its file.
struct GameServiceRecord {
    static constexpr int kVersion = 1;
    static constexpr std::size_t kTableSize = 20;

    std::string playerId;  // empty until the first sign-in on this device
    std::map<std::string, AchievementState, std::less<>> achievements;
    // Best first, one entry per player, at most kTableSize entries.
    std::map<std::string, std::vector<LeaderboardEntry>, std::less<>> leaderboards;

    // Keeps the better of the player's old and new score (and the given name); a tie keeps the
    // earlier holder ahead. Returns whether the table changed.
    static bool recordScore(std::vector<LeaderboardEntry>& table, const LeaderboardEntry& entry);

    nlohmann::json toJson() const;
    // The record of a file's text, or nullopt with the reason.
    static engine::Result<GameServiceRecord> parse(const std::string& text);

    // What can be had from a file that parse refuses.
    static struct GameServiceSalvage salvage(const std::string& text);
};

// Every achievement and leaderboard entry that reads correctly, with the first problem found
// and the file's version when it is newer than ours.
struct GameServiceSalvage {
    GameServiceRecord record;
    std::string problem;
    std::optional<int64_t> newerVersion;
    std::size_t dropped = 0;  // entries that did not read
};

}  // namespace services
