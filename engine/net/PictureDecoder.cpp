/*
 * Checks a PNG or JPEG body before a platform decoder sees it, and resizes decoded pictures by
 * averaging. decodeChecked() reads the size from the header, refuses oversized or cut data, runs
 * the decoder and compares its result with that size. The decoder sits in a slot of the current
 * context, filled by install(); one overload of decodeChecked() looks it up there, the other takes
 * it as an argument and reads no shared state.
 */
#include "engine/net/PictureDecoder.hpp"

#include "engine/core/Context.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace engine {
namespace {
struct InstalledState {
    std::shared_ptr<const PictureDecoder> value;
};
std::shared_ptr<const PictureDecoder>& installed() {
    return Context::current().get<InstalledState>().value;
}
// The caller checks that at + 3 is inside. Each byte is widened first, since a byte of 0x80 or
// more shifted left by 24 would not fit a signed int.
uint32_t be32(std::span<const uint8_t> b, std::size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           uint32_t{b[at + 3]};
}
int be16(std::span<const uint8_t> b, std::size_t at) {
    return (b[at] << 8) | b[at + 1];
}

std::optional<PictureSize> pngSize(std::span<const uint8_t> b) {
    static constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of type, then the
    // width at 16 and the height at 20.
    if (b.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), b.begin())) return std::nullopt;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
    const uint32_t w = be32(b, 16), h = be32(b, 20);
    // Larger values would not fit the int fields of PictureSize.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

// Walks from marker to marker until a frame header gives the size.
std::optional<PictureSize> jpegSize(std::span<const uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t i = 2;
    while (i + 1 < b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // end, or scan before a frame
        if (i + 2 > b.size()) return std::nullopt;
        const int length = be16(b, i);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie in the frame range but start no frame.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // The fields used end 7 bytes in: length 2, precision 1, height 2, width 2. The height
            // comes first.
            if (i + 7 > b.size() || length < 7) return std::nullopt;
            const int h = be16(b, i + 3), w = be16(b, i + 5);
            if (w == 0 || h == 0) return std::nullopt;
            return PictureSize{w, h};
        }
        // The length counts its own two bytes, so this lands on the next marker: with i at 4 and a
        // length of 16, on 20.
        i += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}
// Whether the data runs to the format's end: a PNG's last chunk is IEND, a JPEG ends with its
// end-of-image marker (zero padding after it allowed). A body cut short on a connection that
// carried no length arrives looking whole, and a lenient decoder would paint its missing part.
bool complete(std::span<const uint8_t> b, bool png) {
    if (png) {
        static constexpr std::array<uint8_t, 12> kEnd{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        return b.size() >= kEnd.size() && std::equal(kEnd.begin(), kEnd.end(), b.end() - kEnd.size());
    }
    // The marker's last byte is 0xD9, so dropping zeros cannot eat into it.
    std::size_t end = b.size();
    while (end > 0 && b[end - 1] == 0)
        --end;
    return end >= 4 && b[end - 2] == 0xFF && b[end - 1] == 0xD9;
}
}  // namespace

// Plain area average, straight alpha; a backend with a better filter overrides it.
Picture PictureDecoder::fit(const Picture& whole, PixelRect source, int width, int height) const {
    Picture out;
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Target row y covers the source rows from y0 up to, but not including, y1: 10 rows onto 4
        // give 0-2, 2-5, 5-7 and 7-10.
        const int y0 = source.y + y * source.height / height;
        // When enlarging, both divisions can give the same row; taking at least one keeps n above
        // zero.
        const int y1 = std::max(y0 + 1, source.y + (y + 1) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = source.x + x * source.width / width;
            const int x1 = std::max(x0 + 1, source.x + (x + 1) * source.width / width);
            std::array<unsigned, 4> sum{};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (std::size_t c = 0; c < 4; ++c)
                        sum[c] +=
                            whole.rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(whole.width) +
                                        static_cast<std::size_t>(sx)) *
                                           4 +
                                       c];
            // A 4096 x 4096 source averaged into one pixel sums to at most 4278190080, which with
            // n / 2 added still fits 32 bits.
            const auto n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)) *
                                   4];
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (std::size_t c = 0; c < 4; ++c)
                o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

void PictureDecoder::install(std::unique_ptr<PictureDecoder> decoder) {
    installed() = std::move(decoder);
}

std::optional<PictureSize> PictureDecoder::headerSize(std::span<const uint8_t> bytes) {
    if (auto s = pngSize(bytes)) return s;
    return jpegSize(bytes);
}

std::shared_ptr<const PictureDecoder> PictureDecoder::installedDecoder() {
    return installed();
}

PictureResult PictureDecoder::decodeChecked(std::span<const uint8_t> bytes) {
    return decodeChecked(bytes, installed().get());
}

PictureResult PictureDecoder::decodeChecked(std::span<const uint8_t> bytes, const PictureDecoder* decoder) {
    const auto size = headerSize(bytes);
    if (!size) return fail("not a PNG or JPEG picture");
    if (size->width > Picture::kMaxSide || size->height > Picture::kMaxSide)
        return fail("picture of " + std::to_string(size->width) + "x" + std::to_string(size->height) +
                    " is larger than " + std::to_string(Picture::kMaxSide) + "x" +
                    std::to_string(Picture::kMaxSide));
    if (!complete(bytes, pngSize(bytes).has_value())) return fail("the picture's data ends early");
    // Tested after the data, so a broken body reports its own fault even with no decoder
    // installed.
    if (!decoder) return fail("no picture decoder installed");
    PictureResult r = decoder->decode(bytes);
    // A decoder's own error passes through; a success must match the size that was checked against
    // the cap.
    if (r && (r->width != size->width || r->height != size->height))
        return fail("picture size differs from its header");
    return r;
}

}  // namespace engine
