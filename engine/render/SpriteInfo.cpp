/*
 * Answers size questions from files read on first use, then from a cache held by the current
 * Context. Failures are cached as well, so a file added or changed later goes unnoticed until
 * clearCache is called.
 */
#include "engine/render/SpriteInfo.hpp"

#include "engine/core/Context.hpp"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "engine/core/JsonReader.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/PictureDecoder.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {
namespace {
// An empty pixelsPerUnit means the art file has not been consulted yet; a size of (0, 0) records a
// path that gave no size.
struct Cache {
    std::optional<float> pixelsPerUnit;
    std::unordered_map<std::string, Vec2> sizes;
};
Cache& cache() { return Context::current().get<Cache>(); }

// Width and height sit in the IHDR chunk right after the 8-byte signature: the first 24 bytes
// are all the picture header reader needs.
std::optional<Vec2> readPngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    uint8_t header[24];
    // A file shorter than 24 bytes fails here, before the partly filled header could be parsed.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    const auto size = PictureDecoder::headerSize(header);
    if (!size) return std::nullopt;
    return Vec2{static_cast<float>(size->width), static_cast<float>(size->height)};
}
}  // namespace

float SpriteInfo::pixelsPerUnit() {
    auto& c = cache();
    if (c.pixelsPerUnit) return *c.pixelsPerUnit;
    // Stored before the file is tried, so every failure below leaves the default in place and
    // later calls do not read again. A missing file is silent; an unusable one logs a warning.
    c.pixelsPerUnit = kDefaultPixelsPerUnit;
    const auto file = Templates::assetPath("Sprites/art", ".json");
    if (auto text = Storage::readIfPresent(file)) {
        // Text that does not parse becomes a null value, which fails is_object and ends in the
        // warning.
        const auto j = JsonReader::parse(*text).valueOr(nlohmann::json());
        if (j.is_object() && j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number() &&
            j["pixelsPerUnit"].get<float>() > 0) {
            c.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
        } else {
            Log::warning("sprite scale: " + file.string() + " has no positive pixelsPerUnit, using 1.5");
        }
    }
    return *c.pixelsPerUnit;
}

Vec2 SpriteInfo::pixelSize(const std::string& resourcePath) {
    auto& sizes = cache().sizes;
    if (auto it = sizes.find(resourcePath); it != sizes.end()) return it->second;
    Vec2 size;
    if (!resourcePath.empty()) {
        if (auto read = readPngSize(Templates::assetPath(resourcePath, ".png")))
            size = *read;
        else
            Log::error("missing sprite \"" + resourcePath + "\"");
    }
    // Storing a failed size too is what limits a missing sprite to one log line. An empty path
    // gets (0, 0) without any.
    sizes.emplace(resourcePath, size);
    return size;
}

Vec2 SpriteInfo::nativeSize(const std::string& resourcePath) {
    const float ppu = pixelsPerUnit();
    // A 96 by 48 pixel sprite at 1.5 pixels per unit measures 64 by 32.
    return pixelSize(resourcePath) * (1.0f / ppu);
}

void SpriteInfo::clearCache() {
    cache() = Cache{};
}

}  // namespace engine
