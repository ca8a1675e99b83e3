/*
 * Checks how art is split into rectangles, opaque or not, for drawing. One test prepares real
 * sprites and counts, pixel by pixel, how many parts hold each one; the other splits a surface
 * painted by hand, whose one right answer is known in advance.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/ArtParts.hpp"
#include "platform/sdl/ArtPreparer.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace {
// The top byte is alpha only in an ARGB8888 pixel read as one 32-bit value. The pitch is in bytes,
// so the row is found before the cast to 32-bit pixels.
uint8_t alphaAt(const SDL_Surface* s, int x, int y) {
    return static_cast<uint8_t>(
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >> 24);
}
}  // namespace

// Each part is what a copy of it does to every pixel in it: the opaque ones hold only opaque
// pixels, the parts never overlap, and what they leave out is wholly transparent.
TEST(ArtParts, PartsOfTheSceneryHoldEveryVisiblePixelOnceAndOpaqueOnesOnlyOpaquePixels) {
    for (const char* path : {"Sprites/Scenery/Clouds", "Sprites/Scenery/Hills", "Sprites/Scenery/Bushes",
                             "Sprites/Scenery/TopFoliage", "Sprites/Obstacles/Big_Top"}) {
        SCOPED_TRACE(path);
        for (const float scale : {1.0f, 0.43f}) {
            auto prepared = platform::ArtPreparer::prepare(engine::Templates::assetPath(path, ".png"), scale);
            ASSERT_TRUE(prepared.surface) << prepared.error;
            ASSERT_TRUE(prepared.split);
            const SDL_Surface* s = prepared.surface.get();
            EXPECT_LE(prepared.parts.size(), platform::kMostArtParts);
            // One counter a pixel, in rows of exactly w with no padding, unlike the surface's
            // rows, which are a pitch apart.
            std::vector<int> owners(static_cast<std::size_t>(s->w) * s->h, 0);
            for (const platform::ArtPart& part : prepared.parts)
                for (int y = part.rect.y; y < part.rect.y + part.rect.h; ++y)
                    for (int x = part.rect.x; x < part.rect.x + part.rect.w; ++x) {
                        ++owners[static_cast<std::size_t>(y) * s->w + x];
                        if (part.opaque) {
                            ASSERT_EQ(alphaAt(s, x, y), 255) << x << "," << y;
                        }
                    }
            int left = 0, overlapping = 0;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x) {
                    const int n = owners[static_cast<std::size_t>(y) * s->w + x];
                    overlapping += n > 1;
                    // Even alpha 1 counts as visible, so a part may leave out only pixels of alpha
                    // 0.
                    left += n == 0 && alphaAt(s, x, y) != 0;
                }
            EXPECT_EQ(overlapping, 0);
            EXPECT_EQ(left, 0) << "visible pixels in no part";
        }
    }
}

// Art whose upper half is empty and lower half solid is one opaque part: the lower half.
TEST(ArtParts, AnEmptyTopOverASolidBottomIsOneOpaquePart) {
    platform::SurfacePtr s{SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888)};
    ASSERT_TRUE(s);
    // The upper 96 rows are white with alpha 0, so a split that went by colour would keep them.
    // The rest is 200 - 96 = 104 rows.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                y < 96 ? 0x00ffffffu : 0xff336699u;
    std::vector<platform::ArtPart> parts;
    ASSERT_TRUE(platform::splitArt(s.get(), parts));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].opaque);
    EXPECT_EQ(parts[0].rect.x, 0);
    EXPECT_EQ(parts[0].rect.y, 96);
    EXPECT_EQ(parts[0].rect.w, 300);
    EXPECT_EQ(parts[0].rect.h, 104);
}
