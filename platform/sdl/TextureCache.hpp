#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/PictureSprite.hpp"
#include "platform/sdl/ArtPreparer.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Sprite textures by resource path ("Sprites/UI/Logo" → assets/Sprites/UI/Logo.png), loaded
// once per renderer at about the size they are drawn: art larger than the screen shows it is
// shrunk by `scale` (screen pixels per art pixel). A missing file is one log line and draws
// nothing. With `prepareAll`, every sprite of the assets is prepared at the screen's scale on
// a thread of its own, ahead of its first draw, and again after a change of scale, while the
// textures at the old scale go on being drawn. Textures not drawn for a while are released,
// least recently drawn first, once they hold more than the byte budget.
class TextureCache {
public:
    static constexpr std::size_t kByteBudget = 48u << 20;
    static constexpr uint64_t kKeepFrames = 600;  // drawn within that many frames: kept

    struct Sprite {
        TexturePtr texture;   // null when missing
        bool opaque = false;  // no pixel lets anything through: drawn without blending
        bool uniform = false;  // one colour throughout (ARGB): drawn as a filled rectangle
        uint32_t colour = 0;
        int width = 0, height = 0;
        bool linear = true;  // the filter it is set to now
        float scale = 1;     // the art scale it was made at
        bool requested = false;  // asked again at the current scale
        uint64_t lastUsed = 0;
        std::size_t bytes = 0;
    };

    explicit TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    Sprite& get(const std::string& resourcePath, uint64_t frame = 0);
    // The texture of a rectangle of a picture in memory, made at its first draw (shrunk by
    // the scale as art is, less what the picture was shrunk by when made); released once it
    // has not been drawn for kKeepFrames.
    Sprite& picture(const engine::PictureSprite& picture, engine::PixelRect source, uint64_t frame);
    // A screen whose scale differs by more than a tenth prepares its textures again.
    void setScale(float scale);
    // Prepares every sprite under assets/Sprites ahead of its first draw, and after each
    // change of scale.
    void prepareAll();
    // Releases textures beyond the byte budget that were not drawn in the last kKeepFrames.
    void release(uint64_t frame);
    std::size_t bytes() const { return _bytes; }
    // Nothing waits to be prepared (tests, benchmarks).
    bool settled() { return _preparer.idle(); }

private:
    void make(Sprite& sprite, const std::string& resourcePath, ArtPreparer::Prepared prepared);
    bool current(float scale) const;

    SDL_Renderer* _renderer;
    float _scale = 1;
    bool _haveScale = false;
    bool _prepareAll = false;
    std::vector<std::string> _all;  // every sprite's resource path, once listed
    std::unordered_map<std::string, Sprite> _sprites;
    struct PictureEntry {
        engine::PixelRect source;
        Sprite sprite;
    };
    std::unordered_map<uint64_t, PictureEntry> _pictures;
    std::size_t _bytes = 0;
    ArtPreparer _preparer;
};

}  // namespace platform
