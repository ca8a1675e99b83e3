/*
 * Sends pictures through PackedPixels::pack and unpack and compares what comes back with the
 * source, pixel for pixel. One test walks the PNG files under the Sprites folder, prepares each at
 * two scales and also sums packed against raw sizes. The other fills small surfaces in memory from
 * a table of pixel functions, so a failure names the pattern that broke.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/ArtPreparer.hpp"
#include "platform/sdl/PackedPixels.hpp"
#include "support/SamePixels.hpp"

using platform::PackedPixels;
using platform::SurfacePtr;

namespace {

SurfacePtr argb(int w, int h) {
    return SurfacePtr{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)};
}
}  // namespace

// Every sprite of the game, at full size and shrunk as a small window draws it, comes back
// pixel for pixel, and packed it is several times smaller.
TEST(PackedPixels, TheGamesArtUnpacksExactlyAndPacksSmall) {
    std::size_t raw = 0, packed = 0;
    const auto root = engine::Templates::assetRoot() / "Sprites";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".png") continue;
        for (const float scale : {1.0f, 0.43f}) {
            platform::ArtPreparer::Prepared art = platform::ArtPreparer::prepare(entry.path(), scale);
            // Fatal, because the next lines dereference the surface; the first picture that can't
            // be prepared ends the whole walk.
            ASSERT_TRUE(art.surface) << entry.path() << ": " << art.error;
            const PackedPixels p = PackedPixels::pack(art.surface.get());
            const SurfacePtr back = p.unpack();
            EXPECT_TRUE(test::samePixels(art.surface.get(), back.get())) << entry.path() << " at " << scale;
            // Counts width times height times four rather than pitch, so row padding can't flatter
            // the ratio. The widening comes before the multiplication to keep it out of int.
            raw += static_cast<std::size_t>(art.surface->w) * static_cast<std::size_t>(art.surface->h) * 4;
            packed += p.bytes.size();
        }
    }
    // With no PNG found both sums stay 0, and this reports that cause instead of a failed ratio.
    ASSERT_GT(raw, 0u);
    // The limit is on the total, not on each picture: 4,000,000 raw bytes must pack to fewer than
    // 1,000,000, though a single noisy picture may do worse.
    EXPECT_LT(packed * 4, raw) << packed << " bytes packed of " << raw;
}

// Pictures that take every kind of code: noise (colours in full), alpha changes, long runs
// across rows, smooth steps, and the smallest picture.
TEST(PackedPixels, AnyPixelsComeBackExactly) {
    // A fixed seed repeats the same noise on each run. The cases share the generator, so adding a
    // noise case changes the pixels of those after it.
    std::mt19937 random(7);
    const struct {
        const char* name;
        int w, h;
        uint32_t (*pixel)(int x, int y, std::mt19937& r);
    } cases[] = {
        {"noise", 37, 23, [](int, int, std::mt19937& r) { return static_cast<uint32_t>(r()); }},
        {"opaque noise", 40, 9,
         [](int, int, std::mt19937& r) { return static_cast<uint32_t>(r()) | 0xff000000u; }},
        {"runs", 300, 40, [](int x, int, std::mt19937&) { return x < 250 ? 0u : 0xff112233u; }},
        {"gradient", 256, 16,
         [](int x, int y, std::mt19937&) {
             // Each step to the right adds one to red and takes one from blue, while green is
             // constant along a row. At most y * 7 is 105 and x is 255, so no channel spills into
             // its neighbour.
             return 0xff000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y * 7) << 8 |
                    static_cast<uint32_t>(255 - x);
         }},
        {"fading", 64, 64,
         [](int x, int y, std::mt19937&) { return static_cast<uint32_t>((x + y) * 2) << 24 | 0x00ffffffu; }},
        {"one pixel", 1, 1, [](int, int, std::mt19937&) { return 0x80402010u; }},
    };
    for (const auto& c : cases) {
        SurfacePtr s = argb(c.w, c.h);
        // Rows are found by pitch in bytes and only then read as 32-bit pixels, since a row may be
        // longer than its width.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    c.pixel(x, y, random);
        const SurfacePtr back = PackedPixels::pack(s.get()).unpack();
        EXPECT_TRUE(test::samePixels(s.get(), back.get())) << c.name;
    }
}
