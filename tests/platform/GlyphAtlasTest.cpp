#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/FontCache.hpp"
#include "platform/sdl/GlyphAtlas.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace {
// Whether two rectangles, each grown by `border`, overlap.
bool overlap(const SDL_Rect& a, const SDL_Rect& b, int border) {
    return a.x - border < b.x + b.w + border && b.x - border < a.x + a.w + border &&
           a.y - border < b.y + b.h + border && b.y - border < a.y + a.h + border;
}
}  // namespace

// Every printable glyph of a small and of a large outlined font finds a place: the first page
// is small (a larger size, a larger page), glyphs that do not fit go on a new one twice its
// size, and no two images (nor their clear borders) share texels.
TEST(GlyphAtlas, EveryGlyphHasItsOwnPlaceWithABorderOnPagesSizedToTheFont) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(TTF_Init(), 0);
    {
        platform::SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32)};
        platform::RendererPtr renderer{SDL_CreateSoftwareRenderer(target.get())};
        platform::FontCache fonts;
        const struct {
            int pixels, outline;
        } cases[] = {{14, 0}, {40, 3}, {100, 4}};
        int previousPage = 0;  // the first page's side at the size before
        for (const auto& c : cases) {
            TTF_Font* font = fonts.get("Fonts/CherryBomb-Regular", c.pixels);
            ASSERT_NE(font, nullptr);
            platform::GlyphAtlas atlas(renderer.get(), font, c.outline);
            struct Image {
                int page;
                SDL_Rect rect;
            };
            std::vector<Image> placed;
            for (uint32_t cp = 33; cp < 127; ++cp) {
                const auto g = atlas.glyph(cp);
                ASSERT_GE(g.page, 0) << c.pixels << " '" << static_cast<char>(cp) << "'";
                if (c.outline > 0) {
                    EXPECT_GT(g.outline.w, g.fill.w) << c.pixels;
                }
                for (const SDL_Rect& r : {g.fill, g.outline}) {
                    if (r.w == 0) continue;
                    const int side = atlas.pageSize(g.page);
                    EXPECT_TRUE(r.x >= 1 && r.y >= 1 && r.x + r.w + 1 <= side && r.y + r.h + 1 <= side)
                        << c.pixels << " '" << static_cast<char>(cp) << "'";
                    for (const Image& other : placed)
                        EXPECT_FALSE(other.page == g.page && overlap(r, other.rect, 1))
                            << c.pixels << " '" << static_cast<char>(cp) << "'";
                    placed.push_back({g.page, r});
                }
            }
            EXPECT_GT(atlas.pageCount(), 1) << c.pixels;  // the first page holds a label's few glyphs
            EXPECT_GE(atlas.pageSize(0), previousPage) << c.pixels;
            EXPECT_LT(atlas.pageSize(0), 1024) << c.pixels;
            previousPage = atlas.pageSize(0);
            for (int page = 1; page < atlas.pageCount(); ++page)
                EXPECT_EQ(atlas.pageSize(page), std::min(1024, 2 * atlas.pageSize(page - 1))) << c.pixels;
        }
    }
    TTF_Quit();
}

// The outline is the largest alpha under a round brush whose rim is soft: checked against that
// definition pixel by pixel, for a dot (a disc comes out) and a real glyph, at a few widths.
TEST(GlyphOutline, EachPixelIsTheLargestWeightedAlphaUnderTheBrush) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        platform::FontCache fonts;
        TTF_Font* font = fonts.get("Fonts/CherryBomb-Regular", 30);
        ASSERT_NE(font, nullptr);
        platform::SurfacePtr glyph{TTF_RenderGlyph32_Blended(font, 'W', SDL_Color{255, 255, 255, 255})};
        platform::SurfacePtr dot{SDL_CreateRGBSurfaceWithFormat(0, 5, 5, 32, SDL_PIXELFORMAT_ARGB8888)};
        SDL_FillRect(dot.get(), nullptr, 0x00ffffff);
        const SDL_Rect middle{2, 2, 1, 1};
        SDL_FillRect(dot.get(), &middle, 0xffffffff);
        for (SDL_Surface* shape : {dot.get(), glyph.get()})
            for (int radius : {1, 3, 6}) {
                const platform::SurfacePtr in = platform::asArgb(shape);
                const platform::SurfacePtr out = platform::outlineSurface(shape, radius);
                ASSERT_TRUE(out);
                ASSERT_EQ(out->w, in->w + 2 * radius);
                ASSERT_EQ(out->h, in->h + 2 * radius);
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
                                if (sx < 0 || sy < 0 || sx >= in->w || sy >= in->h) continue;
                                const float weight = std::clamp(
                                    static_cast<float>(radius) + 0.5f -
                                        std::hypot(static_cast<float>(dx), static_cast<float>(dy)),
                                    0.0f, 1.0f);
                                best = std::max(best, static_cast<float>(at(in.get(), sx, sy) >> 24) * weight);
                            }
                        const Uint32 want = (static_cast<Uint32>(best + 0.5f) << 24) | 0x00ffffffu;
                        wrong += at(out.get(), x, y) != want;
                    }
                EXPECT_EQ(wrong, 0) << shape->w << "x" << shape->h << " radius " << radius;
            }
        // The dot's outline: solid inside the radius, clear beyond it.
        const platform::SurfacePtr disc = platform::outlineSurface(dot.get(), 3);
        const auto alphaAt = [&](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(disc->pixels) +
                                                   y * disc->pitch)[x] >> 24;
        };
        EXPECT_EQ(alphaAt(5, 5), 255u);
        EXPECT_EQ(alphaAt(5, 3), 255u);
        EXPECT_EQ(alphaAt(1, 5), 0u);
        EXPECT_EQ(alphaAt(1, 1), 0u);
    }
    TTF_Quit();
}
