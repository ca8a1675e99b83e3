#pragma once
#include <SDL.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/sdl/BlitViews.hpp"
#include "platform/sdl/FontCache.hpp"
#include "platform/sdl/GlyphAtlas.hpp"
#include "platform/sdl/PixelBox.hpp"
#include "platform/sdl/TextCache.hpp"
#include "platform/sdl/TextureCache.hpp"

namespace engine {
class Scene;
}

namespace platform {

// Draws a DrawList with an SDL_Renderer: the window's accelerated one, or a software one on a
// surface for headless screenshots, so both give the same picture. Textures load once per path,
// texts rasterise once per distinct string and size, labels draw from glyph atlases; a steady
// frame allocates nothing and reads no file. drawChanges redraws only where the picture differs
// from the one it drew last, for a target that keeps its pixels (the software renderer's
// window surface): a screen that stands still then costs next to nothing.
class SdlRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void draw(const engine::DrawList& list);
    // While art is being prepared: what this list would show goes to the front of the queue,
    // and what its top picture covers (and shows once it goes) next.
    void hurryArt(const engine::DrawList& list);
    // Draws over the picture drawn last only where this one differs; the rectangles it redrew
    // (none when nothing changed; they may overlap), valid until the next draw. The first
    // call, and the first after draw or forgetPicture, redraws everything.
    std::span<const SDL_Rect> drawChanges(const engine::DrawList& list);
    // The target no longer holds the picture drawn last (a new window surface, say).
    void forgetPicture() { _forgetPicture = true; }
    // Prepares every sprite of the assets on a thread ahead of its first draw (a window does).
    // `scale`: screen pixels per art pixel, when known before the first draw.
    void prepareAllArt(float scale = 0) {
        if (scale > 0) _textures.setScale(scale);
        _textures.prepareAll();
    }
    // After a frame is up: makes the textures of art the scene holds but has not drawn yet (a
    // screen built hidden, about to show) from what the preparing thread has ready, for about
    // `budget` at most, so their first frame only draws them.
    void makeAhead(const engine::Scene& scene, std::chrono::steady_clock::duration budget);
    TextureCache& textures() { return _textures; }
    // The pixel format of the target (a window's surface finds its own): opaque art is kept in
    // it. Before the first draw.
    void setTargetFormat(Uint32 format) {
        if (_shortcuts) _textures.setOpaqueFormat(format);
    }
    // The surface a software renderer draws on, when not a window's (found at each draw).
    void setTarget(SDL_Surface* target) {
        _target = target;
        setTargetFormat(target->format->format);
    }
    // Off: every copy is SDL's own call, as it stands (the pictures are the same either way;
    // tests compare them). Before the first draw.
    void setShortcuts(bool on) {
        _shortcuts = on;
        if (!on) _textures.setOpaqueFormat(0);
    }
    SDL_Renderer* renderer() const { return _renderer; }

    // Reads the frame drawn last (before it is presented) and writes it as a PNG.
    static engine::Result<void> savePng(SDL_Renderer* renderer, int width, int height,
                                        const std::string& file);

private:
    // What an item draws, worked out without drawing it: a digest of every drawing call, the
    // pixels they may touch, and whether any of them (a resampled copy, a turned one) would
    // come out different when cut off by a clip, so it must be redrawn whole or not at all.
    struct Op {
        uint64_t hash = 0;
        PixelBox bounds;
        bool whole = false;
    };
    static SDL_Rect viewportOf(const engine::DrawList& list);
    std::size_t hiddenBelow(const engine::DrawList& list, const SDL_Rect& viewport);
    // Item i is not drawn: under the full picture from `first` on, and not shown in the bars.
    bool hidden(const engine::DrawList& list, std::size_t i, std::size_t first, bool windowFilled);
    // The bars, the background and the items from `first` on; `area`: only there.
    void paint(const engine::DrawList& list, std::size_t first, const SDL_Rect& viewport,
               const SDL_Rect* area);
    void tidy();
    // The pixels the item, drawn, covers with opaque ones: false if it may let any through.
    bool coverOf(const engine::DrawItem& item, PixelBox& box);
    static constexpr std::size_t kMostCovers = 48;
    static constexpr std::size_t kMostFillCovers = 8;
    // The item's opaque pixels as covers of what lies beneath (opaque art, opaque parts).
    void addCovers(const engine::DrawItem& item, std::size_t i, const PixelBox& clip);
    // Adds to _pieces what of `box` no cover of an item above the one being drawn covers;
    // false when that takes too many pieces or steps.
    bool visible(const PixelBox& box, std::size_t from, int& budget);
    static constexpr std::size_t kMostPieces = 64;
    // A copy texel for texel of `src`, only where nothing opaque drawn later covers it;
    // `rows`: the pixels written straight into the target when it can be, opaque ones copied,
    // or with `blend` blended.
    void copyUnhidden(const TextureCache::Sprite* sprite, SDL_Texture* t, const SDL_Rect& src,
                      const SDL_FRect& dst, bool rows, bool blend = false, uint8_t fade = 255);
    // Adds a changed rectangle to the areas to redraw this frame.
    void addArea(PixelBox box);
    static constexpr std::size_t kMostAreas = 6;
    void drawItem(const engine::DrawItem& item);
    // Every drawing call goes through these; while measuring they only describe it in `_op`.
    void setTint(SDL_Texture* t, engine::Color c);
    void setBlend(SDL_Texture* t, SDL_BlendMode mode);
    void fill(const SDL_FRect& r, SDL_Color c);
    void copyRect(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst);
    // Copies into `dst`, turned by `angle` about the screen point `pivot`.
    void copyTurned(SDL_Texture* t, const SDL_FRect& dst, float angle, engine::Vec2 pivot,
                    SDL_RendererFlip flip = SDL_FLIP_NONE);
    // The copy done as SDL's software renderer does it, resampled (from `_source`) or turned
    // (`_readable`) in a buffer kept instead of one made at each draw; false when it is not one
    // it can do so (SDL does it).
    bool stretched(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst);
    bool turned(SDL_Texture* t, const SDL_FRect& dst, float angle, SDL_FPoint center, SDL_RendererFlip flip);
    // Pixels of the buffer: a copy that would grow it beyond is SDL's; one beyond kKeptStretched
    // goes when no copy has used it for kStretchedKeepFrames.
    static constexpr int kMostStretched = 640 * 640;
    static constexpr int kKeptStretched = 256 * 256;
    static constexpr uint64_t kStretchedKeepFrames = 300;
    // Whether `buffer` grown to hold width x height stays within kMostStretched.
    static bool fitsBuffer(const SurfacePtr& buffer, int width, int height);
    // `src` of `from` resampled as SDL's copy does into the kept buffer, at width x height (in
    // its top left corner); false when it cannot be.
    bool resampled(SDL_Surface* from, const SDL_Rect& src, int width, int height);
    // The surface the software renderer draws on (null when there is none to be had).
    SDL_Surface* targetSurface() const;
    // `src` of `pixels` (the texture `t`'s own, or a buffer drawn for it) blitted into the target
    // as the software renderer copies `t` texel for texel, from the view of the copy's tint and
    // blending: once what was queued before is drawn. False when it cannot be (SDL copies it).
    bool blitted(BlitViews& views, SDL_Surface* pixels, SDL_Texture* t, const SDL_Rect& src,
                 const SDL_Rect& dst);
    // A copy texel for texel of split art, part by part; `plain`: neither tinted nor faded.
    void drawParts(const TextureCache::Sprite& sprite, const SDL_FRect& dst, bool plain);
    // A part written straight into the target's pixels, copied (opaque) or blended, faded by
    // `fade` (an XRGB target only); false when it cannot be.
    bool copiedRows(const SDL_Surface* from, const SDL_Rect& src, const SDL_FRect& dst, bool blend,
                    uint8_t fade = 255);
    // The alpha a copy of the texture blends with when one of our loops gives SDL's pixels for
    // it (untinted, blended); -1 when SDL's blit must do it.
    int loopFade(SDL_Texture* t) const;
    void geometry(SDL_Texture* t);  // of _vertices and _indices
    void drawSprite(const engine::DrawItem& item);
    void drawSliced(SDL_Texture* t, int width, int height, const SDL_FRect& dst,
                    const engine::DrawItem& item);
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
    GlyphPages _glyphPages;  // before the atlases, which hold its pages
    std::vector<AtlasEntry> _atlases;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<float> _lineWidths;
    std::unordered_map<uint64_t, int> _fits;
    uint64_t _frame = 0;
    std::size_t _aheadComponents = 0;  // the scene's components when it last looked through them
    bool _aheadLeft = false;           // and whether it left anything to make then
    uint64_t _aheadNext = 0;           // the frame from which it looks again for what it left
    unsigned _screenChanges = 0;
    uint64_t _screenSince = 0;  // the frame the shown screen came up
    static constexpr uint64_t kScreenSettleFrames = 60;
    bool _software = false;
    bool _measuring = false;
    bool _shortcuts = true;
    bool _blendRows = false;       // our blend loop gives what SDL's blit does here
    bool _blendFadedRows = false;  // and our faded one what its blit with an alpha modulation does
    PixelBox _clip;  // where drawing lands now: what lies wholly outside is not drawn
    Op _op;
    std::vector<Op> _drawn, _drawing;  // per item: of the picture drawn last, of this one
    uint64_t _drawnFrame = 0;          // digest of the last picture's size, viewport and colours
    bool _forgetPicture = true;
    std::vector<PixelBox> _areas;  // to redraw this frame; they may overlap
    std::vector<SDL_Rect> _changed;
    SDL_Surface* _target = nullptr;
    TextureCache::Sprite* _readable = nullptr;  // the sprite being drawn, when its pixels can be read
    // The texture being drawn (a sprite's, a glyph page, a text) and its pixels, when they can be read.
    struct Source {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        BlitViews* views = nullptr;  // of `pixels`, when copies texel for texel are blitted from them
    };
    Source _source;
    TexturePtr _stretch;                        // resampled copies, one at a time
    SurfacePtr _stretchPixels;
    BlitViews _stretchViews;
    uint64_t _stretchUsed = 0;  // the frame a copy last used the buffer
    TexturePtr _turning;        // turned copies of resampled art, one at a time
    SurfacePtr _turningPixels;
    SDL_Rect _turningRect{};
    struct Cover {
        PixelBox box;
        std::size_t item;
    };
    std::vector<Cover> _cover;         // opaque pixels of the area being painted, by the item drawing them
    std::vector<PixelBox> _fillCover;  // opaque items of the area, topmost first
    std::vector<PixelBox> _pieces;
    std::vector<std::size_t> _covered;  // items hurryArt asks for next
    std::size_t _item = 0;  // the item being painted
};

}  // namespace platform
