#pragma once
#include <SDL.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
        TexturePtr texture;    // null when missing
        bool opaque = false;   // no pixel lets anything through: drawn without blending
        bool uniform = false;  // one colour throughout (ARGB): drawn as a filled rectangle
        uint32_t colour = 0;
        std::vector<ArtPart> parts;  // with `split`: how a copy texel for texel may be done
        bool split = false;
        int width = 0, height = 0;
        bool linear = true;      // the filter it is set to now
        float scale = 1;         // the art scale it was made at
        bool requested = false;  // asked again at the current scale
        bool drawn = false;      // asked for by a draw, not only made ahead of one
        uint64_t lastUsed = 0;
        std::size_t bytes = 0;
        TexturePtr mirrored[3];  // by SDL_RendererFlip - 1, made at their first draw
        TexturePtr withAlpha;    // of opaque art kept in the target's format: ARGB, for fades
        // On the software renderer, the texture's own ARGB pixels (a view, never written):
        // what copies resampled or turned in buffers of ours read. Null elsewhere.
        SurfacePtr pixels;
        // The sprite turned as it was drawn last, for as long as it is drawn so (a buffer).
        struct Turned {
            TexturePtr texture;
            SurfacePtr pixels;  // a view of the texture's, written while it is locked
            double angle = 0;
            float centerX = 0, centerY = 0;
            int flip = -1;    // none made yet
            SDL_Rect rect{};  // where it lies from the copy's corner, and its size
        } turned;
        PackedPixels packed;  // the pixels at `scale`, kept to make the texture again
        // Lets the texture and what was made from it go; the packed pixels stay to make it again.
        void dropTexture() {
            turned = {};
            pixels.reset();
            texture.reset();
            for (auto& m : mirrored)
                m.reset();
            withAlpha.reset();
            bytes = 0;
        }
    };

    explicit TextureCache(SDL_Renderer* renderer);
    Sprite& get(const std::string& resourcePath, uint64_t frame = 0);
    // The texture of a rectangle of a picture in memory, made at its first draw (shrunk by
    // the scale as art is, less what the picture was shrunk by when made); released once it
    // has not been drawn for kKeepFrames.
    Sprite& picture(const engine::PictureSprite& picture, engine::PixelRect source, uint64_t frame);
    // The sprite's texture mirrored (`flip`: SDL_FLIP_HORIZONTAL and/or SDL_FLIP_VERTICAL), made
    // once: SDL's software renderer would otherwise make a mirrored copy of it at every draw.
    // Null if the renderer cannot draw into a texture.
    SDL_Texture* mirrored(Sprite& sprite, int flip);
    // The target's pixel format: opaque art is kept in it, so that a copy of it is a plain
    // copy of rows (0: every texture ARGB, as the art is).
    void setOpaqueFormat(Uint32 format) { _opaqueFormat = format; }
    // The sprite's texture as ARGB, as it would be without the target's format: what a blended
    // copy (a fade) of opaque art draws, so that it blends exactly as the art's own pixels do.
    // Made once, at its first such draw; null if the renderer cannot draw into a texture.
    SDL_Texture* withAlpha(Sprite& sprite);
    // A streaming ARGB texture of at least `width` x `height` and a view of its pixels, made
    // again only when it must grow (`bytes` of the cache counts it, when given).
    bool buffer(TexturePtr& texture, SurfacePtr& pixels, int width, int height, std::size_t* bytes = nullptr);
    // A screen whose scale differs by more than a tenth prepares its textures again.
    void setScale(float scale);
    // Screen pixels per art pixel that art is made at (never above 1).
    float scale() const { return _scale; }
    // Prepares every sprite under assets/Sprites ahead of its first draw, and after each
    // change of scale.
    void prepareAll();
    // The sprite's texture is made (or kept packed): drawing it prepares nothing.
    bool made(const std::string& resourcePath) const { return _sprites.contains(resourcePath); }
    // Art about to be drawn for the first time goes to the front of the preparing queue, so
    // the thread makes it while this one makes the first of it (a screen's first frame).
    void hurry(const std::string& resourcePath);
    // Art that shows once what covers it goes: after the hurried art, before the rest.
    void hurryNext(const std::string& resourcePath);
    // Ahead of its first draw, the texture of art the preparing thread has ready: Made when it
    // made one, Waiting when the art is still being prepared, Done
    // when there is nothing to make ahead (made already, or left to its first draw).
    enum class Ahead { Made, Waiting, Done };
    // `showing`: its part is active (only covered for now), so it goes up the preparer's queue.
    Ahead makeAhead(const std::string& resourcePath, uint64_t frame, bool showing);
    // Releases textures beyond the byte budget that were not drawn in the last kKeepFrames, or
    // drawn but not since frame `drawnSince` (the renderer's say: the art of a screen that
    // closed goes as the next one comes up, rather than 4 s later, on top of the next one's;
    // art made ahead and not drawn yet waits for its draw).
    void release(uint64_t frame, uint64_t drawnSince = 0);
    // Lets go of every texture whose art is kept packed (something else has the screen whole
    // for a while): the sprites stay, and restore() makes them again, most recently drawn
    // first. Art made at its first draw, and pictures, are small and stay.
    void releaseAll();
    // Makes again what releaseAll() let go, for about `budget` (one at least); true once all
    // of it is back.
    bool restore(std::chrono::steady_clock::duration budget);
    bool restoring() const { return !_toRestore.empty(); }
    // Hands the preparer the pixels of one texture that release() let go, to be packed (a
    // frame after the release, so the frame that releases does not also copy).
    void handOver(uint64_t frame);
    std::size_t bytes() const { return _bytes; }
    std::size_t packedBytes() const { return _packedBytes; }
    // The first frames are up: preparing yields to the frames from now on.
    void background() { _preparer.background(); }
    // The first frames are up: art a screen holds is prepared beside the frames, the rest after it.
    void shareCores() { _preparer.shareCores(); }
    // Art made ahead of the renderer (DecodedAhead), by resource path.
    void adopt(std::unordered_map<std::string, ArtPreparer::Prepared> prepared,
               std::unordered_map<std::string, SurfacePtr> decoded) {
        _preparer.adopt(std::move(prepared), std::move(decoded));
    }
    // Nothing waits to be prepared (tests, benchmarks).
    bool settled() { return _preparer.idle(); }

private:
    void make(Sprite& sprite, const std::string& resourcePath, ArtPreparer::Prepared prepared);
    bool current(float scale) const;
    void remake(Sprite& sprite, const std::string& resourcePath);

    // A copy of `from` texel for texel, made as a render target of `format`, turned by `flip`.
    TexturePtr copyOf(SDL_Texture* from, Uint32 format, int width, int height, int flip, bool& linear);

    SDL_Renderer* _renderer;
    bool _software = false;
    Uint32 _opaqueFormat = 0;
    float _scale = 1;
    bool _haveScale = false;
    bool _prepareAll = false;
    std::vector<std::string> _all;  // every sprite's resource path, once listed
    std::unordered_map<std::string, Sprite> _sprites;
    std::unordered_set<std::string> _released;    // let go for the budget: left to their next draw
    std::unordered_set<std::string> _aheadAsked;  // moved up the preparer's queue by makeAhead
    struct PictureEntry {
        engine::PixelRect source;
        Sprite sprite;
    };
    std::unordered_map<uint64_t, PictureEntry> _pictures;
    std::vector<std::pair<uint64_t, const std::string*>> _idle;
    std::vector<std::pair<uint64_t, std::string>> _toRestore;  // by last use, the latest last
    // Released textures of art never packed, kept until their pixels are copied for packing.
    struct Leaving {
        std::string path;
        TexturePtr texture;
        SurfacePtr pixels;  // a view of the texture's
        float scale = 1;
        bool opaque = false;
        uint64_t frame = 0;  // when released
    };
    std::vector<Leaving> _leaving;
    std::size_t _bytes = 0;
    std::size_t _packedBytes = 0;
    ArtPreparer _preparer;
};

}  // namespace platform
