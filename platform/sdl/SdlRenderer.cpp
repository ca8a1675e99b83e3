#include "platform/sdl/SdlRenderer.hpp"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>
#include <utility>

#include "engine/render/SpriteInfo.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ShownScreen.hpp"
#include "engine/ui/Text.hpp"
#include "platform/sdl/BlendedRows.hpp"
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/TurnedSurface.hpp"

namespace platform {
namespace {
// Clamping comes before scaling so an overbright colour saturates instead of wrapping in the byte:
// 1.2 gives 255, and 0.5 gives 127.5, which rounds to 128.
Uint8 to255(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color toSdl(engine::Color c) {
    return SDL_Color{to255(c.r), to255(c.g), to255(c.b), to255(c.a)};
}

// Decodes one UTF-8 sequence at s[i], advancing i; malformed bytes read as U+FFFD.
uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // The caller guarantees i is inside the string. One byte is consumed whatever follows, so a
    // loop over malformed text still ends.
    const unsigned char b = byte(i++);
    if (b < 0x80) return b;
    // The lead byte tells how many continuation bytes follow; 0x80 to 0xbf cannot start a sequence
    // and gives -1.
    int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
    if (extra < 0) return 0xfffd;
    // The mask keeps the payload bits of the lead byte: five, four or three for one, two or three
    // continuation bytes. C3 A9 gives 3 from the lead, then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = b & (0x3fu >> extra);
    while (extra-- > 0) {
        // A sequence cut short leaves the offending byte unread, so a valid character right after
        // the damage is still decoded on the next call.
        if (i >= s.size() || (byte(i) & 0xc0) != 0x80) return 0xfffd;
        cp = (cp << 6) | (byte(i++) & 0x3fu);
    }
    return cp;
}

// Finds the left edge of one line from its own width, so lines of one block align independently. A
// line wider than the box overhangs on the right, the left or both sides according to the
// alignment.
float lineStart(const engine::DrawItem& item, engine::TextAlignment alignment, float width) {
    const float boxLeft = item.center.x - item.size.x * 0.5f, boxRight = item.center.x + item.size.x * 0.5f;
    switch (alignment) {
        case engine::TextAlignment::Left:
            return boxLeft;
        case engine::TextAlignment::Right:
            return boxRight - width;
        case engine::TextAlignment::Center:
            break;
    }
    return item.center.x - width * 0.5f;
}
}  // namespace

// SDL_ttf counts its initialisations, so this call is paired with the TTF_Quit in the destructor;
// fonts have to be closed before that last quit.
SdlRenderer::TtfLibrary::TtfLibrary() {
    TTF_Init();
}
SdlRenderer::TtfLibrary::~TtfLibrary() {
    TTF_Quit();
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : _renderer(renderer), _textures(renderer), _texts(renderer, _fonts), _glyphPages(renderer) {
    SDL_RendererInfo info{};
    _software = SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
    _blendRows = _software && blendsAsSdl();
    _blendFadedRows = _software && blendsFadedAsSdl();
    if (SDL_Window* window = _software ? SDL_RenderGetWindow(renderer) : nullptr)
        if (const SDL_Surface* surface = SDL_GetWindowSurface(window))
            setTargetFormat(surface->format->format);
    _vertices.reserve(4096);
    _indices.reserve(6144);
    _lineWidths.reserve(32);
    _drawn.reserve(256);
    _drawing.reserve(256);
    _changed.reserve(kMostAreas + 1);
    _cover.reserve(kMostCovers + kMostArtParts + 64);
    _fillCover.reserve(kMostFillCovers);
    _pieces.reserve(kMostPieces);
    _areas.reserve(kMostAreas + 1);
}

SdlRenderer::~SdlRenderer() = default;

namespace {
void mix(uint64_t& hash, uint64_t v) {
    hash = (hash ^ v) * 0x100000001b3ull;
}
void mix(uint64_t& hash, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);  // libc++ of the web build has no std::bit_cast
    mix(hash, static_cast<uint64_t>(bits));
}
void mix(uint64_t& hash, const SDL_Color& c) {
    mix(hash, static_cast<uint64_t>(c.r) | static_cast<uint64_t>(c.g) << 8 |
                  static_cast<uint64_t>(c.b) << 16 | static_cast<uint64_t>(c.a) << 24);
}
void mix(uint64_t& hash, const SDL_FRect& r) {
    for (const float v : {r.x, r.y, r.w, r.h})
        mix(hash, v);
}
void mix(uint64_t& hash, const SDL_Rect* r) {
    if (!r) return mix(hash, uint64_t{0x5eed});
    for (const int v : {r->x, r->y, r->w, r->h})
        mix(hash, static_cast<uint64_t>(static_cast<uint32_t>(v)));
}
void mix(uint64_t& hash, const void* p) {
    mix(hash, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
}

// The pixels a rectangle may touch, a pixel wider all round for the renderer's rounding.
PixelBox around(float left, float top, float right, float bottom) {
    return {static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
            static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(bottom)) + 1};
}
PixelBox around(const SDL_FRect& r) {
    return around(r.x, r.y, r.x + r.w, r.y + r.h);
}
// `dst` turned by `angle` degrees about `pivot`, and a pixel more for the filter.
PixelBox aroundTurned(const SDL_FRect& dst, float angle, engine::Vec2 pivot) {
    const float radians = angle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    float left = pivot.x, top = pivot.y, right = pivot.x, bottom = pivot.y;
    for (const float x : {dst.x, dst.x + dst.w})
        for (const float y : {dst.y, dst.y + dst.h}) {
            const float dx = x - pivot.x, dy = y - pivot.y;
            const float tx = pivot.x + dx * c - dy * s, ty = pivot.y + dx * s + dy * c;
            left = std::min(left, tx);
            right = std::max(right, tx);
            top = std::min(top, ty);
            bottom = std::max(bottom, ty);
        }
    return around(left - 1, top - 1, right + 1, bottom + 1);
}
}  // namespace

void SdlRenderer::setTint(SDL_Texture* t, engine::Color c) {
    const SDL_Color v = toSdl(c);
    if (_measuring) {
        mix(_op.hash, v);
        return;
    }
    SDL_SetTextureColorMod(t, v.r, v.g, v.b);
    SDL_SetTextureAlphaMod(t, v.a);
}

void SdlRenderer::setBlend(SDL_Texture* t, SDL_BlendMode mode) {
    if (_measuring)
        mix(_op.hash, static_cast<uint64_t>(mode) + 0xb1e0);
    else
        SDL_SetTextureBlendMode(t, mode);
}

void SdlRenderer::fill(const SDL_FRect& r, SDL_Color c) {
    if (_measuring) {
        mix(_op.hash, c);
        mix(_op.hash, r);
        _op.bounds.add(around(r));
        return;
    }
    if (!around(r).overlaps(_clip)) return;
    SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(_renderer, &r);
}

void SdlRenderer::copyRect(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst) {
    if (!_measuring) {
        // Off the clip it draws nothing, but the software renderer may still resample it.
        if (!around(dst).overlaps(_clip) || stretched(t, src, dst)) return;
        const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                          static_cast<int>(dst.h)};  // as the renderer takes it
        if (!_source.views || t != _source.texture || !src || src->w != to.w || src->h != to.h ||
            !blitted(*_source.views, _source.pixels, t, *src, to))
            SDL_RenderCopyF(_renderer, t, src, &dst);
        return;
    }
    mix(_op.hash, t);
    mix(_op.hash, src);
    mix(_op.hash, dst);
    _op.bounds.add(around(dst));
    // Only a copy texel for texel to whole pixels is the same when cut off by a clip.
    int w = 0, h = 0;
    if (src) {
        w = src->w;
        h = src->h;
    } else {
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    }
    if (dst.x != std::floor(dst.x) || dst.y != std::floor(dst.y) || static_cast<int>(dst.w) != w ||
        static_cast<int>(dst.h) != h)
        _op.whole = true;
}

void SdlRenderer::copyTurned(SDL_Texture* t, const SDL_FRect& dst, float angle, engine::Vec2 pivot,
                             SDL_RendererFlip flip) {
    if (angle == 0) {
        // Whole pixels: crisper, and the software renderer (which has no sub-pixel placement)
        // then draws exactly what the window does.
        const float left = std::round(dst.x), top = std::round(dst.y);
        const SDL_FRect snapped{left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
        if (flip == SDL_FLIP_NONE) return copyRect(t, nullptr, snapped);
        if (!_measuring) {
            if (around(snapped).overlaps(_clip))
                SDL_RenderCopyExF(_renderer, t, nullptr, &snapped, 0, nullptr, flip);
            return;
        }
        mix(_op.hash, t);
        mix(_op.hash, snapped);
        mix(_op.hash, static_cast<uint64_t>(flip) + 0xf11b);
        _op.bounds.add(around(snapped));
        _op.whole = true;
        return;
    }
    const SDL_FPoint center{pivot.x - dst.x, pivot.y - dst.y};
    const PixelBox bounds = aroundTurned(dst, angle, pivot);
    if (!_measuring) {
        if (bounds.overlaps(_clip) && !turned(t, dst, angle, center, flip))
            SDL_RenderCopyExF(_renderer, t, nullptr, &dst, angle, &center, flip);
        return;
    }
    mix(_op.hash, t);
    mix(_op.hash, dst);
    mix(_op.hash, angle);
    mix(_op.hash, pivot.x);
    mix(_op.hash, pivot.y);
    mix(_op.hash, static_cast<uint64_t>(flip) + 0xf11b);
    _op.bounds.add(bounds);
    _op.whole = true;
}

int SdlRenderer::loopFade(SDL_Texture* t) const {
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (SDL_GetTextureColorMod(t, &r, &g, &b) != 0 || SDL_GetTextureAlphaMod(t, &a) != 0 ||
        SDL_GetTextureBlendMode(t, &blend) != 0 || r != 255 || g != 255 || b != 255 ||
        blend != SDL_BLENDMODE_BLEND)
        return -1;
    return (a == 255 ? _blendRows : _blendFadedRows) ? a : -1;
}

namespace {
// The texture's colour, alpha and blending, given to the buffer drawn for it.
void copyState(SDL_Texture* from, SDL_Texture* to) {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(from, &r, &g, &b);
    SDL_GetTextureAlphaMod(from, &a);
    SDL_GetTextureBlendMode(from, &blend);
    SDL_SetTextureColorMod(to, r, g, b);
    SDL_SetTextureAlphaMod(to, a);
    SDL_SetTextureBlendMode(to, blend);
}
}  // namespace

SDL_Surface* SdlRenderer::targetSurface() const {
    if (_target) return _target;
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool SdlRenderer::blitted(BlitViews& views, SDL_Surface* pixels, SDL_Texture* t, const SDL_Rect& src,
                          const SDL_Rect& dst) {
    SDL_Surface* target = targetSurface();
    SDL_Color tint{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (!target || SDL_MUSTLOCK(target) || SDL_GetTextureColorMod(t, &tint.r, &tint.g, &tint.b) != 0 ||
        SDL_GetTextureAlphaMod(t, &tint.a) != 0 || SDL_GetTextureBlendMode(t, &blend) != 0)
        return false;
    SDL_Surface* view = views.view(pixels, tint, blend);
    if (!view) return false;
    SDL_RenderFlush(_renderer);
    // The clip and the offset the renderer gives its own copies.
    SDL_Rect viewport{}, clip{};
    SDL_RenderGetViewport(_renderer, &viewport);
    if (SDL_RenderIsClipEnabled(_renderer)) {
        SDL_RenderGetClipRect(_renderer, &clip);
        clip.x += viewport.x;
        clip.y += viewport.y;
        SDL_IntersectRect(&viewport, &clip, &clip);
    } else {
        clip = viewport;
    }
    SDL_Rect was{};
    SDL_GetClipRect(target, &was);
    SDL_SetClipRect(target, &clip);
    SDL_Rect from = src, to{dst.x + viewport.x, dst.y + viewport.y, dst.w, dst.h};
    const bool done = SDL_BlitSurface(view, &from, target, &to) == 0;
    SDL_SetClipRect(target, &was);
    return done;
}

bool SdlRenderer::fitsBuffer(const SurfacePtr& buffer, int width, int height) {
    return static_cast<int64_t>(std::max(width, buffer ? buffer->w : 0)) *
               std::max(height, buffer ? buffer->h : 0) <=
           kMostStretched;
}

bool SdlRenderer::resampled(SDL_Surface* from, const SDL_Rect& src, int width, int height) {
    if (!_textures.buffer(_stretch, _stretchPixels, width, height)) return false;
    _stretchUsed = _frame;
    void* at = nullptr;
    int pitch = 0;
    SDL_LockTexture(_stretch.get(), nullptr, &at, &pitch);  // waits for copies of it queued
    const SDL_Rect to{0, 0, width, height};
    const int done = SDL_SoftStretchLinear(from, &src, _stretchPixels.get(), &to);
    SDL_UnlockTexture(_stretch.get());
    return done == 0;
}

bool SdlRenderer::stretched(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst) {
    // SDL's software renderer resamples a blended or tinted copy into a surface it makes for
    // each draw, then copies that: the same, into a buffer kept. Not when a clip cuts off a
    // copy inside the target, which changes what SDL samples; one over the target's edges SDL
    // resamples whole first, as here.
    if (!_source.pixels || t != _source.texture) return false;
    const SDL_Rect from = src ? *src : SDL_Rect{0, 0, _source.pixels->w, _source.pixels->h};
    const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};  // as the renderer takes it
    if ((to.w == from.w && to.h == from.h) || to.w <= 0 || to.h <= 0 ||
        !fitsBuffer(_stretchPixels, to.w, to.h))
        return false;
    if (!_clip.holds(PixelBox::of(to))) {
        const SDL_Surface* target = targetSurface();
        if (!target || PixelBox{0, 0, target->w, target->h}.holds(PixelBox::of(to))) return false;
    }
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(t, &mode) != 0 || mode == SDL_ScaleModeNearest) return false;
    if (!resampled(_source.pixels, from, to.w, to.h)) return false;
    const SDL_Rect inBuffer{0, 0, to.w, to.h};
    // Untinted, the resampled copy blends in the target by our loops when they give SDL's pixels;
    // else it is blitted from the view of its tint.
    if (const int fade = loopFade(t);
        fade >= 0 && copiedRows(_stretchPixels.get(), inBuffer, dst, true, static_cast<uint8_t>(fade)))
        return true;
    if (blitted(_stretchViews, _stretchPixels.get(), t, inBuffer, to)) return true;
    copyState(t, _stretch.get());
    SDL_RenderCopy(_renderer, _stretch.get(), &inBuffer, &to);
    return true;
}

bool SdlRenderer::turned(SDL_Texture* t, const SDL_FRect& dst, float angle, SDL_FPoint center,
                         SDL_RendererFlip flip) {
    // SDL's software renderer turns a copy into a surface it makes for each draw (resampled to
    // its size into another first): the same turning, into a buffer of the sprite's, made again
    // only when the angle changes. Resampled, into buffers of the renderer's, at each draw.
    if (!_readable || t != _readable->texture.get()) return false;
    TextureCache::Sprite& sprite = *_readable;
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);  // as the renderer takes it
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (w <= 0 || h <= 0 || SDL_GetTextureScaleMode(t, &mode) != 0 || mode == SDL_ScaleModeNearest)
        return false;
    const bool resampledFirst = w != sprite.width || h != sprite.height;
    TextureCache::Sprite::Turned& turn = sprite.turned;
    const double degrees = angle;
    if (resampledFirst || !turn.texture || turn.angle != degrees || turn.centerX != center.x ||
        turn.centerY != center.y || turn.flip != static_cast<int>(flip)) {
        SDL_Rect rect;
        double cosine = 1, sine = 0;
        if (!turnedRect(w, h, degrees, center, rect, cosine, sine) || rect.w <= 0 || rect.h <= 0 ||
            (resampledFirst &&
             (!fitsBuffer(_stretchPixels, w, h) || !fitsBuffer(_turningPixels, rect.w, rect.h))))
            return false;
        const SDL_Surface* from = sprite.pixels.get();
        if (resampledFirst) {
            if (!resampled(sprite.pixels.get(), SDL_Rect{0, 0, sprite.width, sprite.height}, w, h))
                return false;
            from = _stretchPixels.get();
        }
        TexturePtr& texture = resampledFirst ? _turning : turn.texture;
        SurfacePtr& pixels = resampledFirst ? _turningPixels : turn.pixels;
        if (!_textures.buffer(texture, pixels, rect.w, rect.h, resampledFirst ? nullptr : &sprite.bytes)) {
            if (!resampledFirst) turn = {};
            return false;
        }
        void* at = nullptr;
        int pitch = 0;
        SDL_LockTexture(texture.get(), nullptr, &at, &pitch);  // waits for copies of it queued
        turnSurface(from, w, h, pixels.get(), rect, cosine, sine, center, (flip & SDL_FLIP_HORIZONTAL) != 0,
                    (flip & SDL_FLIP_VERTICAL) != 0);
        SDL_UnlockTexture(texture.get());
        if (resampledFirst) {
            _turningRect = rect;
        } else {
            turn.angle = degrees;
            turn.centerX = center.x;
            turn.centerY = center.y;
            turn.flip = flip;
            turn.rect = rect;
        }
    }
    SDL_Texture* texture = resampledFirst ? _turning.get() : turn.texture.get();
    const SDL_Surface* turnedPixels = resampledFirst ? _turningPixels.get() : turn.pixels.get();
    const SDL_Rect& rect = resampledFirst ? _turningRect : turn.rect;
    const SDL_Rect from{0, 0, rect.w, rect.h};
    const SDL_Rect to{static_cast<int>(dst.x) + rect.x, static_cast<int>(dst.y) + rect.y, rect.w, rect.h};
    // Untinted and blended, the buffer blends in the target by our loops when they give SDL's pixels.
    if (const int fade = loopFade(t);
        fade >= 0 && copiedRows(turnedPixels, from,
                                SDL_FRect{static_cast<float>(to.x), static_cast<float>(to.y),
                                          static_cast<float>(to.w), static_cast<float>(to.h)},
                                true, static_cast<uint8_t>(fade)))
        return true;
    copyState(t, texture);
    SDL_RenderCopy(_renderer, texture, &from, &to);
    return true;
}

void SdlRenderer::drawParts(const TextureCache::Sprite& sprite, const SDL_FRect& dst, bool plain) {
    // Texel for texel, what is wholly transparent is left out and, untinted, what is opaque
    // replaces what lies beneath: the pixels blending them would give.
    SDL_Texture* t = sprite.texture.get();
    const int fade = loopFade(t);  // untinted, blended parts blend by our loops
    for (const ArtPart& part : sprite.parts) {
        const SDL_FRect to{dst.x + static_cast<float>(part.rect.x), dst.y + static_cast<float>(part.rect.y),
                           static_cast<float>(part.rect.w), static_cast<float>(part.rect.h)};
        if (!around(to).overlaps(_clip)) continue;
        if (!plain || !part.opaque) {
            copyUnhidden(&sprite, t, part.rect, to, fade >= 0, true, static_cast<uint8_t>(fade));
        } else {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            copyUnhidden(&sprite, t, part.rect, to, true);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
    }
}

bool SdlRenderer::copiedRows(const SDL_Surface* from, const SDL_Rect& src, const SDL_FRect& dst, bool blend,
                             uint8_t fade) {
    // Opaque ARGB pixels are what SDL's blend writes into an XRGB or ARGB target, and art in the
    // target's format what its copy writes: copied there as rows, once what was queued before
    // is drawn (blended ones blended as SDL does).
    if (!from) return false;
    SDL_RenderFlush(_renderer);
    SDL_Surface* target = targetSurface();
    if (!target ||
        (target->format->format != SDL_PIXELFORMAT_RGB888 &&
         target->format->format != SDL_PIXELFORMAT_ARGB8888) ||
        SDL_MUSTLOCK(target) || (blend && fade < 255 && target->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    // Art in the target's own format is copied as it stands; ARGB only when opaque or blended.
    const Uint32 format = from->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && (blend || format != target->format->format)) return false;
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);  // as the renderer takes it
    const PixelBox box =
        PixelBox{x, y, x + src.w, y + src.h}.within(_clip).within(PixelBox{0, 0, target->w, target->h});
    if (box.empty()) return true;
    const auto count = static_cast<std::size_t>(box.right - box.left);
    for (int row = box.top; row < box.bottom; ++row) {
        auto* to = static_cast<uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(row) * target->pitch +
                   box.left * 4;
        const auto* source = static_cast<const uint8_t*>(from->pixels) +
                             static_cast<std::ptrdiff_t>(src.y + row - y) * from->pitch +
                             (src.x + box.left - x) * 4;
        if (blend && fade < 255)
            blendFadedRow(reinterpret_cast<const uint32_t*>(source), reinterpret_cast<uint32_t*>(to), count,
                          fade);
        else if (blend)
            blendRow(reinterpret_cast<const uint32_t*>(source), reinterpret_cast<uint32_t*>(to), count);
        else
            std::memcpy(to, source, count * 4);
    }
    return true;
}

void SdlRenderer::geometry(SDL_Texture* t) {
    if (!_measuring) {
        SDL_RenderGeometry(_renderer, t, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size()));
        return;
    }
    mix(_op.hash, t);
    for (const SDL_Vertex& v : _vertices) {
        mix(_op.hash, v.position.x);
        mix(_op.hash, v.position.y);
        mix(_op.hash, v.color);
        mix(_op.hash, v.tex_coord.x);
        mix(_op.hash, v.tex_coord.y);
        _op.bounds.add(around(v.position.x, v.position.y, v.position.x, v.position.y));
    }
    for (const int i : _indices)
        mix(_op.hash, static_cast<uint64_t>(i));
    _op.whole = true;
}

std::size_t SdlRenderer::hiddenBelow(const engine::DrawList& list, const SDL_Rect& viewport) {
    // Whatever lies under an opaque picture that fills the viewport is never seen: start there
    // (a launch or full-screen overlay then needs no art of the screen beneath it).
    for (std::size_t i = list.items.size(); i-- > 0;) {
        const engine::DrawItem& item = list.items[i];
        if (item.kind != engine::DrawItem::Kind::Sprite || item.angle != 0 || item.color.a < 1) continue;
        const float left = item.center.x - item.size.x * 0.5f, top = item.center.y - item.size.y * 0.5f;
        if (left > static_cast<float>(viewport.x) + 0.5f || top > static_cast<float>(viewport.y) + 0.5f ||
            left + item.size.x < static_cast<float>(viewport.x + viewport.w) - 0.5f ||
            top + item.size.y < static_cast<float>(viewport.y + viewport.h) - 0.5f)
            continue;
        const auto& sprite = item.picture ? _textures.picture(*item.picture, item.source, _frame)
                                          : _textures.get(*item.sprite, _frame);
        if (sprite.texture && sprite.opaque) return i;
    }
    return 0;
}

namespace {
bool fillsViewport(const engine::DrawItem& item, const SDL_Rect& viewport) {
    if (item.kind != engine::DrawItem::Kind::Sprite || item.angle != 0 || item.color.a < 1) return false;
    const float left = item.center.x - item.size.x * 0.5f, top = item.center.y - item.size.y * 0.5f;
    return left <= static_cast<float>(viewport.x) + 0.5f && top <= static_cast<float>(viewport.y) + 0.5f &&
           left + item.size.x >= static_cast<float>(viewport.x + viewport.w) - 0.5f &&
           top + item.size.y >= static_cast<float>(viewport.y + viewport.h) - 0.5f;
}

// No bars beside or below the picture.
bool fillsWindow(const engine::DrawList& list, const SDL_Rect& viewport) {
    return viewport.x <= 0 && viewport.y <= 0 && viewport.x + viewport.w >= list.screenWidth &&
           viewport.y + viewport.h >= list.screenHeight;
}

// Where the item may draw: the picture, its rows across the whole window (scenery that bleeds
// sideways), or the whole window.
PixelBox drawnArea(const engine::DrawList& list, const SDL_Rect& viewport, const engine::DrawItem& item) {
    const PixelBox window{0, 0, list.screenWidth, list.screenHeight};
    if (item.bleed) return window;
    if (item.bleedSideways)
        return PixelBox{0, viewport.y, list.screenWidth, viewport.y + viewport.h}.within(window);
    return PixelBox::of(viewport).within(window);
}

// A sprite wholly outside `area` draws nothing there: its art is neither wanted nor made.
bool outside(const engine::DrawItem& item, const PixelBox& area) {
    if (item.kind != engine::DrawItem::Kind::Sprite) return false;
    const float halfX = 0.5f * std::fabs(item.size.x), halfY = 0.5f * std::fabs(item.size.y);
    if (item.angle == 0) {
        // Drawn from its corner rounded to a pixel, a pixel wider or taller at most (copied
        // texel for texel, drawSprite): scenery that begins where the window ends draws nothing.
        const int left = static_cast<int>(std::round(item.center.x - halfX));
        const int right = static_cast<int>(std::round(item.center.x + halfX)) + 1;
        const int top = static_cast<int>(std::round(item.center.y - halfY));
        const int bottom = static_cast<int>(std::round(item.center.y + halfY)) + 1;
        return !PixelBox{left, top, right, bottom}.overlaps(area);
    }
    // A turned quad lies within the circle through its corners.
    const float r = std::hypot(halfX, halfY);
    return !around(item.center.x - r, item.center.y - r, item.center.x + r, item.center.y + r).overlaps(area);
}

// Whether the boxes cover every pixel of `box`: what the first one that overlaps it leaves
// uncovered (at most four boxes around it) is covered by the rest. `budget`: calls left, so
// that many small boxes cost little; when it runs out the answer is no.
bool coveredBy(const PixelBox& box, std::span<const PixelBox> covers, int& budget) {
    if (box.empty()) return true;
    if (--budget < 0) return false;
    for (std::size_t i = 0; i < covers.size(); ++i) {
        const PixelBox& c = covers[i];
        if (!c.overlaps(box)) continue;
        const auto rest = covers.subspan(i + 1);
        const int top = std::max(box.top, c.top), bottom = std::min(box.bottom, c.bottom);
        return coveredBy({box.left, box.top, box.right, c.top}, rest, budget) &&
               coveredBy({box.left, c.bottom, box.right, box.bottom}, rest, budget) &&
               coveredBy({box.left, top, c.left, bottom}, rest, budget) &&
               coveredBy({c.right, top, box.right, bottom}, rest, budget);
    }
    return false;
}
bool coveredBy(const PixelBox& box, std::span<const PixelBox> covers) {
    int budget = 256;
    return coveredBy(box, covers, budget);
}
}  // namespace

bool SdlRenderer::coverOf(const engine::DrawItem& item, PixelBox& box) {
    // Only what drawSprite draws as a plain rectangle of opaque pixels.
    if (item.kind != engine::DrawItem::Kind::Sprite || !item.sprite || item.picture || item.angle != 0 ||
        item.color.a < 1)
        return false;
    TextureCache::Sprite& sprite = _textures.get(*item.sprite, _frame);
    if (!sprite.texture || !sprite.opaque) return false;
    // As drawSprite rounds it.
    const float x = item.center.x - item.size.x * 0.5f, y = item.center.y - item.size.y * 0.5f;
    const float left = std::round(x), top = std::round(y);
    float right = std::round(x + item.size.x), bottom = std::round(y + item.size.y);
    const auto w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
    const bool exact = std::fabs(right - left - w) <= 1 && std::fabs(bottom - top - h) <= 1;
    if (exact) {
        right = left + w;
        bottom = top + h;
    } else if (item.flipX || item.flipY || item.slicePixels.x > 0 || item.slicePixels.y > 0) {
        return sprite.uniform;
    }
    box = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    return true;
}

void SdlRenderer::addCovers(const engine::DrawItem& item, std::size_t i, const PixelBox& clip) {
    PixelBox box;
    if (coverOf(item, box)) {
        box = box.within(clip);
        if (!box.empty() && _cover.size() < _cover.capacity()) {
            _cover.push_back({box, i});
            if (_fillCover.size() < kMostFillCovers) _fillCover.push_back(box);
        }
        return;
    }
    // The opaque parts of art drawn part by part (as drawSprite does it).
    if (item.kind != engine::DrawItem::Kind::Sprite || !item.sprite || item.picture || item.angle != 0 ||
        item.flipX || item.flipY || item.color.r < 1 || item.color.g < 1 || item.color.b < 1 ||
        item.color.a < 1)
        return;
    if (_cover.size() >= kMostCovers) return;  // parts of the topmost items only
    TextureCache::Sprite& sprite = _textures.get(*item.sprite, _frame);
    if (!sprite.texture || sprite.opaque || !sprite.split) return;
    const float x = item.center.x - item.size.x * 0.5f, y = item.center.y - item.size.y * 0.5f;
    const float left = std::round(x), top = std::round(y);
    if (std::fabs(std::round(x + item.size.x) - left - static_cast<float>(sprite.width)) > 1 ||
        std::fabs(std::round(y + item.size.y) - top - static_cast<float>(sprite.height)) > 1)
        return;
    for (const ArtPart& part : sprite.parts) {
        if (!part.opaque) continue;
        const int l = static_cast<int>(left) + part.rect.x, t = static_cast<int>(top) + part.rect.y;
        box = PixelBox{l, t, l + part.rect.w, t + part.rect.h}.within(clip);
        if (!box.empty() && _cover.size() < _cover.capacity()) _cover.push_back({box, i});
    }
}

bool SdlRenderer::visible(const PixelBox& box, std::size_t from, int& budget) {
    if (box.empty()) return true;
    if (--budget < 0) return false;
    for (std::size_t k = from; k < _cover.size(); ++k) {
        const PixelBox& c = _cover[k].box;
        if (_cover[k].item <= _item || !c.overlaps(box)) continue;
        const int top = std::max(box.top, c.top), bottom = std::min(box.bottom, c.bottom);
        return visible({box.left, box.top, box.right, c.top}, k + 1, budget) &&
               visible({box.left, c.bottom, box.right, box.bottom}, k + 1, budget) &&
               visible({box.left, top, c.left, bottom}, k + 1, budget) &&
               visible({c.right, top, box.right, bottom}, k + 1, budget);
    }
    if (_pieces.size() >= kMostPieces) return false;
    _pieces.push_back(box);
    return true;
}

void SdlRenderer::copyUnhidden(const TextureCache::Sprite* sprite, SDL_Texture* t, const SDL_Rect& src,
                               const SDL_FRect& dst, bool rows, bool blend, uint8_t fade) {
    // A copy texel for texel is the same in pieces: only those no opaque item drawn later covers.
    const auto copy = [&](const SDL_Rect& from, const SDL_FRect& to) {
        if (!rows || !copiedRows(sprite->pixels.get(), from, to, blend, fade))
            SDL_RenderCopyF(_renderer, t, &from, &to);
    };
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);  // as the renderer takes it
    _pieces.clear();
    int budget = 1024;
    if (!visible(PixelBox{x, y, x + src.w, y + src.h}.within(_clip), 0, budget)) {
        copy(src, dst);
        return;
    }
    for (const PixelBox& piece : _pieces)
        copy(SDL_Rect{src.x + piece.left - x, src.y + piece.top - y, piece.right - piece.left,
                      piece.bottom - piece.top},
             SDL_FRect{static_cast<float>(piece.left), static_cast<float>(piece.top),
                       static_cast<float>(piece.right - piece.left),
                       static_cast<float>(piece.bottom - piece.top)});
}

void SdlRenderer::hurryArt(const engine::DrawList& list) {
    // What the frame shows goes first, last drawn first: the drawing thread makes it from the
    // bottom up (taking what is ready, preparing what is not), the preparing thread from the
    // top down, and they meet instead of one waiting on each piece the other has in hand.
    const SDL_Rect viewport = viewportOf(list);
    const bool windowFilled = fillsWindow(list, viewport);
    std::size_t top = list.items.size();
    while (top > 0 && !fillsViewport(list.items[top - 1], viewport))
        --top;
    const auto isArt = [](const engine::DrawItem& item) {
        return item.kind == engine::DrawItem::Kind::Sprite && item.sprite && !item.picture;
    };
    for (std::size_t i = list.items.size(); i-- > top;) {
        const engine::DrawItem& item = list.items[i];
        if (isArt(item) && !outside(item, drawnArea(list, viewport, item))) _textures.hurry(*item.sprite);
    }
    // Then what the picture on top covers and shows once it goes (the screen under a launch
    // overlay; beside it in the bars, scenery shows once made), the largest first: it all
    // shows at once, and the largest takes longest to make. Beneath the next picture that
    // fills the viewport only the bars show (when it is opaque, as such a backdrop is; else
    // the art beneath comes soon after with the scene's own).
    _covered.clear();
    bool underBackdrop = false;
    for (std::size_t i = top; i-- > 0;) {
        const engine::DrawItem& item = list.items[i];
        const bool inBars = !windowFilled && (item.bleed || item.bleedSideways);
        if (isArt(item) && item.color.a > 0 && (!underBackdrop || inBars) &&
            !outside(item, drawnArea(list, viewport, item)))
            _covered.push_back(i);
        if (i + 1 < top && fillsViewport(item, viewport)) underBackdrop = true;
    }
    const auto area = [&](std::size_t i) { return std::fabs(list.items[i].size.x * list.items[i].size.y); };
    // Equals in draw order, last first (a sort that needs no buffer of its own).
    std::sort(_covered.begin(), _covered.end(), [&](std::size_t a, std::size_t b) {
        return area(a) > area(b) || (area(a) == area(b) && a > b);
    });
    for (const std::size_t i : _covered)
        _textures.hurryNext(*list.items[i].sprite);
}

bool SdlRenderer::hidden(const engine::DrawList& list, std::size_t i, std::size_t first, bool windowFilled) {
    if (i >= first) return false;
    const engine::DrawItem& item = list.items[i];
    // Under a full picture only what bleeds into bars that are there shows, and beside the
    // launch overlay only once its texture is made (between frames, makeAhead): the bars never
    // hold a frame back.
    if ((!item.bleed && !item.bleedSideways) || windowFilled) return true;
    return item.kind == engine::DrawItem::Kind::Sprite && item.sprite && !item.picture &&
           !_textures.settled() && !_textures.made(*item.sprite);
}

SDL_Rect SdlRenderer::viewportOf(const engine::DrawList& list) {
    return SDL_Rect{static_cast<int>(std::lround(list.viewport.left())),
                    static_cast<int>(std::lround(list.viewport.bottom())),
                    static_cast<int>(std::lround(list.viewport.size.x)),
                    static_cast<int>(std::lround(list.viewport.size.y))};
}

void SdlRenderer::drawItem(const engine::DrawItem& item) {
    switch (item.kind) {
        case engine::DrawItem::Kind::Sprite:
            drawSprite(item);
            break;
        case engine::DrawItem::Kind::Text:
            drawText(item);
            break;
        case engine::DrawItem::Kind::Label:
            drawLabel(item);
            break;
    }
}

void SdlRenderer::paint(const engine::DrawList& list, std::size_t first, const SDL_Rect& viewport,
                        const SDL_Rect* area) {
    // Where each kind of item may draw: the picture, its rows across the whole window (scenery
    // that bleeds sideways), the whole window; only inside `area`. Where that is nothing, the
    // item is skipped (a clip of no size would be no clip at all).
    enum Clip { kPicture, kPictureRows, kWindow };
    const PixelBox window = area ? PixelBox::of(*area) : PixelBox{0, 0, list.screenWidth, list.screenHeight};
    const PixelBox clips[3] = {
        PixelBox::of(viewport).within(window),
        PixelBox{0, viewport.y, list.screenWidth, viewport.y + viewport.h}.within(window), window};
    const bool windowFilled = fillsWindow(list, viewport);
    const auto clipOf = [&](const engine::DrawItem& item) {
        return item.bleed ? kWindow : item.bleedSideways ? kPictureRows : kPicture;
    };
    const auto drawn = [&](std::size_t i) {
        const PixelBox& clip = clips[clipOf(list.items[i])];
        return !hidden(list, i, first, windowFilled) && !clip.empty() && !outside(list.items[i], clip) &&
               (!area || _drawing[i].bounds.overlaps(window));
    };
    // The colours under the items only where no opaque item covers them later (the sky, say).
    _cover.clear();
    _fillCover.clear();
    if (_shortcuts) {
        for (std::size_t i = list.items.size(); i-- > 0;)
            if (drawn(i)) addCovers(list.items[i], i, clips[clipOf(list.items[i])]);
        // The largest first: they leave the fewest pieces to look at.
        std::sort(_cover.begin(), _cover.end(),
                  [](const Cover& a, const Cover& b) { return a.box.pixels() > b.box.pixels(); });
    }
    SDL_RenderSetClipRect(_renderer, area);
    const SDL_Color bars = toSdl(list.bars);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, bars.r, bars.g, bars.b, 255);
    if (!coveredBy(window, _fillCover)) {
        if (area)
            SDL_RenderFillRect(_renderer, area);
        else
            SDL_RenderClear(_renderer);
    }
    const int below = viewport.y + viewport.h;
    if (below < list.screenHeight) {
        const SDL_Color under = toSdl(list.barsBelow);
        const SDL_Rect rect{0, below, list.screenWidth, list.screenHeight - below};
        SDL_SetRenderDrawColor(_renderer, under.r, under.g, under.b, 255);
        if (!coveredBy(PixelBox::of(rect).within(window), _fillCover)) SDL_RenderFillRect(_renderer, &rect);
    }
    const SDL_Color background = toSdl(list.background);
    SDL_SetRenderDrawColor(_renderer, background.r, background.g, background.b, 255);
    if (!coveredBy(PixelBox::of(viewport).within(window), _fillCover))
        SDL_RenderFillRect(_renderer, &viewport);
    int clip = -1;  // none set yet
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto& item = list.items[i];
        if (!drawn(i)) continue;
        _item = i;
        const int wanted = clipOf(item);
        if (wanted != clip) {
            clip = wanted;
            const SDL_Rect r = clips[wanted].rect();
            SDL_RenderSetClipRect(_renderer, wanted == kWindow && !area ? nullptr : &r);
            _clip = clips[wanted];
        }
        drawItem(item);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlRenderer::addArea(PixelBox box) {
    if (box.empty()) return;
    // Into an area it overlaps when the two as one are no more pixels than the two apart.
    for (std::size_t i = 0; i < _areas.size();) {
        PixelBox both = _areas[i];
        both.add(box);
        if (both.pixels() <= _areas[i].pixels() + box.pixels()) {
            box = both;
            _areas.erase(_areas.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    _areas.push_back(box);
    if (_areas.size() <= kMostAreas) return;
    // Too many: the two whose union adds the fewest pixels become one.
    std::size_t bestA = 0, bestB = 1;
    int64_t bestCost = INT64_MAX;
    for (std::size_t i = 0; i < _areas.size(); ++i)
        for (std::size_t j = i + 1; j < _areas.size(); ++j) {
            PixelBox both = _areas[i];
            both.add(_areas[j]);
            const int64_t cost = both.pixels() - _areas[i].pixels() - _areas[j].pixels();
            if (cost < bestCost) {
                bestCost = cost;
                bestA = i;
                bestB = j;
            }
        }
    _areas[bestA].add(_areas[bestB]);
    _areas.erase(_areas.begin() + static_cast<std::ptrdiff_t>(bestB));
}

void SdlRenderer::makeAhead(const engine::Scene& scene, std::chrono::steady_clock::duration budget) {
    const auto& components = scene.components();
    // Looked through already: again once the scene has new parts, or, while it left art that
    // was not ready, the next frame.
    if (components.size() == _aheadComponents && (!_aheadLeft || _frame < _aheadNext)) return;
    const auto until = std::chrono::steady_clock::now() + budget;
    bool left = false;
    for (const engine::Component* c : components) {
        const std::string* sprite = nullptr;
        if (const auto* s = dynamic_cast<const engine::SpriteRenderer*>(c))
            sprite = &s->sprite;
        else if (const auto* i = dynamic_cast<const engine::Image*>(c))
            sprite = &i->sprite;
        if (!sprite || sprite->empty()) continue;
        const auto ahead = _textures.makeAhead(*sprite, _frame, c->gameObject()->activeInHierarchy());
        if (ahead == TextureCache::Ahead::Waiting) left = true;
        if (ahead == TextureCache::Ahead::Made && std::chrono::steady_clock::now() >= until) {
            left = true;
            break;
        }
    }
    _aheadComponents = components.size();
    _aheadLeft = left;
    // Again next frame while art is on its way: a screen built hidden may show a few frames on.
    _aheadNext = _frame + 1;
}

void SdlRenderer::tidy() {
    _fonts.setFrame(_frame);
    _textures.handOver(_frame);
    // Beyond the texture budget, what the last screen drew goes with it: on the new screen's
    // first frame what it does not draw, a second on what it drew only while the last one was
    // leaving, and at every tidy later what it has not drawn at all.
    const bool newScreen = engine::ShownScreen::changes() != _screenChanges;
    if (newScreen) {
        _screenChanges = engine::ShownScreen::changes();
        _screenSince = _frame;
    }
    const bool settled = _frame == _screenSince + kScreenSettleFrames;
    if (_frame % 60 != 0 && !newScreen && !settled) return;
    _texts.forgetUnusedSince(_frame, 300);
    if (_stretchPixels && _stretchPixels->w * _stretchPixels->h > kKeptStretched &&
        _stretchUsed + kStretchedKeepFrames < _frame) {
        _stretchViews = {};
        _stretchPixels.reset();
        _stretch.reset();
    }
    _textures.release(_frame, settled ? _frame - kScreenSettleFrames / 2 : _screenSince);
    std::erase_if(_atlases, [&](const AtlasEntry& e) { return e.atlas->lastUsed + 600 < _frame; });
    // An atlas draws with its font until it goes.
    _fonts.closeUnused(300, [&](TTF_Font* font) {
        return std::any_of(_atlases.begin(), _atlases.end(),
                           [font](const AtlasEntry& e) { return e.atlas->font() == font; });
    });
}

void SdlRenderer::draw(const engine::DrawList& list) {
    ++_frame;
    _textures.setScale(list.pixelsPerUnit / engine::SpriteInfo::pixelsPerUnit());
    const SDL_Rect viewport = viewportOf(list);
    if (!_textures.settled()) hurryArt(list);
    paint(list, hiddenBelow(list, viewport), viewport, nullptr);
    _forgetPicture = true;  // what drawChanges knew of the picture is no longer sure
    tidy();
}

std::span<const SDL_Rect> SdlRenderer::drawChanges(const engine::DrawList& list) {
    ++_frame;
    _textures.setScale(list.pixelsPerUnit / engine::SpriteInfo::pixelsPerUnit());
    const SDL_Rect viewport = viewportOf(list);
    if (!_textures.settled()) hurryArt(list);
    const std::size_t first = hiddenBelow(list, viewport);
    const bool windowFilled = fillsWindow(list, viewport);
    uint64_t frame = 0xcbf29ce484222325ull;
    mix(frame, static_cast<uint64_t>(list.screenWidth) << 32 | static_cast<uint32_t>(list.screenHeight));
    mix(frame, &viewport);
    for (const engine::Color c : {list.bars, list.barsBelow, list.background})
        mix(frame, toSdl(c));
    mix(frame, static_cast<uint64_t>(first));

    // Each item is looked at without drawing: what it would draw, and where.
    _drawing.clear();
    _measuring = true;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto& item = list.items[i];
        _op = {};
        if (!hidden(list, i, first, windowFilled) && !outside(item, drawnArea(list, viewport, item))) {
            _op.hash = 0xcbf29ce484222325ull;
            mix(_op.hash, static_cast<uint64_t>(item.kind) | static_cast<uint64_t>(item.bleed) << 8 |
                              static_cast<uint64_t>(item.bleedSideways) << 9);
            if (item.text) {
                mix(_op.hash, static_cast<uint64_t>(std::hash<std::string>{}(item.text->string())));
                mix(_op.hash, static_cast<uint64_t>(std::hash<std::string>{}(item.text->font)));
            }
            drawItem(item);
        }
        _drawing.push_back(_op);
    }
    _measuring = false;

    const PixelBox screen{0, 0, list.screenWidth, list.screenHeight};
    _areas.clear();
    if (_forgetPicture || frame != _drawnFrame) {
        _areas.push_back(screen);
    } else {
        // Items that draw the same at the start and at the end are kept, in their order; an
        // item come or gone in between shifts none of them.
        const std::size_t shorter = std::min(_drawing.size(), _drawn.size());
        std::size_t head = 0, tail = 0;
        while (head < shorter && _drawing[head].hash == _drawn[head].hash)
            ++head;
        while (tail < shorter - head &&
               _drawing[_drawing.size() - 1 - tail].hash == _drawn[_drawn.size() - 1 - tail].hash)
            ++tail;
        for (std::size_t i = head; i + tail < _drawn.size(); ++i)
            addArea(_drawn[i].bounds.within(screen));
        for (std::size_t i = head; i + tail < _drawing.size(); ++i)
            addArea(_drawing[i].bounds.within(screen));
        // What cannot be cut off by the clip is redrawn whole (as far as it is on the screen),
        // and once: the first area it touches grows to hold it, and takes in the others.
        for (bool grew = !_areas.empty(); grew;) {
            grew = false;
            for (const Op& op : _drawing) {
                if (!op.whole) continue;
                const PixelBox on = op.bounds.within(screen);
                std::size_t owner = _areas.size();
                for (std::size_t i = 0; i < _areas.size();) {
                    if (!_areas[i].overlaps(on)) {
                        ++i;
                    } else if (owner == _areas.size()) {
                        owner = i++;
                        if (!_areas[owner].holds(on)) {
                            _areas[owner].add(on);
                            grew = true;
                        }
                    } else {
                        _areas[owner].add(_areas[i]);
                        _areas.erase(_areas.begin() + static_cast<std::ptrdiff_t>(i));
                        grew = true;
                    }
                }
            }
        }
    }
    _changed.clear();
    for (const PixelBox& area : _areas) {
        _changed.push_back(area.rect());
        paint(list, first, viewport, &_changed.back());
    }
    std::swap(_drawn, _drawing);
    _drawnFrame = frame;
    _forgetPicture = false;
    tidy();
    return _changed;
}

void SdlRenderer::drawSprite(const engine::DrawItem& item) {
    auto& sprite = item.picture ? _textures.picture(*item.picture, item.source, _frame)
                                : _textures.get(*item.sprite, _frame);
    SDL_Texture* t = sprite.texture.get();
    if (!t) return;
    int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_FRect dst{item.center.x - item.size.x * 0.5f, item.center.y - item.size.y * 0.5f, item.size.x,
                  item.size.y};
    bool exact = false;
    if (item.angle == 0) {
        // Whole pixels; within a pixel of the texture's own size, exactly that size, copied
        // texel for texel (the cheap path on every renderer, and software and window agree).
        const float left = std::round(dst.x), top = std::round(dst.y);
        dst = {left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
        const auto w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
        exact = std::fabs(dst.w - w) <= 1 && std::fabs(dst.h - h) <= 1;
        if (exact) {
            dst.w = w;
            dst.h = h;
        }
    }
    // The software renderer mirrors a whole copy of the texture at each mirrored draw (a
    // mirrored sky is megabytes a frame): copied texel for texel, it draws a mirrored texture
    // made once instead, the same pixels.
    const bool blended = !sprite.opaque || item.color.a < 1;
    // Opaque art may be kept in the target's format; a fade of it blends the art's own ARGB.
    bool copy = false;  // a texture made from the sprite's: its filter is set at each draw
    if (blended && sprite.opaque && !sprite.uniform) {
        t = _textures.withAlpha(sprite);
        if (!t) return;
        copy = t != sprite.texture.get();
    }
    if (_software && flip != 0 && exact && !sprite.uniform && t == sprite.texture.get()) {
        if (SDL_Texture* m = _textures.mirrored(sprite, flip)) {
            t = m;
            flip = 0;
            copy = true;
        }
    }
    setTint(t, item.color);
    setBlend(t, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // Resampled or turned, a blended copy of the texture itself may be done in our buffers.
    struct Readable {
        SdlRenderer& r;
        ~Readable() {
            r._readable = nullptr;
            r._source = {};
        }
    } readable{*this};
    if (_shortcuts && blended && sprite.pixels && sprite.pixels->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        t == sprite.texture.get()) {
        _readable = &sprite;
        _source = {t, sprite.pixels.get()};
    }
    if (sprite.uniform && item.angle == 0) {
        // One colour stretched is a filled rectangle: a blend of a colour, not a resampled copy.
        const auto channel = [](uint32_t c, int shift, float tint) {
            return static_cast<Uint8>(
                std::lround(static_cast<float>((c >> shift) & 0xff) * std::clamp(tint, 0.0f, 1.0f)));
        };
        fill(dst,
             SDL_Color{channel(sprite.colour, 16, item.color.r), channel(sprite.colour, 8, item.color.g),
                       channel(sprite.colour, 0, item.color.b), channel(sprite.colour, 24, item.color.a)});
        return;
    }
    if (_measuring) {
        mix(_op.hash, static_cast<uint64_t>(exact) + 0xe8ac);
    } else if (copy) {
        SDL_SetTextureScaleMode(t, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    } else if (exact == sprite.linear) {
        sprite.linear = !exact;
        SDL_SetTextureScaleMode(t, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    if (!exact && item.angle == 0 && flip == 0 && (item.slicePixels.x > 0 || item.slicePixels.y > 0)) {
        drawSliced(t, sprite.width, sprite.height, dst, item);
        return;
    }
    if (item.angle == 0 && flip == 0 && exact && blended && sprite.split && _shortcuts && !_measuring &&
        t == sprite.texture.get())
        drawParts(sprite, dst,
                  item.color.r >= 1 && item.color.g >= 1 && item.color.b >= 1 && item.color.a >= 1);
    else if (const int fade = item.angle == 0 && flip == 0 && exact && blended && !sprite.opaque &&
                                      _shortcuts && !_measuring && t == sprite.texture.get()
                                  ? loopFade(t)
                                  : -1;
             fade >= 0)
        // Art too small to be split blends whole by our loops (untinted), which pass over clear
        // pixels and copy opaque ones several at a time.
        copyUnhidden(&sprite, t, SDL_Rect{0, 0, sprite.width, sprite.height}, dst, true, true,
                     static_cast<uint8_t>(fade));
    else if (item.angle == 0 && flip == 0 && exact && !blended && _shortcuts && !_measuring)
        copyUnhidden(&sprite, t, SDL_Rect{0, 0, sprite.width, sprite.height}, dst,
                     t == sprite.texture.get() && sprite.pixels && item.color.r >= 1 && item.color.g >= 1 &&
                         item.color.b >= 1);
    else if (item.angle == 0 && flip == 0)
        copyRect(t, nullptr, dst);
    else
        copyTurned(t, dst, item.angle, item.center, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::drawSliced(SDL_Texture* t, int width, int height, const SDL_FRect& dst,
                             const engine::DrawItem& item) {
    // Source borders in texels, never more than half the picture.
    const int sx = std::clamp(static_cast<int>(std::lround(item.sliceFraction.x * static_cast<float>(width))),
                              0, width / 2);
    const int sy = std::clamp(
        static_cast<int>(std::lround(item.sliceFraction.y * static_cast<float>(height))), 0, height / 2);
    // A rectangle too small for the borders shrinks them evenly, so round ends stay round.
    float fit = 1;
    if (item.slicePixels.x > dst.w * 0.5f) fit = std::min(fit, dst.w * 0.5f / item.slicePixels.x);
    if (item.slicePixels.y > dst.h * 0.5f) fit = std::min(fit, dst.h * 0.5f / item.slicePixels.y);
    const float dx = std::round(item.slicePixels.x * fit);
    const float dy = std::round(item.slicePixels.y * fit);
    // Spans of the three columns and rows, source and screen; where the borders meet (a pill)
    // the middle stretches the picture's centre line.
    const auto middle = [](int border, int size) {
        return size - 2 * border > 0 ? std::pair{border, size - border} : std::pair{size / 2, size / 2 + 1};
    };
    const auto [mx0, mx1] = middle(sx, width);
    const auto [my0, my1] = middle(sy, height);
    const int srcX[3][2] = {{0, sx}, {mx0, mx1}, {width - sx, width}};
    const int srcY[3][2] = {{0, sy}, {my0, my1}, {height - sy, height}};
    const float dstX[4] = {dst.x, dst.x + dx, dst.x + dst.w - dx, dst.x + dst.w};
    const float dstY[4] = {dst.y, dst.y + dy, dst.y + dst.h - dy, dst.y + dst.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{srcX[col][0], srcY[row][0], srcX[col][1] - srcX[col][0],
                               srcY[row][1] - srcY[row][0]};
            const SDL_FRect to{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            copyRect(t, &src, to);
        }
}

// Finds a font size at which the wrapped text fits the box height by rendering it at shrinking
// sizes. The answer is remembered, so a text that stays on screen is not measured again every
// frame.
int SdlRenderer::fittedTextPixels(const engine::Text& text, int pixels, float outlineRatio, int wrap,
                                  int boxHeight) {
    uint64_t key = std::hash<std::string>{}(text.string()) ^ (std::hash<std::string>{}(text.font) << 1);
    // Multiplying after each value makes the order count, so swapping two of the numbers gives a
    // different key.
    for (const uint64_t v : {static_cast<uint64_t>(pixels), static_cast<uint64_t>(wrap),
                             static_cast<uint64_t>(boxHeight), static_cast<uint64_t>(text.alignment)})
        key = (key ^ v) * 0x100000001b3ull;
    if (auto it = _fits.find(key); it != _fits.end()) return it->second;
    int p = pixels;
    // Truncation makes every step smaller, as in 40, 36, 33, 30. Sixteen steps reach about a
    // quarter of the starting size; whatever size is reached by then is accepted without another
    // measurement.
    for (int attempt = 0; attempt < 16 && p > 1; ++attempt) {
        const int outline = static_cast<int>(std::lround(static_cast<float>(p) * outlineRatio));
        const auto* r = _texts.get({&text.string(), &text.font, p, outline, wrap, text.alignment}, _frame);
        TTF_Font* font = _fonts.get(text.font, p);
        if (!r || !font) break;
        // The limit is never less than one line of the font, so a single line is not shrunk for a
        // box shorter than itself. The extra pixel allows for rounding.
        if (r->height <= std::max(boxHeight, TTF_FontHeight(font)) + 1) break;
        p = std::max(1, static_cast<int>(static_cast<float>(p) * 0.92f));
    }
    if (_fits.size() > 4096) _fits.clear();  // texts that come and go (timers, names) never pile up
    _fits.emplace(key, p);
    return p;
}

void SdlRenderer::drawText(const engine::DrawItem& item) {
    const engine::Text& text = *item.text;
    int pixels = std::max(1, static_cast<int>(std::lround(item.fontPixels)));
    const float s = item.fontPixels / static_cast<float>(pixels);
    int outline = static_cast<int>(std::lround(item.outlinePixels / s));
    const int wrap = item.size.x > 0 ? static_cast<int>(std::lround(item.size.x / s)) : 0;
    if (wrap > 0 && item.size.y > 0) {
        // Too long for its box: a smaller size rather than lines spilling out of the plate.
        const int fitted =
            fittedTextPixels(text, pixels, static_cast<float>(outline) / static_cast<float>(pixels), wrap,
                             static_cast<int>(std::lround(item.size.y / s)));
        if (fitted < pixels) {
            outline = static_cast<int>(std::lround(static_cast<float>(outline) * static_cast<float>(fitted) /
                                                   static_cast<float>(pixels)));
            pixels = fitted;
        }
    }
    const auto* r = _texts.get({&text.string(), &text.font, pixels, outline, wrap, text.alignment}, _frame);
    if (!r) return;
    const float w = static_cast<float>(r->width) * s, h = static_cast<float>(r->height) * s;
    const SDL_FRect fill{lineStart(item, text.alignment, w), item.center.y - h * 0.5f, w, h};
    const float o = static_cast<float>(r->outlinePixels) * s;
    const SDL_FRect grown{fill.x - o, fill.y - o, fill.w + 2 * o, fill.h + 2 * o};
    const float alpha = item.color.a;
    // Drawn at a fractional size, the text is resampled from its texture's pixels.
    const auto from = [&](SDL_Texture* t, const SurfacePtr& view) {
        _source = {t, _shortcuts ? view.get() : nullptr};
    };
    if (text.shadowColor.a > 0 && (item.shadowPixels.x != 0 || item.shadowPixels.y != 0)) {
        engine::Color c = text.shadowColor;
        c.a *= alpha;
        SDL_Texture* shape = r->outline ? r->outline.get() : r->fill.get();
        SDL_FRect at = r->outline ? grown : fill;
        at.x += item.shadowPixels.x;
        at.y += item.shadowPixels.y;
        setTint(shape, c);
        from(shape, r->outline ? r->outlineView : r->fillView);
        copyTurned(shape, at, item.angle, item.center + item.shadowPixels);
    }
    if (r->outline) {
        engine::Color c = text.outlineColor;
        c.a *= alpha;
        setTint(r->outline.get(), c);
        from(r->outline.get(), r->outlineView);
        copyTurned(r->outline.get(), grown, item.angle, item.center);
    }
    setTint(r->fill.get(), item.color);
    from(r->fill.get(), r->fillView);
    copyTurned(r->fill.get(), fill, item.angle, item.center);
    _source = {};
}

GlyphAtlas* SdlRenderer::atlas(const std::string& font, int pixels, int outlinePixels) {
    for (auto& e : _atlases)
        if (e.pixels == pixels && e.outlinePixels == outlinePixels && e.font == font) return e.atlas.get();
    TTF_Font* f = _fonts.get(font, pixels);
    if (!f) return nullptr;
    _atlases.push_back(
        AtlasEntry{font, pixels, outlinePixels, std::make_unique<GlyphAtlas>(_glyphPages, f, outlinePixels)});
    return _atlases.back().atlas.get();
}

void SdlRenderer::drawLabel(const engine::DrawItem& item, bool fitted) {
    const engine::Text& text = *item.text;
    const std::string& str = text.string();
    const int pixels = std::max(1, static_cast<int>(std::lround(item.fontPixels)));
    const float s = item.fontPixels / static_cast<float>(pixels);
    const int outline = static_cast<int>(std::lround(item.outlinePixels / s));
    GlyphAtlas* a = atlas(text.font, pixels, outline);
    if (!a) return;
    a->lastUsed = _frame;

    // Line widths first, so each line can be aligned.
    _lineWidths.clear();
    {
        float width = 0;
        uint32_t previous = 0;
        for (std::size_t i = 0; i < str.size();) {
            const uint32_t cp = nextCodepoint(str, i);
            if (cp == '\n') {
                _lineWidths.push_back(width);
                width = 0;
                previous = 0;
                continue;
            }
            const auto& g = a->glyph(cp);
            if (previous) width += static_cast<float>(a->kerning(previous, cp)) * s;
            width += static_cast<float>(g.advance) * s;
            previous = cp;
        }
        _lineWidths.push_back(width);
    }
    const float lineSkip = static_cast<float>(a->lineSkip()) * s;
    const float blockHeight =
        static_cast<float>(_lineWidths.size() - 1) * lineSkip + static_cast<float>(a->height()) * s;
    if (!fitted && item.size.x > 0) {
        // Wider than its box (or, over several lines, taller): drawn smaller to fit.
        const float widest = *std::max_element(_lineWidths.begin(), _lineWidths.end());
        float k = widest > item.size.x ? item.size.x / widest : 1.0f;
        if (_lineWidths.size() > 1 && item.size.y > 0 && blockHeight > item.size.y)
            k = std::min(k, item.size.y / blockHeight);
        if (k < 1) {
            engine::DrawItem smaller = item;
            smaller.fontPixels = std::floor(item.fontPixels * k);
            smaller.outlinePixels = item.outlinePixels * k;
            smaller.shadowPixels = item.shadowPixels * k;
            if (smaller.fontPixels >= 1) drawLabel(smaller, true);
            return;
        }
    }
    const float top = item.center.y - blockHeight * 0.5f;
    const float o = static_cast<float>(a->outlinePixels()) * s;

    const float radians = item.angle * std::numbers::pi_v<float> / 180.0f;
    const float cosA = std::cos(radians), sinA = std::sin(radians);
    const auto vertex = [&](float x, float y, float u, float v, SDL_Color c) {
        if (item.angle != 0) {
            const float dx = x - item.center.x, dy = y - item.center.y;
            x = item.center.x + dx * cosA - dy * sinA;
            y = item.center.y + dx * sinA + dy * cosA;
        }
        _vertices.push_back(SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u, v}});
    };
    float invPage = 1;  // of the page being drawn
    // SDL's software renderer draws geometry through scratch surfaces it allocates each time;
    // straight glyphs are plain copies of a rectangle there, which it blits in place.
    const bool copyQuads = _software && item.angle == 0;
    SDL_Texture* copyTexture = nullptr;
    const auto quad = [&](const SDL_Rect& src, float x, float y, SDL_Color c) {
        const int base = static_cast<int>(_vertices.size());
        float w = static_cast<float>(src.w) * s, h = static_cast<float>(src.h) * s;
        if (item.angle == 0) {  // whole pixels, as sprites
            const float snappedX = std::round(x), snappedY = std::round(y);
            w = std::round(x + w) - snappedX;
            h = std::round(y + h) - snappedY;
            x = snappedX;
            y = snappedY;
        }
        if (copyQuads) {
            const SDL_FRect dst{x, y, w, h};
            copyRect(copyTexture, &src, dst);
            return;
        }
        const float u0 = static_cast<float>(src.x) * invPage, v0 = static_cast<float>(src.y) * invPage;
        const float u1 = static_cast<float>(src.x + src.w) * invPage,
                    v1 = static_cast<float>(src.y + src.h) * invPage;
        vertex(x, y, u0, v0, c);
        vertex(x + w, y, u1, v0, c);
        vertex(x + w, y + h, u1, v1, c);
        vertex(x, y + h, u0, v1, c);
        for (int k : {0, 1, 2, 0, 2, 3})
            _indices.push_back(base + k);
    };
    enum class Pass { Shadow, Outline, Fill };
    const auto emit = [&](Pass pass, int page, SDL_Color c, engine::Vec2 shift) {
        std::size_t line = 0;
        float pen = lineStart(item, text.alignment, _lineWidths[0]) + shift.x;
        float y = top + shift.y;
        uint32_t previous = 0;
        for (std::size_t i = 0; i < str.size();) {
            const uint32_t cp = nextCodepoint(str, i);
            if (cp == '\n') {
                ++line;
                pen = lineStart(item, text.alignment, _lineWidths[line]) + shift.x;
                y += lineSkip;
                previous = 0;
                continue;
            }
            const auto& g = a->glyph(cp);
            if (previous) pen += static_cast<float>(a->kerning(previous, cp)) * s;
            previous = cp;
            const float x = pen + static_cast<float>(g.offsetX) * s;
            pen += static_cast<float>(g.advance) * s;
            if (g.page != page) continue;
            const bool useOutline = pass != Pass::Fill && g.outline.w > 0;
            if (pass == Pass::Outline && !useOutline) continue;
            if (useOutline)
                quad(g.outline, x - o, y - o, c);
            else
                quad(g.fill, x, y, c);
        }
    };
    const float alpha = item.color.a;
    engine::Color shadow = text.shadowColor, outlineColor = text.outlineColor;
    shadow.a *= alpha;
    outlineColor.a *= alpha;
    const bool hasShadow = shadow.a > 0 && (item.shadowPixels.x != 0 || item.shadowPixels.y != 0);
    for (int page = 0;; ++page) {
        // The width pass above may have added glyphs, and pages with them.
        SDL_Texture* texture = a->pageCount() > page ? a->page(page) : nullptr;
        if (!texture) break;
        _vertices.clear();
        _indices.clear();
        copyTexture = texture;
        // Glyphs are copied from the page's pixels, resampled when drawn at a fractional size.
        _source = _shortcuts && a->pagePixels(page)
                      ? Source{texture, a->pagePixels(page), &a->pageViews(page)}
                      : Source{};
        invPage = 1.0f / static_cast<float>(a->pageSide(page));
        const auto pass = [&](Pass p, engine::Color c, engine::Vec2 shift) {
            if (copyQuads) setTint(texture, c);
            emit(p, page, toSdl(c), shift);
        };
        if (hasShadow) pass(Pass::Shadow, shadow, item.shadowPixels);
        if (o > 0) pass(Pass::Outline, outlineColor, {});
        pass(Pass::Fill, item.color, {});
        if (!_indices.empty()) geometry(texture);
    }
    _source = {};
}

engine::Result<void> SdlRenderer::savePng(SDL_Renderer* renderer, int width, int height,
                                          const std::string& file) {
    SurfacePtr shot{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)};
    if (!shot) return engine::fail(std::string("screenshot: ") + SDL_GetError());
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0)
        return engine::fail(std::string("screenshot: cannot read the frame: ") + SDL_GetError());
    // The picture is opaque whatever the framebuffer keeps in its alpha.
    auto* bytes = static_cast<unsigned char*>(shot->pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[y * shot->pitch + x * 4 + 3] = 255;
    if (auto written = writePngFile(shot.get(), file); !written)
        return engine::fail("screenshot: " + written.error());
    return {};
}

}  // namespace platform
