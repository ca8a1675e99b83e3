#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/sdl/GlyphPages.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// The glyphs of one font at one pixel size (and outline width), rasterised through SDL_ttf on
// first use into texture pages shared with the other atlases (GlyphPages): what a TextLabel
// draws from, one quad per glyph, so a changing score rasterises nothing new. Glyph images are
// white; colour comes from the vertices. Pages are numbered per atlas.
class GlyphAtlas {
public:
    struct Glyph {
        int page = -1;  // -1: nothing to draw (a space, or a glyph the font lacks)
        SDL_Rect fill{};
        SDL_Rect outline{};  // `outlinePixels` larger on every side; empty without an outline
        int offsetX = 0;     // where the image starts relative to the pen
        int advance = 0;
        uint32_t index = 0;  // the codepoint, for kerning
    };

    GlyphAtlas(GlyphPages& pages, TTF_Font* font, int outlinePixels);
    const Glyph& glyph(uint32_t codepoint);
    int kerning(uint32_t previous, uint32_t next) const;
    SDL_Texture* page(int index) const { return _pages[static_cast<std::size_t>(index)]->texture.get(); }
    int pageCount() const { return static_cast<int>(_pages.size()); }
    int pageSide(int index) const { return _pages[static_cast<std::size_t>(index)]->side; }
    // The page's pixels on the software renderer (null elsewhere), and views of them to copy from.
    SDL_Surface* pagePixels(int index) const { return _pages[static_cast<std::size_t>(index)]->pixels.get(); }
    BlitViews& pageViews(int index) const { return _pages[static_cast<std::size_t>(index)]->views; }
    int lineSkip() const { return _lineSkip; }
    int height() const { return _height; }
    int outlinePixels() const { return _outline; }
    TTF_Font* font() const { return _font; }
    uint64_t lastUsed = 0;

private:
    bool place(SDL_Surface* surface, int& page, SDL_Rect& where);
    GlyphPages& _shared;
    TTF_Font* _font;
    int _outline;
    int _lineSkip;
    int _height;
    std::vector<std::shared_ptr<GlyphPages::Page>> _pages;  // the shared pages its glyphs are on
    OutlineBrush _brush;
    // Latin-1 in place (a score's new digit adds no node), the rest by codepoint.
    static constexpr uint32_t kDirect = 256;
    std::array<Glyph, kDirect> _direct{};
    std::array<bool, kDirect> _haveDirect{};
    std::unordered_map<uint32_t, Glyph> _glyphs;
};

}  // namespace platform
