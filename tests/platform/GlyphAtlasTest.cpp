#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

#include "platform/sdl/FontCache.hpp"
#include "platform/sdl/GlyphAtlas.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace {
// Whether two rectangles, each grown by `border`, overlap.
bool overlap(const SDL_Rect& a, const SDL_Rect& b, int border) {
    return a.x - border < b.x + b.w + border && b.x - border < a.x + a.w + border &&
           a.y - border < b.y + b.h + border && b.y - border < a.y + a.h + border;
}
}  // namespace

// Every printable glyph of a small and of a large outlined font finds a place: a small size
// gets a small page, glyphs that do not fit go on a new one, and no two images (nor their
// clear borders) share texels.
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
        int previousPage = 0;
        for (const auto& c : cases) {
            TTF_Font* font = fonts.get("Fonts/CherryBomb-Regular", c.pixels);
            ASSERT_NE(font, nullptr);
            platform::GlyphAtlas atlas(renderer.get(), font, c.outline);
            EXPECT_GE(atlas.pageSize(), previousPage) << c.pixels;
            previousPage = atlas.pageSize();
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
                    EXPECT_TRUE(r.x >= 1 && r.y >= 1 && r.x + r.w + 1 <= atlas.pageSize() &&
                                r.y + r.h + 1 <= atlas.pageSize())
                        << c.pixels << " '" << static_cast<char>(cp) << "'";
                    for (const Image& other : placed)
                        EXPECT_FALSE(other.page == g.page && overlap(r, other.rect, 1))
                            << c.pixels << " '" << static_cast<char>(cp) << "'";
                    placed.push_back({g.page, r});
                }
            }
            if (c.pixels == 100) {
                EXPECT_GT(atlas.pageCount(), 1);  // a large size fills more than one
            }
            EXPECT_LT(atlas.pageSize() * atlas.pageSize(), 1024 * 1024 + 1);
            if (c.pixels == 14) {
                EXPECT_LT(atlas.pageSize(), 1024);
            }
        }
    }
    TTF_Quit();
}
