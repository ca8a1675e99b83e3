#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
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
// least recently drawn first, once they hold more than the byte budget; art that was prepared
// ahead stays packed, so a released texture comes back in a millisecond or two.
class TextureCache {
public:
    static constexpr std::size_t kByteBudget = 16u << 20;
    static constexpr uint64_t kKeepFrames = 240;  // drawn within that many frames (4 s): kept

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
        TexturePtr mirrored[3];  // by SDL_RendererFlip - 1, made at their first draw
        PackedPixels packed;     // the pixels at `scale`, kept to make the texture again
    };

    explicit TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    Sprite& get(const std::string& resourcePath, uint64_t frame = 0);
    // The texture of a rectangle of a picture in memory, made at its first draw (shrunk by
    // the scale as art is, less what the picture was shrunk by when made); released once it
    // has not been drawn for kKeepFrames.
    Sprite& picture(const engine::PictureSprite& picture, engine::PixelRect source, uint64_t frame);
    // The sprite's texture mirrored (`flip`: SDL_FLIP_HORIZONTAL and/or SDL_FLIP_VERTICAL), made
    // once: SDL's software renderer would otherwise make a mirrored copy of it at every draw.
    // Null if the renderer cannot draw into a texture.
    SDL_Texture* mirrored(Sprite& sprite, int flip);
    // A screen whose scale differs by more than a tenth prepares its textures again.
    void setScale(float scale);
    // Prepares every sprite under assets/Sprites ahead of its first draw, and after each
    // change of scale.
    void prepareAll();
    // The sprite can be drawn without waiting: made already, or prepared and waiting.
    bool ready(const std::string& resourcePath);
    // Art about to be drawn for the first time goes to the front of the preparing queue, so
    // the thread makes it while this one makes the first of it (a screen's first frame).
    void hurry(const std::string& resourcePath);
    // Releases textures beyond the byte budget that were not drawn in the last kKeepFrames, or
    // not since frame `drawnSince` (the renderer's say: the art of a screen that closed goes
    // as the next one comes up, rather than 4 s later, on top of the next one's).
    void release(uint64_t frame, uint64_t drawnSince = 0);
    std::size_t bytes() const { return _bytes; }
    std::size_t packedBytes() const { return _packedBytes; }
    // The first frame is up: preparing yields to the frames from now on.
    void background() { _preparer.background(); }
    // Nothing waits to be prepared (tests, benchmarks).
    bool settled() { return _preparer.idle(); }

private:
    void make(Sprite& sprite, const std::string& resourcePath, ArtPreparer::Prepared prepared);
    bool current(float scale) const;
    void remake(Sprite& sprite, const std::string& resourcePath);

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
    std::vector<std::pair<uint64_t, const std::string*>> _idle;
    std::size_t _bytes = 0;
    std::size_t _packedBytes = 0;
    ArtPreparer _preparer;
};

}  // namespace platform
