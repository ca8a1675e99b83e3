#include "platform/sdl/GlyphAtlas.hpp"

#include <algorithm>

#include "platform/sdl/OutlineSurface.hpp"

namespace platform {
namespace {
constexpr int kPadding = 1;  // keeps linear filtering from bleeding neighbours in
}  // namespace

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, TTF_Font* font, int outlinePixels)
    : _renderer(renderer),
      _font(font),
      _outline(outlinePixels),
      _lineSkip(TTF_FontLineSkip(font)),
      _height(TTF_FontHeight(font)),
      _brush(outlinePixels) {}

bool GlyphAtlas::place(SDL_Surface* surface, int& page, SDL_Rect& where) {
    const int w = surface->w + kPadding, h = surface->h + kPadding;
    if (w > kPageSize || h > kPageSize) return false;
    if (_pages.empty() || _shelfX + w > kPageSize) {
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (_pages.empty() || _shelfY + h > kPageSize) {
        TexturePtr t{SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       kPageSize, kPageSize)};
        if (!t) return false;
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
        // A fresh page is undefined memory on some renderers: clear it once.
        std::vector<Uint32> clear(static_cast<std::size_t>(kPageSize) * kPageSize, 0x00ffffffu);
        SDL_UpdateTexture(t.get(), nullptr, clear.data(), kPageSize * 4);
        _pages.push_back(std::move(t));
        _shelfX = _shelfY = _shelfHeight = 0;
    }
    page = static_cast<int>(_pages.size()) - 1;
    where = SDL_Rect{_shelfX, _shelfY, surface->w, surface->h};
    SDL_LockSurface(surface);
    SDL_UpdateTexture(_pages.back().get(), &where, surface->pixels, surface->pitch);
    SDL_UnlockSurface(surface);
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(uint32_t codepoint) {
    if (codepoint < kDirect) {
        if (_haveDirect[codepoint]) return _direct[codepoint];
    } else if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) {
        return it->second;
    }
    Glyph g;
    g.index = codepoint;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphIsProvided32(_font, codepoint) &&
        TTF_GlyphMetrics32(_font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.advance = advance;
        g.offsetX = std::min(0, minx);
        const SDL_Color white{255, 255, 255, 255};
        SurfacePtr fill = asArgb(SurfacePtr{TTF_RenderGlyph32_Blended(_font, codepoint, white)}.get());
        if (fill && maxx > minx) {
            SurfacePtr outline = _outline > 0 ? outlineSurface(fill.get(), _brush) : nullptr;
            int outlinePage = -1, fillPage = -1;
            if (outline) place(outline.get(), outlinePage, g.outline);
            if (place(fill.get(), fillPage, g.fill)) g.page = fillPage;
            // Both images of a glyph share a page; the fill can only have landed on a newer one.
            if (outline && outlinePage != fillPage && !place(outline.get(), outlinePage, g.outline))
                g.outline = {};
            if (!outline || outlinePage != fillPage) g.outline = {};
        }
    }
    if (codepoint < kDirect) {
        _haveDirect[codepoint] = true;
        return _direct[codepoint] = g;
    }
    return _glyphs.emplace(codepoint, g).first->second;
}

int GlyphAtlas::kerning(uint32_t previous, uint32_t next) const {
    return TTF_GetFontKerningSizeGlyphs32(_font, previous, next);
}

}  // namespace platform
