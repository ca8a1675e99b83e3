/*
 * Checks glyph packing and outlining against real font data. The first test has atlases of six
 * sizes place their glyphs through one shared page store and compares each rectangle with those
 * placed before it, whatever atlas they came from. The second recomputes an outline by brute force
 * from its definition and compares it pixel by pixel, then checks a few pixels worked out by hand.
 * Both keep their font objects in an inner block, so that these are gone before SDL_ttf shuts
 * down.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/FontCache.hpp"
#include "platform/sdl/GlyphAtlas.hpp"
#include "platform/sdl/GlyphPages.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/SdlHandles.hpp"

using platform::GlyphAtlas;

// Atlases of several sizes pack their glyphs into shared pages: every glyph lies inside its
// page, no two glyphs of any atlas overlap on a page, and small sizes share one page.
TEST(GlyphAtlas, EveryGlyphOfEverySizeHasARectangleOfItsOwnInsideItsPage) {
    ASSERT_EQ(TTF_Init(), 0);
    // The renderer draws into this surface, so it is declared first and therefore destroyed last.
    platform::SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888)};
    platform::RendererPtr renderer{SDL_CreateSoftwareRenderer(target.get())};
    const auto file = engine::Templates::assetPath("Fonts/CherryBomb-Regular", ".otf");
    {
        platform::GlyphPages pages(renderer.get());
        // Declared before the atlases, which are built on raw font pointers, so the fonts outlive
        // them.
        std::vector<platform::FontPtr> fonts;
        std::vector<std::unique_ptr<GlyphAtlas>> atlases;
        std::vector<std::pair<SDL_Texture*, SDL_Rect>> placed;
        std::vector<SDL_Texture*> smallPages;
        for (const int pixels : {14, 15, 16, 60, 200, 330}) {
            fonts.emplace_back(TTF_OpenFont(file.string().c_str(), pixels));
            ASSERT_TRUE(fonts.back()) << TTF_GetError();
            atlases.push_back(std::make_unique<GlyphAtlas>(pages, fonts.back().get(), 2));
            GlyphAtlas& atlas = *atlases.back();
            // Visible ASCII from '!' to '~'; the space, 32, is left out.
            for (uint32_t cp = 33; cp < 127; ++cp) {
                const GlyphAtlas::Glyph& g = atlas.glyph(cp);
                ASSERT_GE(g.page, 0) << pixels << " px, " << static_cast<char>(cp);
                // The index means something only to its own atlas, so pages are compared across
                // atlases by texture pointer.
                SDL_Texture* page = atlas.page(g.page);
                if (pixels < 20) smallPages.push_back(page);
                for (const SDL_Rect& r : {g.fill, g.outline}) {
                    // A rectangle without width takes no room on the page, so there is nothing to
                    // place or compare.
                    if (r.w == 0) continue;
                    const int side = atlas.pageSide(g.page);
                    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= side && r.y + r.h <= side)
                        << pixels << " px, " << static_cast<char>(cp);
                    // The fill is recorded before the outline is checked, so a glyph's own two
                    // rectangles are also tested against each other.
                    for (const auto& [other, rect] : placed)
                        EXPECT_FALSE(other == page && SDL_HasIntersection(&r, &rect))
                            << pixels << " px, " << static_cast<char>(cp);
                    placed.emplace_back(page, r);
                }
            }
        }
        // Three small sizes of a whole alphabet fit on one shared page.
        for (SDL_Texture* p : smallPages)
            EXPECT_EQ(p, smallPages.front());
        atlases.clear();  // their pages go with them
    }
    TTF_Quit();
}

// The outline is the largest brush-weighted alpha around each pixel, on the definition itself.
TEST(GlyphOutline, EachPixelIsTheLargestWeightedAlphaUnderTheBrush) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        platform::FontCache fonts;
        TTF_Font* font = fonts.get("Fonts/CherryBomb-Regular", 30);
        ASSERT_NE(font, nullptr);
        platform::SurfacePtr glyph{TTF_RenderGlyph32_Blended(font, 'W', SDL_Color{255, 255, 255, 255})};
        platform::SurfacePtr dot{SDL_CreateRGBSurfaceWithFormat(0, 5, 5, 32, SDL_PIXELFORMAT_ARGB8888)};
        // White with zero alpha: only the single opaque pixel set next can contribute to an
        // outline.
        SDL_FillRect(dot.get(), nullptr, 0x00ffffff);
        const SDL_Rect middle{2, 2, 1, 1};
        SDL_FillRect(dot.get(), &middle, 0xffffffff);
        // The dot shows the bare brush, while the letter has many neighbouring alphas competing
        // for the largest.
        for (SDL_Surface* shape : {dot.get(), glyph.get()})
            for (int radius : {1, 2, 3, 6, 11}) {
                const platform::SurfacePtr in = platform::asArgb(shape);
                const platform::SurfacePtr out = platform::outlineSurface(shape, radius);
                ASSERT_TRUE(out);
                // The outline gains a border of one radius on each side, so output (x, y) sits
                // over input (x - radius, y - radius). The 5x5 dot at radius 3 gives 11x11.
                ASSERT_EQ(out->w, in->w + 2 * radius);
                ASSERT_EQ(out->h, in->h + 2 * radius);
                // The pitch is in bytes, so the row is found on a byte pointer before the cast to
                // 32-bit pixels.
                const auto at = [](SDL_Surface* s, int x, int y) {
                    return reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s->pixels) +
                                                           y * s->pitch)[x];
                };
                int wrong = 0;
                for (int y = 0; y < out->h; ++y)
                    for (int x = 0; x < out->w; ++x) {
                        float best = 0;
                        for (int dy = -radius; dy <= radius; ++dy)
                            for (int dx = -radius; dx <= radius; ++dx) {
                                const int sx = x - radius + dx, sy = y - radius + dy;
                                // Beyond the input's edge counts as clear.
                                if (sx < 0 || sy < 0 || sx >= in->w || sy >= in->h) continue;
                                // Full weight up to radius - 0.5, falling to zero at radius + 0.5.
                                // At radius 3, a distance of 2 weighs 1, 3 weighs 0.5 and 4 weighs
                                // 0.
                                const float weight =
                                    std::clamp(static_cast<float>(radius) + 0.5f -
                                                   std::hypot(static_cast<float>(dx), static_cast<float>(dy)),
                                               0.0f, 1.0f);
                                best =
                                    std::max(best, static_cast<float>(at(in.get(), sx, sy) >> 24) * weight);
                            }
                        // Alpha is rounded to nearest and the colour stays white: 255 at weight
                        // 0.5 is 127.5, which becomes 128.
                        const Uint32 want = (static_cast<Uint32>(best + 0.5f) << 24) | 0x00ffffffu;
                        // Counted rather than asserted here, so a mismatch gives one message per
                        // shape and radius.
                        wrong += at(out.get(), x, y) != want;
                    }
                EXPECT_EQ(wrong, 0) << shape->w << "x" << shape->h << " radius " << radius;
            }
        // The dot's outline: solid inside the radius, clear beyond it.
        const platform::SurfacePtr disc = platform::outlineSurface(dot.get(), 3);
        const auto alphaAt = [&](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(disc->pixels) +
                                                   y * disc->pitch)[x] >>
                   24;
        };
        // The dot at (2, 2) moves to (5, 5). The pixel at (5, 3) is 2 away, so solid; (1, 5) is 4
        // away, past the 3.5 where the weight reaches zero.
        EXPECT_EQ(alphaAt(5, 5), 255u);
        EXPECT_EQ(alphaAt(5, 3), 255u);
        EXPECT_EQ(alphaAt(1, 5), 0u);
        EXPECT_EQ(alphaAt(1, 1), 0u);
    }
    TTF_Quit();
}
