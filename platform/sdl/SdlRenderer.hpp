#pragma once
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/sdl/FontCache.hpp"
#include "platform/sdl/GlyphAtlas.hpp"
#include "platform/sdl/TextCache.hpp"
#include "platform/sdl/TextureCache.hpp"

namespace platform {

// Draws a DrawList with an SDL_Renderer: the window's accelerated one, or a software one on a
// surface for headless screenshots, so both give the same picture. Textures load once per path,
// texts rasterise once per distinct string and size, labels draw from glyph atlases; a steady
// frame allocates nothing and reads no file.
class SdlRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void draw(const engine::DrawList& list);
    // Prepares every sprite of the assets on a thread ahead of its first draw (a window does).
    // `scale`: screen pixels per art pixel, when known before the first draw.
    void prepareAllArt(float scale = 0) {
        if (scale > 0) _textures.setScale(scale);
        _textures.prepareAll();
    }
    TextureCache& textures() { return _textures; }
    SDL_Renderer* renderer() const { return _renderer; }

    // Reads the frame drawn last (before it is presented) and writes it as a PNG.
    static engine::Result<void> savePng(SDL_Renderer* renderer, int width, int height,
                                        const std::string& file);

private:
    void drawSprite(const engine::DrawItem& item);
    void drawSliced(SDL_Texture* t, int width, int height, const SDL_FRect& dst, const engine::DrawItem& item);
    void drawText(const engine::DrawItem& item);
    // The largest pixel size, at most `pixels`, at which the wrapped text stays inside a box
    // `boxHeight` pixels high (a single line always fits). Worked out once per text and size.
    int fittedTextPixels(const engine::Text& text, int pixels, float outlineRatio, int wrap, int boxHeight);
    // `fitted`: already shrunk once, draw as it is.
    void drawLabel(const engine::DrawItem& item, bool fitted = false);
    GlyphAtlas* atlas(const std::string& font, int pixels, int outlinePixels);

    struct TtfLibrary {
        TtfLibrary();
        ~TtfLibrary();
    };
    TtfLibrary _ttf;  // first in, last out: every font closes before the library does
    SDL_Renderer* _renderer;
    FontCache _fonts;
    TextureCache _textures;
    TextCache _texts;
    struct AtlasEntry {
        std::string font;
        int pixels;
        int outlinePixels;
        std::unique_ptr<GlyphAtlas> atlas;
    };
    std::vector<AtlasEntry> _atlases;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<float> _lineWidths;
    std::unordered_map<uint64_t, int> _fits;
    uint64_t _frame = 0;
    bool _software = false;
};

}  // namespace platform
