#include "platform/sdl/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>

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
      _height(TTF_FontHeight(font)) {
    _glyphs.reserve(128);
    // A label's few glyphs fit the first page; a page's texture is made in full the first time
    // it is written, so a small one costs little in the frame the label first shows.
    const int cell = _height + 2 * _outline + 2 * kPadding;
    while (_nextPageSize < kPageSize && _nextPageSize < 4 * cell)
        _nextPageSize *= 2;
}

bool GlyphAtlas::place(SDL_Surface* surface, int& page, SDL_Rect& where) {
    // Each image goes up with a clear border of its own, so no page is ever cleared whole
    // (a fresh page is undefined memory on some renderers) and filtering finds clear texels
    // on every side.
    const int w = surface->w + 2 * kPadding, h = surface->h + 2 * kPadding;
    if (w > kPageSize || h > kPageSize) return false;
    const int side = _pages.empty() ? 0 : _pageSizes.back();
    if (_pages.empty() || _shelfX + w > side) {
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (_pages.empty() || _shelfY + h > side || w > side) {
        // Each new page twice the last, up to the largest.
        while (_nextPageSize < kPageSize && (_nextPageSize < w || _nextPageSize < h))
            _nextPageSize *= 2;
        TexturePtr t{SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, _nextPageSize,
                                       _nextPageSize)};
        if (!t) return false;
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
        _pages.push_back(std::move(t));
        _pageSizes.push_back(_nextPageSize);
        _nextPageSize = std::min(kPageSize, _nextPageSize * 2);
        _shelfX = _shelfY = _shelfHeight = 0;
    }
    _bordered.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0x00ffffffu);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&_bordered[static_cast<std::size_t>(y + kPadding) * static_cast<std::size_t>(w) + kPadding],
                    static_cast<const unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    static_cast<std::size_t>(surface->w) * 4);
    SDL_UnlockSurface(surface);
    const SDL_Rect area{_shelfX, _shelfY, w, h};
    SDL_UpdateTexture(_pages.back().get(), &area, _bordered.data(), w * 4);
    page = static_cast<int>(_pages.size()) - 1;
    where = SDL_Rect{_shelfX + kPadding, _shelfY + kPadding, surface->w, surface->h};
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(uint32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second;
    Glyph g;
    g.index = codepoint;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphIsProvided32(_font, codepoint) &&
        TTF_GlyphMetrics32(_font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.advance = advance;
        g.offsetX = std::min(0, minx);
        const SDL_Color white{255, 255, 255, 255};
        SurfacePtr fill = asArgb(SurfacePtr{TTF_RenderGlyph32_Blended(_font, codepoint, white)}.get());
        // A space has no width and keeps page -1, but its advance is already set, so the pen still
        // moves.
        if (fill && maxx > minx) {
            SurfacePtr outline = _outline > 0 ? outlineSurface(fill.get(), _outline) : nullptr;
            int outlinePage = -1, fillPage = -1;
            // The outline goes first. If the fill then opens a new page, the outline is placed
            // again to join it, as a Glyph holds a single page number.
            if (outline) place(outline.get(), outlinePage, g.outline);
            if (place(fill.get(), fillPage, g.fill)) g.page = fillPage;
            // Both images of a glyph share a page; the fill can only have landed on a newer one.
            if (outline && outlinePage != fillPage && !place(outline.get(), outlinePage, g.outline))
                g.outline = {};
            // Reached with differing pages when the second attempt failed or opened yet another
            // page: the glyph is then drawn without its outline.
            if (!outline || outlinePage != fillPage) g.outline = {};
        }
    }
    // Glyphs the font lacks are cached as well. The returned reference survives later insertions,
    // since unordered_map does not move its elements.
    return _glyphs.emplace(codepoint, g).first->second;
}

int GlyphAtlas::kerning(uint32_t previous, uint32_t next) const {
    return TTF_GetFontKerningSizeGlyphs32(_font, previous, next);
}

}  // namespace platform
