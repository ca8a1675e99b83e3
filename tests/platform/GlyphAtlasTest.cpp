#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <vector>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/GlyphAtlas.hpp"
#include "platform/sdl/SdlHandles.hpp"

using platform::GlyphAtlas;

// Glyphs are packed into pages that start small and grow: every glyph lies inside its page and
// no two on a page overlap, whatever the size of the font.
TEST(GlyphAtlas, EveryGlyphHasARectangleOfItsOwnInsideItsPage) {
    ASSERT_EQ(TTF_Init(), 0);
    platform::SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888)};
    platform::RendererPtr renderer{SDL_CreateSoftwareRenderer(target.get())};
    const auto file = engine::Templates::assetPath("Fonts/CherryBomb-Regular", ".otf");
    for (const int pixels : {14, 60, 200}) {
        platform::FontPtr font{TTF_OpenFont(file.string().c_str(), pixels)};
        ASSERT_TRUE(font) << TTF_GetError();
        GlyphAtlas atlas(renderer.get(), font.get(), 2);
        std::vector<std::pair<int, SDL_Rect>> placed;
        for (uint32_t cp = 33; cp < 127; ++cp) {
            const GlyphAtlas::Glyph& g = atlas.glyph(cp);
            ASSERT_GE(g.page, 0) << pixels << " px, " << static_cast<char>(cp);
            for (const SDL_Rect& r : {g.fill, g.outline}) {
                if (r.w == 0) continue;
                const int side = atlas.pageSide(g.page);
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= side && r.y + r.h <= side)
                    << pixels << " px, " << static_cast<char>(cp);
                for (const auto& [page, other] : placed)
                    EXPECT_FALSE(page == g.page && SDL_HasIntersection(&r, &other))
                        << pixels << " px, " << static_cast<char>(cp);
                placed.emplace_back(g.page, r);
            }
        }
        for (int p = 1; p < atlas.pageCount(); ++p)
            EXPECT_GE(atlas.pageSide(p), atlas.pageSide(p - 1));
                // A small font starts on a small page.
        if (pixels == 14) {
            EXPECT_LE(atlas.pageSide(0), 256);
        }
    }
    TTF_Quit();
}
