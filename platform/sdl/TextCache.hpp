#pragma once
#include <SDL.h>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/ui/TextAlignment.hpp"
#include "platform/sdl/FontCache.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Whole texts rasterised once per distinct string, font, pixel size, outline, wrap width and
// alignment, as white textures tinted when drawn (so colour and alpha animate for free).
// Texts not drawn for a while are let go.
class TextCache {
public:
    struct Rendered {
        TexturePtr fill;
        TexturePtr outline;  // null without an outline; `outlinePixels` larger on every side
        // On the software renderer, views of the textures' own pixels (never written).
        SurfacePtr fillView;
        SurfacePtr outlineView;
        int width = 0;       // of the fill
        int height = 0;
        int outlinePixels = 0;
    };
    struct Request {
        const std::string* text;
        const std::string* font;
        int pixels;
        int outlinePixels;
        int wrapPixels;  // 0: lines break only at '\n'
        engine::TextAlignment alignment;
    };

    TextCache(SDL_Renderer* renderer, FontCache& fonts);
    // Null when the font is missing or the text is empty.
    const Rendered* get(const Request& request, uint64_t frame);
    // Frees what was not drawn in the last `frames` frames.
    void forgetUnusedSince(uint64_t frame, uint64_t frames);
    std::size_t size() const { return _entries.size(); }

private:
    struct Entry {
        std::string text;
        std::string font;
        int pixels = 0;
        int outlinePixels = 0;
        int wrapPixels = 0;
        engine::TextAlignment alignment = engine::TextAlignment::Center;
        uint64_t lastUsed = 0;
        Rendered rendered;
        bool matches(const Request& r) const {
            return pixels == r.pixels && outlinePixels == r.outlinePixels && wrapPixels == r.wrapPixels &&
                   alignment == r.alignment && text == *r.text && font == *r.font;
        }
    };
    bool rasterise(const Request& request, Rendered& out);

    SDL_Renderer* _renderer;
    bool _software;
    FontCache& _fonts;
    std::unordered_map<uint64_t, Entry> _entries;
};

}  // namespace platform
