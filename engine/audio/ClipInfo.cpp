/*
 * Works out how long a clip plays by reading header fields from its bytes, never decoding samples.
 * A resource path is first resolved to a file, whose extension then picks the Ogg or WAV reader.
 * Nothing is kept between calls, and a missing or unusable file gives nullopt.
 */
#include "engine/audio/ClipInfo.hpp"

#include <cstdint>
#include <cstring>

#include "engine/scene/Templates.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {
namespace {
uint32_t le32(const char* p) {
    uint32_t v;
    // Copied rather than cast, since p may be unaligned.
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t le16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

std::optional<double> oggLength(std::string_view b) {
    const auto first = b.find("\x01vorbis");
    // The rate follows the 7-byte marker, a 4-byte version and a channel byte, so it ends at first
    // + 16.
    if (first == std::string_view::npos || first + 16 > b.size()) return std::nullopt;
    const uint32_t rate = le32(b.data() + first + 12);
    if (rate == 0) return std::nullopt;
    // The last page's granule position is the total sample count.
    for (std::size_t pos = b.rfind("OggS"); pos != std::string_view::npos; pos = b.rfind("OggS", pos - 1)) {
        if (pos + 14 <= b.size()) {
            int64_t granule;
            std::memcpy(&granule, b.data() + pos + 6, 8);
            // A page on which no packet ends carries -1, so the search moves back to an earlier
            // page.
            if (granule > 0) return static_cast<double>(granule) / rate;
        }
        // At 0, pos - 1 would wrap to npos and restart the search from the end, forever.
        if (pos == 0) break;
    }
    return std::nullopt;
}

std::optional<double> wavLength(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    uint32_t byteRate = 0;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const auto id = b.substr(pos, 4);
        const uint32_t size = le32(b.data() + pos + 4);
        if (id == "fmt " && pos + 8 + 16 <= b.size()) {
            const uint16_t channels = le16(b.data() + pos + 10);
            const uint32_t rate = le32(b.data() + pos + 12);
            const uint16_t bits = le16(b.data() + pos + 22);
            // 44100 Hz, 2 channels, 16 bits: 176400 bytes a second, so 352800 data bytes last 2 s.
            byteRate = rate * channels * (bits / 8u);
        } else if (id == "data") {
            if (byteRate == 0) return std::nullopt;
            // A cut-off file counts only the bytes it really has.
            const std::size_t available = std::min<std::size_t>(size, b.size() - pos - 8);
            return static_cast<double>(available) / byteRate;
        }
        // Chunks are padded to even length: size 5 advances 14.
        pos += 8 + size + (size & 1u);
    }
    return std::nullopt;
}
}  // namespace

std::optional<double> clipLengthFromBytes(std::string_view bytes, bool isWav) {
    return isWav ? wavLength(bytes) : oggLength(bytes);
}

std::optional<double> clipLengthSeconds(const std::filesystem::path& file) {
    auto bytes = Storage::readIfPresent(file);
    if (!bytes) return std::nullopt;
    return clipLengthFromBytes(*bytes, file.extension() == ".wav");
}

std::optional<std::filesystem::path> findClipFile(std::string_view resourcePath) {
    // The .ogg wins when both exist.
    for (const char* ext : {".ogg", ".wav"}) {
        auto p = Templates::assetPath(resourcePath, ext);
        if (Storage::exists(p)) return p;
    }
    return std::nullopt;
}

}  // namespace engine
