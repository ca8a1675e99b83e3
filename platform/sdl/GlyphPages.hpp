#pragma once
#include <SDL.h>
#include <memory>

#include "platform/sdl/BlitViews.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// The texture pages the glyph atlases of every font and size share, packed in shelves: a text
// that changes size as it moves (a pop, a count) adds a few glyphs at each size, not a page.
// A page lives as long as an atlas with glyphs on it (or while it is the one being filled).
class GlyphPages {
public:
    static constexpr int kPageSide = 512;
    static constexpr int kLargestPage = 2048;
    struct Page {
        TexturePtr texture;
        SurfacePtr pixels;  // on the software renderer, a view of the texture's own (never written)
        BlitViews views;    // of `pixels`, that glyphs are copied from in the tint of their pass
        int side = 0;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };

    explicit GlyphPages(SDL_Renderer* renderer);
    // Room for a `w` x `h` image: its rectangle and the page it is on; null when it cannot be
    // made. A glyph too big to share a page gets one of its own.
    std::shared_ptr<Page> place(int w, int h, SDL_Rect& where);

private:
    std::shared_ptr<Page> makePage(int side);
    SDL_Renderer* _renderer;
    bool _software;
    std::shared_ptr<Page> _filling;
};

}  // namespace platform
