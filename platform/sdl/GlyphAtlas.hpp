#pragma once
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// The glyphs of one font at one pixel size (and outline width), rasterised through SDL_ttf on
// first use into shared texture pages: what a TextLabel draws from, one quad per glyph, so a
// changing score rasterises nothing new. Glyph images are white; colour comes from the vertices.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;  // the largest page
    struct Glyph {
        int page = -1;  // -1: nothing to draw (a space, or a glyph the font lacks)
        SDL_Rect fill{};
        SDL_Rect outline{};  // `outlinePixels` larger on every side; empty without an outline
        int offsetX = 0;     // where the image starts relative to the pen
        int advance = 0;
        uint32_t index = 0;  // the codepoint, for kerning
    };

    GlyphAtlas(SDL_Renderer* renderer, TTF_Font* font, int outlinePixels);
    const Glyph& glyph(uint32_t codepoint);
    int kerning(uint32_t previous, uint32_t next) const;
    SDL_Texture* page(int index) const { return _pages[static_cast<std::size_t>(index)].get(); }
    int pageCount() const { return static_cast<int>(_pages.size()); }
    int lineSkip() const { return _lineSkip; }
    int height() const { return _height; }
    int outlinePixels() const { return _outline; }
    // The side of a page, in texels.
    int pageSize(int index) const { return _pageSizes[static_cast<std::size_t>(index)]; }
    uint64_t lastUsed = 0;

private:
    bool place(SDL_Surface* surface, int& page, SDL_Rect& where);
    SDL_Renderer* _renderer;
    TTF_Font* _font;
    int _outline;
    int _lineSkip;
    int _height;
    std::vector<TexturePtr> _pages;
    std::vector<int> _pageSizes;
    int _nextPageSize = 64;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::vector<Uint32> _bordered;  // the image being placed, with its border
    std::unordered_map<uint32_t, Glyph> _glyphs;
};

}  // namespace platform
