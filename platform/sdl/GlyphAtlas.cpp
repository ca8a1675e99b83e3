#include "platform/sdl/GlyphAtlas.hpp"

#include <algorithm>

#include "platform/sdl/OutlineSurface.hpp"

namespace platform {
namespace {
constexpr int kPadding = 1;  // keeps linear filtering from bleeding neighbours in
}  // namespace

GlyphAtlas::GlyphAtlas(GlyphPages& pages, TTF_Font* font, int outlinePixels)
    : _shared(pages),
      _font(font),
      _outline(outlinePixels),
      _lineSkip(TTF_FontLineSkip(font)),
      _height(TTF_FontHeight(font)),
      _brush(outlinePixels) {}

bool GlyphAtlas::place(SDL_Surface* surface, int& page, SDL_Rect& where) {
    SDL_Rect room{};
    auto shared = _shared.place(surface->w + kPadding, surface->h + kPadding, room);
    if (!shared) return false;
    auto it = std::find(_pages.begin(), _pages.end(), shared);
    if (it == _pages.end()) it = _pages.insert(_pages.end(), shared);
    page = static_cast<int>(it - _pages.begin());
    where = SDL_Rect{room.x, room.y, surface->w, surface->h};
    SDL_LockSurface(surface);
    SDL_UpdateTexture(shared->texture.get(), &where, surface->pixels, surface->pitch);
    SDL_UnlockSurface(surface);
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
