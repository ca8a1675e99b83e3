/*
 * Converts the save record to file bytes and back. Writing builds compact JSON text and puts its
 * length in front; reading checks the length, cuts out the text and parses it, giving an error
 * instead of a half-filled record. The flags go through one table that both directions share,
 * while score and rewardCap are named separately in each, so a new number must be added in both
 * places.
 */
#include "game/data/GameSave.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.hpp"

namespace game {
namespace {
// Pairs a JSON key with a pointer to the member it fills, so one loop can read or write the flags
// with s.*field.
struct BoolField {
    const char* name;
    bool GameSave::*field;
};
// In the file's key order, between score and rewardCap.
const BoolField kFlags[] = {
    {"hasRemovedAds", &GameSave::hasRemovedAds},
    {"hasShownApptentive", &GameSave::hasShownApptentive},
    {"hasShownAdInTitleMenu", &GameSave::hasShownAdInTitleMenu},
    {"hasShownAdInGameOverZone", &GameSave::hasShownAdInGameOverZone},
    {"hasShownAdInVideoLoadZone", &GameSave::hasShownAdInVideoLoadZone},
    {"hasShownRateUs", &GameSave::hasShownRateUs},
};

// Accepts whole numbers that fit int32_t and leaves `out` untouched otherwise; 3.0 is refused
// because JSON stores it as a float.
bool readInt(const nlohmann::json& v, int32_t& out) {
    if (!v.is_number_integer()) return false;
    // Unsigned values are compared as uint64_t first: 18446744073709551615 read as int64_t would
    // become -1 and pass the range test.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > uint64_t{INT32_MAX}) return false;
    } else if (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
        return false;
    }
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}
}  // namespace

engine::Result<GameSave> GameSave::parseJSonToGameSave(std::string_view json) {
    if (json.empty()) return engine::fail("empty text");
    const auto parsed = engine::JsonReader::parse(json);
    if (!parsed) return engine::fail("not JSON");
    const auto& root = *parsed;
    if (!root.is_object()) return engine::fail("not a JSON object");
    GameSave s;
    for (const auto& [name, field] :
         {std::pair{"score", &GameSave::score}, std::pair{"rewardCap", &GameSave::rewardCap}}) {
        const auto it = root.find(name);
        if (it != root.end() && !readInt(*it, s.*field))
            return engine::fail(std::string(name) + ": expected an integer");
    }
    for (const auto& [name, field] : kFlags) {
        const auto it = root.find(name);
        if (it == root.end()) continue;
        if (!it->is_boolean()) return engine::fail(std::string(name) + ": expected true or false");
        s.*field = it->get<bool>();
    }
    return s;
}

// The text is put together by hand to hold the key order, since nlohmann's default object sorts
// its keys. The keys are fixed names without quotes or backslashes, so nothing needs escaping.
std::string GameSave::parseGameSaveToJSon(const GameSave& s) {
    std::string text = "{\"score\":" + std::to_string(s.score);
    for (const auto& [name, field] : kFlags)
        text += std::string(",\"") + name + "\":" + (s.*field ? "true" : "false");
    text += ",\"rewardCap\":" + std::to_string(s.rewardCap) + "}";
    return text;
}

std::string GameSave::encodeFile(const GameSave& gameSave) {
    const std::string text = parseGameSaveToJSon(gameSave);
    std::string bytes;
    // The lowest seven bits go first, and a set high bit means another byte follows. A length of
    // 200 gives 0xC8 (72 plus the high bit), then 0x01; decoding adds 72 and 1 << 7 to get 200
    // again.
    for (auto n = static_cast<uint32_t>(text.size());; n >>= 7) {
        const auto group = static_cast<uint8_t>(n & 0x7f);
        if (n < 0x80) {
            bytes += static_cast<char>(group);
            break;
        }
        bytes += static_cast<char>(group | 0x80);
    }
    return bytes + text;
}

engine::Result<GameSave> GameSave::decodeFile(std::string_view bytes) {
    uint64_t length = 0;
    std::size_t i = 0;
    for (int shift = 0;; shift += 7) {
        // The end of the input is tested before the five-byte limit, so a file that stops inside
        // its prefix is reported as truncated. Five bytes carry 35 bits, which the 64-bit length
        // holds without overflow.
        if (i >= bytes.size()) return engine::fail(bytes.empty() ? "empty file" : "truncated length prefix");
        if (i == 5) return engine::fail("length prefix longer than 5 bytes");
        const auto b = static_cast<uint8_t>(bytes[i++]);
        length |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
    }
    // Here i is at most bytes.size(), so the subtraction cannot wrap, and a length that passes
    // fits std::size_t in the cast below.
    if (length > bytes.size() - i)
        return engine::fail("length prefix says " + std::to_string(length) + " bytes, the file holds " +
                    std::to_string(bytes.size() - i));
    // Bytes after the text are not read, as a length-prefixed string reader would not.
    return parseJSonToGameSave(bytes.substr(i, static_cast<std::size_t>(length)));
}

}  // namespace game
