/*
 * Turns an ARGB8888 surface into a stream of short codes and back, going through the pixels row by
 * row with runs carrying on across row ends. Both directions keep the same state: the pixel
 * before, which starts as opaque black, and a table of 64 recent pixels placed by a hash of their
 * channels. The stream never carries that table, so unpack must change it at exactly the codes
 * where pack does. A change to a code, the hash or a starting value therefore has to be made on
 * both sides.
 */
#include "platform/sdl/PackedPixels.hpp"

namespace platform {
namespace {
// The codes: a run of the pixel before, a pixel seen recently (by hash), a small step in each
// colour channel, a step led by green, or the colour (and alpha) in full.
constexpr uint8_t kIndex = 0x00, kStep = 0x40, kGreenStep = 0x80, kRun = 0xc0, kColour = 0xfe, kFull = 0xff;
// The top two bits choose the code. kColour and kFull share theirs with kRun, so they must be told
// apart by the whole byte first.
constexpr uint8_t kCodeMask = 0xc0;
// A run is stored as its length less one: 62 gives 0xfd, the last byte before kColour.
constexpr int kLongestRun = 62;

// The sum is cut to 0..63 to fit the low six bits of kIndex. Opaque black gives 255 * 11 = 2805,
// slot 53.
inline unsigned slotOf(uint32_t p) {
    const uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    return (r * 3 + g * 5 + b * 7 + a * 11) & 63;
}
}  // namespace

PackedPixels PackedPixels::pack(SDL_Surface* argb) {
    PackedPixels out;
    // The result stays empty here, with zero width and height, and unpack gives null for it.
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888) return out;
    out.width = argb->w;
    out.height = argb->h;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h) / 2 + 64);
    // Zeros already stand for transparent black, which hashes to slot 0, so its first use costs
    // one byte.
    uint32_t seen[64] = {};
    uint32_t previous = 0xff000000u;
    int run = 0;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t p = row[x];
            if (p == previous) {
                // A full run is written at once: 70 equal pixels become 0xfd (62) and 0xc7 (8).
                if (++run == kLongestRun) {
                    bytes.push_back(static_cast<uint8_t>(kRun | (run - 1)));
                    run = 0;
                }
                continue;
            }
            if (run > 0) {
                bytes.push_back(static_cast<uint8_t>(kRun | (run - 1)));
                run = 0;
            }
            const unsigned slot = slotOf(p);
            // The whole pixel is compared, since different colours can share a slot; the newer one
            // replaces the older.
            if (seen[slot] == p) {
                bytes.push_back(static_cast<uint8_t>(kIndex | slot));
            } else {
                seen[slot] = p;
                const auto channel = [](uint32_t v, int shift) {
                    return static_cast<int>((v >> shift) & 0xff);
                };
                if ((p >> 24) == (previous >> 24)) {
                    // Differences wrap at 256, so going from 255 to 0 is a step of +1, and
                    // unpack's masks undo it.
                    const auto wrap = [](int d) {
                        return static_cast<int>(static_cast<int8_t>(static_cast<uint8_t>(d)));
                    };
                    const int dr = wrap(channel(p, 16) - channel(previous, 16));
                    const int dg = wrap(channel(p, 8) - channel(previous, 8));
                    const int db = wrap(channel(p, 0) - channel(previous, 0));
                    const int rg = dr - dg, bg = db - dg;
                    // Each step is stored plus 2 in two bits: red -1, green 0, blue +1 gives 0x5b.
                    if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                        bytes.push_back(
                            static_cast<uint8_t>(kStep | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
                    } else if (dg >= -32 && dg <= 31 && rg >= -8 && rg <= 7 && bg >= -8 && bg <= 7) {
                        // Red and blue are stored relative to green's step: steps of 12, 10 and 7
                        // leave 2 and -3, giving 0xaa 0xa5.
                        bytes.push_back(static_cast<uint8_t>(kGreenStep | (dg + 32)));
                        bytes.push_back(static_cast<uint8_t>((rg + 8) << 4 | (bg + 8)));
                    } else {
                        // Alpha is left out because it equals that of the pixel before.
                        bytes.insert(bytes.end(), {kColour, static_cast<uint8_t>(channel(p, 16)),
                                                   static_cast<uint8_t>(channel(p, 8)),
                                                   static_cast<uint8_t>(channel(p, 0))});
                    }
                } else {
                    bytes.insert(
                        bytes.end(),
                        {kFull, static_cast<uint8_t>(channel(p, 16)), static_cast<uint8_t>(channel(p, 8)),
                         static_cast<uint8_t>(channel(p, 0)), static_cast<uint8_t>(channel(p, 24))});
                }
            }
            previous = p;
        }
    }
    SDL_UnlockSurface(argb);
    // The loop closes a run only at a different pixel or at full length, so one reaching the last
    // pixel is written here.
    if (run > 0) bytes.push_back(static_cast<uint8_t>(kRun | (run - 1)));
    out.bytes.assign(bytes.begin(), bytes.end());  // exactly its size: it is kept
    return out;
}

SurfacePtr PackedPixels::unpack() const {
    if (empty()) return nullptr;
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!surface) return nullptr;
    uint32_t seen[64] = {};
    uint32_t p = 0xff000000u;
    int run = 0;
    const uint8_t* in = bytes.data();
    const uint8_t* const end = in + bytes.size();
    SDL_LockSurface(surface.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            if (run > 0) {
                --run;
            } else if (in < end) {
                // Once the bytes run out, the remaining pixels repeat the last colour.
                const uint8_t code = *in++;
                bool fresh = true;  // a pixel the packer had not seen: remembered as it did
                if (code == kColour && end - in >= 3) {
                    p = (p & 0xff000000u) | uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
                    in += 3;
                } else if (code == kFull && end - in >= 4) {
                    p = uint32_t{in[3]} << 24 | uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
                    in += 4;
                } else if ((code & kCodeMask) == kIndex) {
                    p = seen[code & 63];
                    fresh = false;
                } else if ((code & kCodeMask) == kStep) {
                    const uint32_t r = ((p >> 16) + ((code >> 4) & 3) - 2) & 0xff;
                    const uint32_t g = ((p >> 8) + ((code >> 2) & 3) - 2) & 0xff;
                    const uint32_t b = (p + (code & 3) - 2) & 0xff;
                    p = (p & 0xff000000u) | r << 16 | g << 8 | b;
                } else if ((code & kCodeMask) == kGreenStep && in < end) {
                    const int dg = (code & 63) - 32;
                    const int rg = (*in >> 4) - 8, bg = (*in & 15) - 8;
                    ++in;
                    const uint32_t r = ((p >> 16) + static_cast<uint32_t>(dg + rg)) & 0xff;
                    const uint32_t g = ((p >> 8) + static_cast<uint32_t>(dg)) & 0xff;
                    const uint32_t b = (p + static_cast<uint32_t>(dg + bg)) & 0xff;
                    p = (p & 0xff000000u) | r << 16 | g << 8 | b;
                } else if ((code & kCodeMask) == kRun) {
                    // This pixel is written now, so the count is of those still to come: 0xc7
                    // leaves seven, eight in all.
                    run = code & 63;
                    fresh = false;
                }
                if (fresh) seen[slotOf(p)] = p;
            }
            row[x] = p;
        }
    }
    SDL_UnlockSurface(surface.get());
    return surface;
}

}  // namespace platform
