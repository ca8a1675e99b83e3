/*
 * Turns the tuning file's JSON text into a GameData record and repairs one that could not be
 * flown. A table pairing JSON keys with members drives the reading, and the type of each member
 * decides which JSON values it takes. The strict reading comes first and gives up at the first bad
 * value; the playable reading builds on it, then checks the flight and course numbers against a
 * second table of ranges and swaps misfits for the built-in defaults. No state is kept between
 * calls.
 */
#include "game/data/GameData.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.hpp"

namespace game {
namespace {
using Field = std::variant<float GameData::*, bool GameData::*, int32_t GameData::*>;
struct NamedField {
    const char* name;
    Field field;
};
// Only keys listed here are read: a field added to GameData without a row stays blank whatever the
// file says. The order also decides which of several bad values is reported.
const NamedField kFields[] = {
    {"gravity", &GameData::gravity},
    {"bouncePower", &GameData::bouncePower},
    {"fallSpeedX", &GameData::fallSpeedX},
    {"fallSpeedY", &GameData::fallSpeedY},
    {"obstacleSpeed", &GameData::obstacleSpeed},
    {"obstacleStartTime", &GameData::obstacleStartTime},
    {"obstacleTime", &GameData::obstacleTime},
    {"showAdInTitleMenuZone", &GameData::showAdInTitleMenuZone},
    {"showAdInGameOverZone", &GameData::showAdInGameOverZone},
    {"showAdInVideoLoadZone", &GameData::showAdInVideoLoadZone},
    {"gamesBeforeFirstAdInTitleMenuZone", &GameData::gamesBeforeFirstAdInTitleMenuZone},
    {"gamesPerAdInTitleMenuZone", &GameData::gamesPerAdInTitleMenuZone},
    {"gamesBeforeFirstAdInGameOverZone", &GameData::gamesBeforeFirstAdInGameOverZone},
    {"gamesPerAdInGameOverZone", &GameData::gamesPerAdInGameOverZone},
    {"videosBeforeFirstAdInVideoLoadZone", &GameData::videosBeforeFirstAdInVideoLoadZone},
    {"videosPerAdInVideoLoadZone", &GameData::videosPerAdInVideoLoadZone},
    {"showCrossPromotion", &GameData::showCrossPromotion},
};

// One value into one field; fails when the JSON type does not fit.
engine::Result<void> assign(GameData& record, const Field& field, const nlohmann::json& value) {
    // One overload for each alternative of Field; std::visit picks by the member's type, so a new
    // field type needs an overload here to compile.
    struct Visitor {
        GameData& record;
        const nlohmann::json& value;
        engine::Result<void> operator()(float GameData::*f) const {
            if (!value.is_number()) return engine::fail("expected a number");
            const double d = value.get<double>();
            // Checked while still a double: 1e39 is finite here but above the largest float (about
            // 3.4e38), so the cast below could not represent it.
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return engine::fail("number out of range");
            record.*f = static_cast<float>(d);
            return {};
        }
        engine::Result<void> operator()(bool GameData::*f) const {
            if (!value.is_boolean()) return engine::fail("expected true or false");
            record.*f = value.get<bool>();
            return {};
        }
        engine::Result<void> operator()(int32_t GameData::*f) const {
            double d = 0;
            if (value.is_number_integer()) {
                // Unsigned values are compared as uint64_t, because one above INT64_MAX read as
                // int64_t could turn negative and slip through. So 2147483647 is accepted,
                // 2147483648 is refused, and -5 takes the signed branch.
                if (value.is_number_unsigned()
                        ? value.get<uint64_t>() > uint64_t{INT32_MAX}
                        : (value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX))
                    return engine::fail("integer out of range");
                record.*f = static_cast<int32_t>(value.get<int64_t>());
                return {};
            }
            if (!value.is_number_float()) return engine::fail("expected an integer");
            d = value.get<double>();
            // 2.0 is an integer written as a float; 2.5 is not.
            if (!std::isfinite(d) || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
                return engine::fail("expected an integer");
            record.*f = static_cast<int32_t>(d);
            return {};
        }
    };
    return std::visit(Visitor{record, value}, field);
}
// The numbers a run needs to be playable, with what a run can be played with. Out of these the
// course spawns an obstacle each frame and never clears one, or the plane never comes down.
struct PlayableRange {
    const char* name;
    float GameData::*field;
    float low, high;
    bool lowIncluded;
};
// With lowIncluded false the low bound itself is refused: gravity 0 is replaced, while fallSpeedX
// 0 is kept. The fallSpeedY row is tested differently, with its high bound 0 excluded.
const PlayableRange kPlayable[] = {
    {"gravity", &GameData::gravity, 0, 20000, false},
    {"bouncePower", &GameData::bouncePower, 0, 10000, false},
    {"fallSpeedX", &GameData::fallSpeedX, 0, 10000, true},
    {"fallSpeedY", &GameData::fallSpeedY, -20000, 0, true},
    {"obstacleSpeed", &GameData::obstacleSpeed, 10, 10000, true},
    {"obstacleStartTime", &GameData::obstacleStartTime, 0, 60, true},
    {"obstacleTime", &GameData::obstacleTime, 0.2f, 60, true},
};
}  // namespace

// Fails only where parse fails, and then adds no notes; a number out of range is replaced, never
// an error.
engine::Result<GameData> GameData::parsePlayable(std::string_view json, std::vector<std::string>& notes) {
    auto record = parse(json);
    if (!record) return record;
    // The text is read a second time because the record cannot tell an absent key from a written
    // 0.
    const auto keys = engine::JsonReader::parse(json).valueOr(nlohmann::json::object());
    const GameData defaults = retrieveDefaultGameData();
    for (const auto& r : kPlayable) {
        // Copied before the field is overwritten, since the note prints the refused value.
        const float v = (*record).*r.field;
        const bool missing = !keys.contains(r.name);
        // fallSpeedY must point down: zero would leave a falling plane in the air for good.
        const bool fits = r.field == &GameData::fallSpeedY ? v >= r.low && v < r.high
                                                           : (r.lowIncluded ? v >= r.low : v > r.low) && v <= r.high;
        // Missing is tested apart from the range: an absent fallSpeedX reads 0, which fits, yet
        // must become 150. An obstacleTime of 0.1 is present but below 0.2, so it becomes 1.75.
        if (!missing && fits) continue;
        (*record).*r.field = defaults.*r.field;
        char line[160];
        if (missing)
            std::snprintf(line, sizeof line, "GameData: %s missing, using %g", r.name,
                          static_cast<double>(defaults.*r.field));
        else
            std::snprintf(line, sizeof line, "GameData: %s %g cannot be played, using %g", r.name,
                          static_cast<double>(v), static_cast<double>(defaults.*r.field));
        notes.emplace_back(line);
    }
    return record;
}

// parsePlayable puts these numbers in without checking them again, so each must stay inside its
// kPlayable range.
GameData GameData::retrieveDefaultGameData() {
    GameData d;
    d.gravity = 1500;
    d.bouncePower = 500;
    d.fallSpeedX = 150;
    d.fallSpeedY = -750;
    d.obstacleSpeed = 500;
    d.obstacleStartTime = 0.75f;
    d.obstacleTime = 1.75f;
    d.showAdInTitleMenuZone = true;
    d.showAdInGameOverZone = true;
    d.showAdInVideoLoadZone = true;
    d.gamesBeforeFirstAdInTitleMenuZone = 1;
    d.gamesPerAdInTitleMenuZone = 1;
    d.gamesBeforeFirstAdInGameOverZone = 1;
    d.gamesPerAdInGameOverZone = 5;
    d.videosBeforeFirstAdInVideoLoadZone = 1;
    d.videosPerAdInVideoLoadZone = 1;
    d.showCrossPromotion = false;
    return d;
}

engine::Result<GameData> GameData::parse(std::string_view json) {
    if (json.empty()) return engine::fail("empty body");
    auto parsed = engine::JsonReader::parse(json);
    if (!parsed) return engine::fail(parsed.error());
    const nlohmann::json& root = *parsed;
    // Without this check an array would pass as a blank record, since find on a non-object finds
    // nothing.
    if (!root.is_object()) return engine::fail(std::string("expected a JSON object, got ") + root.type_name());
    GameData record;
    for (const auto& [name, field] : kFields) {
        const auto it = root.find(name);
        if (it == root.end()) continue;
        // The key is put before the reason, as in "gravity: expected a number", and the partly
        // filled record is dropped.
        if (auto assigned = assign(record, field, *it); !assigned)
            return engine::fail(std::string(name) + ": " + assigned.error());
    }
    return record;
}

}  // namespace game
