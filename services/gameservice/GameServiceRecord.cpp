/*
 * Converts the service's saved state to and from JSON and keeps leaderboard tables in order.
 * toJson() writes the shape both readers expect: parse() refuses the whole text at the first bad
 * field, while salvage() keeps what reads and reports what did not. Both pass leaderboard rows
 * through recordScore(), so a loaded table is sorted, has one entry per player and stays within
 * kTableSize whatever the order in the file.
 */
#include "services/gameservice/GameServiceRecord.hpp"

#include <algorithm>

#include "engine/core/JsonReader.hpp"

namespace services {

// Expects a table already sorted best first. The player's old entry comes out before the new place
// is sought, so nobody is listed twice. With A 50, B 40 and C 30, a 40 from C removes C's 30,
// finds no score below 40 and goes in last, behind B.
bool GameServiceRecord::recordScore(std::vector<LeaderboardEntry>& table, const LeaderboardEntry& entry) {
    auto mine = std::find_if(table.begin(), table.end(),
                             [&](const LeaderboardEntry& e) { return e.playerId == entry.playerId; });
    if (mine != table.end()) {
        // A score that is no better leaves the player's place alone; only a different name is
        // taken over and reported as a change.
        if (entry.score <= mine->score) {
            if (mine->name == entry.name) return false;
            mine->name = entry.name;
            return true;
        }
        table.erase(mine);
    }
    // After every entry with at least this score, so an earlier holder of a tie stays ahead.
    auto at = std::find_if(table.begin(), table.end(),
                           [&](const LeaderboardEntry& e) { return e.score < entry.score; });
    // Only a newcomer can miss the table: a player already in it moves up or stays.
    if (static_cast<std::size_t>(at - table.begin()) >= kTableSize) return false;
    table.insert(at, entry);
    // Inserting into a full table makes 21 entries; the last and lowest is cut.
    if (table.size() > kTableSize) table.resize(kTableSize);
    return true;
}

nlohmann::json GameServiceRecord::toJson() const {
    nlohmann::json j;
    j["version"] = kVersion;
    j["playerId"] = playerId;
    nlohmann::json& a = j["achievements"] = nlohmann::json::object();
    for (const auto& [id, state] : achievements) {
        a[id] = {{"progress", state.progress}};
        // Left out while locked; both readers take a missing key as locked.
        if (state.unlocked()) a[id]["unlockedAt"] = state.unlockedAt;
    }
    nlohmann::json& boards = j["leaderboards"] = nlohmann::json::object();
    for (const auto& [id, table] : leaderboards) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& e : table)
            rows.push_back({{"playerId", e.playerId}, {"name", e.name}, {"score", e.score}});
        boards[id] = std::move(rows);
    }
    return j;
}

engine::Result<GameServiceRecord> GameServiceRecord::parse(const std::string& text) {
    const auto parsed = engine::JsonReader::parse(text);
    if (!parsed || !parsed->is_object()) {
        return engine::fail("not a JSON object");
    }
    const auto& j = *parsed;
    GameServiceRecord r;
    // Every field is checked by kind, so a hand-edited file fails here and not in a frame.
    const auto kindError = [&](const char* what) { return engine::fail(std::string("bad ") + what); };
    // Only integer kinds pass: 1.0 is refused although it would compare equal to 1.
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"] != kVersion)
        return kindError("version");
    if (!j.contains("playerId") || !j["playerId"].is_string()) return kindError("playerId");
    r.playerId = j["playerId"].get<std::string>();
    if (!j.contains("achievements") || !j["achievements"].is_object()) return kindError("achievements");
    for (const auto& [id, a] : j["achievements"].items()) {
        if (!a.is_object() || !a.contains("progress") || !a["progress"].is_number())
            return kindError("achievement");
        AchievementState s;
        // Out-of-range progress is pulled in, not refused: 140 becomes 100. Reaching 100 here does
        // not unlock anything, since only unlockedAt does.
        s.progress = std::clamp(a["progress"].get<double>(), 0.0, 100.0);
        if (a.contains("unlockedAt")) {
            if (!a["unlockedAt"].is_string()) return kindError("achievement unlock time");
            s.unlockedAt = a["unlockedAt"].get<std::string>();
        }
        r.achievements[id] = std::move(s);
    }
    if (!j.contains("leaderboards") || !j["leaderboards"].is_object()) return kindError("leaderboards");
    for (const auto& [id, rows] : j["leaderboards"].items()) {
        if (!rows.is_array()) return kindError("leaderboard");
        auto& table = r.leaderboards[id];
        for (const auto& row : rows) {
            if (!row.is_object() || !row.contains("playerId") || !row["playerId"].is_string() ||
                !row.contains("name") || !row["name"].is_string() || !row.contains("score") ||
                !row["score"].is_number_integer())
                return kindError("leaderboard entry");
            // Ranks the rows afresh. A second row for the same player merges into the better
            // score, and rows beyond kTableSize fall away.
            recordScore(table, {row["playerId"].get<std::string>(), row["name"].get<std::string>(),
                                row["score"].get<int64_t>()});
        }
    }
    return r;
}

// Makes the same checks as parse() but steps over what fails, so a bad entry costs only itself.
// Even a wrong version does not stop the reading; only text that is not a JSON object returns an
// empty record.
GameServiceSalvage GameServiceRecord::salvage(const std::string& text) {
    GameServiceSalvage out;
    // The first problem wins, so the order of the checks decides which is reported: version,
    // playerId, achievements, then leaderboards.
    auto problem = [&](const std::string& what) {
        if (out.problem.empty()) out.problem = what;
    };
    const auto parsed = engine::JsonReader::parse(text);
    if (!parsed || !parsed->is_object()) {
        problem(parsed ? "not a JSON object" : parsed.error());
        return out;
    }
    const auto& j = *parsed;
    const auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer()) {
        problem("bad version");
    } else if (version->get<int64_t>() > kVersion) {
        // With kVersion at 1, a file of version 2 sets newerVersion to 2, while version 0 leaves
        // it unset and is just a bad version.
        out.newerVersion = version->get<int64_t>();
        problem("written by a newer version (" + std::to_string(*out.newerVersion) + ")");
    } else if (version->get<int64_t>() != kVersion) {
        problem("bad version");
    }
    if (const auto id = j.find("playerId"); id != j.end() && id->is_string())
        out.record.playerId = id->get<std::string>();
    else
        problem("bad playerId");
    if (const auto a = j.find("achievements"); a != j.end() && a->is_object()) {
        for (const auto& [id, entry] : a->items()) {
            // Checked as a whole before anything is stored, so an unlockedAt of the wrong kind
            // drops the entry's progress too.
            const bool ok = entry.is_object() && entry.contains("progress") && entry["progress"].is_number() &&
                            (!entry.contains("unlockedAt") || entry["unlockedAt"].is_string());
            if (!ok) {
                ++out.dropped;
                problem("bad achievement " + id);
                continue;
            }
            AchievementState state;
            state.progress = std::clamp(entry["progress"].get<double>(), 0.0, 100.0);
            if (entry.contains("unlockedAt")) state.unlockedAt = entry["unlockedAt"].get<std::string>();
            out.record.achievements[id] = std::move(state);
        }
    } else {
        // A missing or misshapen section is a problem but does not raise dropped, which counts
        // single entries and boards.
        problem("bad achievements");
    }
    if (const auto boards = j.find("leaderboards"); boards != j.end() && boards->is_object()) {
        for (const auto& [id, rows] : boards->items()) {
            if (!rows.is_array()) {
                ++out.dropped;
                problem("bad leaderboard " + id);
                continue;
            }
            // Creates the table before its rows are read, so a board whose rows all fail is still
            // kept, empty.
            auto& table = out.record.leaderboards[id];
            for (const auto& row : rows) {
                if (!row.is_object() || !row.contains("playerId") || !row["playerId"].is_string() ||
                    !row.contains("name") || !row["name"].is_string() || !row.contains("score") ||
                    !row["score"].is_number_integer()) {
                    ++out.dropped;
                    problem("bad leaderboard entry");
                    continue;
                }
                recordScore(table, {row["playerId"].get<std::string>(), row["name"].get<std::string>(),
                                    row["score"].get<int64_t>()});
            }
        }
    } else {
        problem("bad leaderboards");
    }
    return out;
}

}  // namespace services
