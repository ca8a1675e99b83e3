#include "platform/sdl/GlyphPages.hpp"

#include <algorithm>
#include <vector>

#include "platform/sdl/ReadableTexture.hpp"

namespace platform {

GlyphPages::GlyphPages(SDL_Renderer* renderer)
    : _renderer(renderer), _software(isSoftwareRenderer(renderer)) {}

std::shared_ptr<GlyphPages::Page> GlyphPages::makePage(int side) {
    auto page = std::make_shared<Page>();
    // Readable where textures are memory: glyphs drawn at a fractional size are resampled
    // from the page into a buffer kept, not into a surface SDL makes for each glyph.
    if (!_software || !readableTexture(_renderer, side, side, page->texture, page->pixels))
        page->texture.reset(
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side));
    if (!page->texture) return nullptr;
    page->side = side;
    SDL_SetTextureBlendMode(page->texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page->texture.get(), SDL_ScaleModeLinear);
    // A fresh page is undefined memory on some renderers: clear it once, a row at a time.
    std::vector<Uint32> clear(static_cast<std::size_t>(side), 0x00ffffffu);
    for (int y = 0; y < side; ++y) {
        const SDL_Rect row{0, y, side, 1};
        SDL_UpdateTexture(page->texture.get(), &row, clear.data(), side * 4);
    }
    return page;
}

std::shared_ptr<GlyphPages::Page> GlyphPages::place(int w, int h, SDL_Rect& where) {
    if (w > kLargestPage || h > kLargestPage || w <= 0 || h <= 0) return nullptr;
    if (w > kPageSide / 2 || h > kPageSide / 2) {
        int side = kPageSide;
        while (side < std::max(w, h))
            side *= 2;
        auto own = makePage(side);
        if (own) where = SDL_Rect{0, 0, w, h};
        return own;
    }
    if (_filling && _filling->shelfX + w > _filling->side) {
        _filling->shelfX = 0;
        _filling->shelfY += _filling->shelfHeight;
        _filling->shelfHeight = 0;
    }
    if (!_filling || _filling->shelfY + h > _filling->side) {
        _filling = makePage(kPageSide);
        if (!_filling) return nullptr;
    }
    Page& p = *_filling;
    where = SDL_Rect{p.shelfX, p.shelfY, w, h};
    p.shelfX += w;
    p.shelfHeight = std::max(p.shelfHeight, h);
    return _filling;
}

}  // namespace platform
