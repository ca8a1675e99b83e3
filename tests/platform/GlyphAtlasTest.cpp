#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/GlyphAtlas.hpp"
#include "platform/sdl/GlyphPages.hpp"
#include "platform/sdl/SdlHandles.hpp"

using platform::GlyphAtlas;

// Atlases of several sizes pack their glyphs into shared pages: every glyph lies inside its
// page, no two glyphs of any atlas overlap on a page, and small sizes share one page.
TEST(GlyphAtlas, EveryGlyphOfEverySizeHasARectangleOfItsOwnInsideItsPage) {
    ASSERT_EQ(TTF_Init(), 0);
    platform::SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888)};
    platform::RendererPtr renderer{SDL_CreateSoftwareRenderer(target.get())};
    const auto file = engine::Templates::assetPath("Fonts/CherryBomb-Regular", ".otf");
    {
        platform::GlyphPages pages(renderer.get());
        std::vector<platform::FontPtr> fonts;
        std::vector<std::unique_ptr<GlyphAtlas>> atlases;
        std::vector<std::pair<SDL_Texture*, SDL_Rect>> placed;
        std::vector<SDL_Texture*> smallPages;
        for (const int pixels : {14, 15, 16, 60, 200, 330}) {
            fonts.emplace_back(TTF_OpenFont(file.string().c_str(), pixels));
            ASSERT_TRUE(fonts.back()) << TTF_GetError();
            atlases.push_back(std::make_unique<GlyphAtlas>(pages, fonts.back().get(), 2));
            GlyphAtlas& atlas = *atlases.back();
            for (uint32_t cp = 33; cp < 127; ++cp) {
                const GlyphAtlas::Glyph& g = atlas.glyph(cp);
                ASSERT_GE(g.page, 0) << pixels << " px, " << static_cast<char>(cp);
                SDL_Texture* page = atlas.page(g.page);
                if (pixels < 20) smallPages.push_back(page);
                for (const SDL_Rect& r : {g.fill, g.outline}) {
                    if (r.w == 0) continue;
                    const int side = atlas.pageSide(g.page);
                    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= side && r.y + r.h <= side)
                        << pixels << " px, " << static_cast<char>(cp);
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
