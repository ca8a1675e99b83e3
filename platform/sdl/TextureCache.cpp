/*
 * Turns prepared art into SDL textures and keeps count of the bytes they hold. get() and picture()
 * look up an entry, obtain pixels and pass them to make(), which uploads them and drops what was
 * derived from the previous texture. remake() sends a sprite's packed pixels down the same path,
 * which is how textures let go by release() or releaseAll() come back. The listed art is queued
 * once both setScale() and prepareAll() have been called, in either order. Code that replaces or
 * drops a texture has to keep `_bytes` and the sprite's own `bytes` in step, since release()
 * decides by that total.
 */
#include "platform/sdl/TextureCache.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.hpp"
#include "engine/scene/Templates.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/ReadableTexture.hpp"

namespace platform {

TextureCache::TextureCache(SDL_Renderer* renderer)
    : _renderer(renderer), _software(isSoftwareRenderer(renderer)) {}

bool TextureCache::current(float scale) const {
    return std::fabs(scale - _scale) <= 0.1f * _scale;
}

void TextureCache::setScale(float scale) {
    // A scale of 1.5 counts as 1, so moving between two scales above 1 prepares nothing again.
    scale = std::fmin(scale, 1.0f);
    // An ignored change leaves `_scale` as it was, so small steps add up against the scale last
    // taken: from 0.5, 0.54 is ignored but 0.56 is then accepted. `_haveScale` lets the first call
    // through even when it is close to the initial 1.
    if (_haveScale && current(scale)) return;
    _scale = scale;
    _haveScale = true;
    // Without this, art asked for at the previous scale would count as asked for, and get() would
    // go on drawing the old texture.
    for (auto& [path, sprite] : _sprites)
        sprite.requested = false;
    _aheadAsked.clear();
    if (!_prepareAll) return;
    for (const auto& path : _all)
        if (auto it = _sprites.find(path); it == _sprites.end() || !current(it->second.scale))
            _preparer.request(path, engine::Templates::assetPath(path, ".png"), _scale);
}

// Lists the art once. Later calls return at once, so files added while running are not found.
void TextureCache::prepareAll() {
    if (_prepareAll) return;
    _prepareAll = true;
    const auto root = engine::Templates::assetRoot();
    std::error_code error;
    // The error code stands in for exceptions: a folder that is absent ends the loop before its
    // first pass, and a failure on the way ends it with what was listed so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root / "Sprites", error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() != ".png") continue;
        // Gives the key that get() is called with: `Sprites/UI/Logo.png` below the root becomes
        // `Sprites/UI/Logo`, with forward slashes on any platform.
        auto relative = it->path().lexically_relative(root);
        relative.replace_extension();
        _all.push_back(relative.generic_string());
    }
    // Directory order is unspecified; sorting makes the order of requests the same from run to
    // run.
    std::sort(_all.begin(), _all.end());
    // With no scale yet the size to prepare is unknown, and the first setScale() queues the list
    // instead.
    if (_haveScale)
        for (const auto& path : _all)
            if (!_sprites.contains(path))
                _preparer.request(path, engine::Templates::assetPath(path, ".png"), _scale);
}

// Fills the sprite from `prepared`. The old texture is replaced only after the new one exists, so
// a failure on the way leaves a sprite that had a texture still drawable.
void TextureCache::make(Sprite& sprite, const std::string& resourcePath, ArtPreparer::Prepared prepared) {
    if (!prepared.usable()) {
        engine::Log::error("sprite \"" + resourcePath + "\" " + prepared.error);
        // Taking the scale of the failed attempt makes current() true, so get() does not try the
        // same art again on the next frame.
        sprite.scale = prepared.scale;
        return;
    }
    if (!prepared.packed.empty()) {
        // The old size comes off before the move overwrites it. After remake() this takes off
        // zero, because it has emptied the sprite's packed pixels already.
        _packedBytes -= sprite.packed.size();
        sprite.packed = std::move(prepared.packed);
        _packedBytes += sprite.packed.size();
        // Unpacked from the sprite's copy, not from `prepared`, so the packed pixels stay behind
        // for the next remake().
        prepared.surface = sprite.packed.unpack();
        if (!prepared.surface) {
            engine::Log::error("sprite \"" + resourcePath + "\": " + SDL_GetError());
            return;
        }
    } else {
        // Packed pixels of earlier art must not outlive it, or a later remake() would bring the
        // old picture back.
        _packedBytes -= sprite.packed.size();
        sprite.packed = {};
    }
    // Borrowed from `prepared.surface`, or from `converted` below; both live until the function
    // ends, past the upload.
    SDL_Surface* pixels = prepared.surface.get();
    SurfacePtr converted;
    if (prepared.opaque && _opaqueFormat != 0 && _opaqueFormat != pixels->format->format) {
        // Copied without blending into a target of the same format, SDL copies whole rows.
        converted.reset(SDL_ConvertSurfaceFormat(pixels, _opaqueFormat, 0));
        // If the conversion fails, the art is uploaded in its own format.
        if (converted) pixels = converted.get();
    }
    SurfacePtr view;
    TexturePtr texture;
    const Uint32 format = pixels->format->format;
    if (_software && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888)) {
        // A streaming texture of the software renderer is a surface whose pixels a lock hands
        // out: kept as a view, so copies resampled or turned by us read the texture itself, and
        // opaque art is copied into the target as rows.
        texture.reset(
            SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h));
        void* at = nullptr;
        int pitch = 0;
        if (texture && SDL_UpdateTexture(texture.get(), nullptr, pixels->pixels, pixels->pitch) == 0 &&
            SDL_LockTexture(texture.get(), nullptr, &at, &pitch) == 0) {
            // The view goes on pointing at the locked address after the unlock, so it may be read
            // only while this texture lives.
            view.reset(SDL_CreateRGBSurfaceWithFormatFrom(at, pixels->w, pixels->h, 32, pitch, format));
            SDL_UnlockTexture(texture.get());
        } else {
            // A texture that could not be filled is dropped, which sends this art to the plain
            // upload below.
            texture.reset();
        }
    }
    if (!texture) texture.reset(SDL_CreateTextureFromSurface(_renderer, pixels));
    if (!texture) {
        engine::Log::error("sprite \"" + resourcePath + "\": " + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    // `sprite.bytes` also counts mirrored and ARGB copies, so they leave the total together with
    // the old texture.
    _bytes -= sprite.bytes;
    // The turned, mirrored and ARGB copies show the old pixels at the old size, so they go and are
    // made again on demand. The old view is replaced before the texture it points into.
    sprite.turned = {};
    sprite.pixels = std::move(view);
    sprite.texture = std::move(texture);
    for (auto& m : sprite.mirrored)
        m.reset();
    sprite.withAlpha.reset();
    sprite.opaque = prepared.opaque;
    sprite.uniform = prepared.uniform;
    sprite.parts = std::move(prepared.parts);
    sprite.split = prepared.split;
    sprite.colour = prepared.colour;
    sprite.width = prepared.surface->w;
    sprite.height = prepared.surface->h;
    sprite.linear = true;
    sprite.scale = prepared.scale;
    // Four bytes a texel: 200 by 100 counts as 80,000.
    sprite.bytes = static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4;
    _bytes += sprite.bytes;
}

// Draws `t` into a new render target with its own modulation and blending switched off, then puts
// those back. Null when the target cannot be created, selected or drawn to.
TexturePtr TextureCache::copyOf(SDL_Texture* t, Uint32 format, int width, int height, int flip,
                                bool& linear) {
    TexturePtr made{SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height)};
    if (!made) return nullptr;
    // This may run in the middle of a frame that draws into another target, so that target is
    // remembered.
    SDL_Texture* before = SDL_GetRenderTarget(_renderer);
    if (SDL_SetRenderTarget(_renderer, made.get()) != 0) return nullptr;
    // Texel for texel, alpha and all.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    SDL_GetTextureBlendMode(t, &blend);
    // Modulation left on would be baked into the copy and applied a second time when the copy is
    // drawn. With blending off, alpha is written as it is instead of being mixed with the new
    // target's undefined contents.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    // The filter is the one setting not put back: the flag tells the next draw that the texture is
    // on nearest now.
    linear = false;
    const SDL_Rect all{0, 0, width, height};
    const int drawn =
        SDL_RenderCopyEx(_renderer, t, nullptr, &all, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // Restored before the result is looked at, so a failed copy also leaves the renderer and `t`
    // usable.
    SDL_SetRenderTarget(_renderer, before);
    SDL_SetTextureColorMod(t, r, g, b);
    SDL_SetTextureAlphaMod(t, a);
    SDL_SetTextureBlendMode(t, blend);
    if (drawn != 0) return nullptr;
    SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
    return made;
}

SDL_Texture* TextureCache::mirrored(Sprite& sprite, int flip) {
    // Flip 1, 2 and 3 use slots 0, 1 and 2. An unmirrored draw (0) has no slot and gets null.
    if (!sprite.texture || flip < 1 || flip > 3) return nullptr;
    TexturePtr& m = sprite.mirrored[flip - 1];
    if (m) return m.get();
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(sprite.texture.get(), &format, nullptr, nullptr, nullptr);
    m = copyOf(sprite.texture.get(), format, sprite.width, sprite.height, flip, sprite.linear);
    // The slot stays empty after a failure, so the next draw tries again.
    if (!m) return nullptr;
    // Added to both totals, so taking `sprite.bytes` off later takes this copy off too.
    const std::size_t bytes =
        static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4;
    sprite.bytes += bytes;  // released with the sprite
    _bytes += bytes;
    return m.get();
}

SDL_Texture* TextureCache::withAlpha(Sprite& sprite) {
    if (!sprite.texture) return nullptr;
    // Also the answer if the query fails, in which case the texture itself is returned.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(sprite.texture.get(), &format, nullptr, nullptr, nullptr);
    if (format == SDL_PIXELFORMAT_ARGB8888) return sprite.texture.get();
    if (sprite.withAlpha) return sprite.withAlpha.get();
    sprite.withAlpha =
        copyOf(sprite.texture.get(), SDL_PIXELFORMAT_ARGB8888, sprite.width, sprite.height, 0, sprite.linear);
    if (!sprite.withAlpha) return nullptr;
    const std::size_t bytes =
        static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4;
    sprite.bytes += bytes;  // released with the sprite
    _bytes += bytes;
    return sprite.withAlpha.get();
}

bool TextureCache::buffer(TexturePtr& texture, SurfacePtr& pixels, int width, int height,
                          std::size_t* bytes) {
    // A buffer larger than asked for is good enough, so callers must go by the size they asked for
    // and not by the view's.
    if (texture && pixels && pixels->w >= width && pixels->h >= height) return true;
    // Neither side shrinks: a buffer of 100 by 20 asked for 50 by 40 becomes 100 by 40. Two shapes
    // taking turns therefore settle on one buffer instead of replacing it at each call.
    const int w = std::max(width, pixels ? pixels->w : 0), h = std::max(height, pixels ? pixels->h : 0);
    // What comes off here was added when the buffer was made, so a given buffer must be passed
    // with `bytes` at each call or at none; mixing the two would upset the unsigned totals.
    if (bytes && pixels) {
        const auto had = static_cast<std::size_t>(pixels->w) * static_cast<std::size_t>(pixels->h) * 4;
        *bytes -= had;
        _bytes -= had;
    }
    if (!readableTexture(_renderer, w, h, texture, pixels)) return false;
    if (bytes) {
        const auto made = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        *bytes += made;
        _bytes += made;
    }
    return true;
}

// The reference survives later insertions into the map, but not a release() that erases the
// sprite.
TextureCache::Sprite& TextureCache::get(const std::string& resourcePath, uint64_t frame) {
    if (auto it = _sprites.find(resourcePath); it != _sprites.end()) {
        Sprite& sprite = it->second;
        sprite.lastUsed = frame;
        sprite.drawn = true;
        if (current(sprite.scale)) {
            // The texture was let go but its packed pixels are at the right scale, so it is made
            // again at once from memory.
            if (!sprite.texture && !sprite.packed.empty()) remake(sprite, resourcePath);
            return sprite;
        }
        // Drawn at the old scale until the new one is ready, which is never on this frame.
        if (auto prepared = _preparer.take(resourcePath); prepared && current(prepared->scale)) {
            make(sprite, resourcePath, std::move(*prepared));
        } else if (!sprite.requested) {
            // One request per scale: the flag holds back further ones until setScale() clears it.
            _preparer.request(resourcePath, engine::Templates::assetPath(resourcePath, ".png"), _scale);
            sprite.requested = true;
        }
        return sprite;
    }
    // Entered before anything is prepared, so art that fails still has an entry, is logged once
    // and then found here with a null texture.
    Sprite& sprite = _sprites[resourcePath];
    sprite.lastUsed = frame;
    sprite.drawn = true;
    // Unlike a sprite at an old scale, a new one has nothing to show meanwhile. Art not ready, or
    // ready at another scale, is therefore obtained through need() within this call.
    auto prepared = _preparer.take(resourcePath);
    if (!prepared || !current(prepared->scale))
        prepared = _preparer.need(resourcePath, engine::Templates::assetPath(resourcePath, ".png"), _scale);
    make(sprite, resourcePath, std::move(*prepared));
    return sprite;
}

// Holds one rectangle per picture id: drawing two rectangles of the same picture in turn makes the
// texture again each time.
TextureCache::Sprite& TextureCache::picture(const engine::PictureSprite& picture, engine::PixelRect source,
                                            uint64_t frame) {
    PictureEntry& entry = _pictures[picture.id];
    entry.sprite.lastUsed = frame;
    if ((entry.sprite.texture || entry.sprite.requested) && entry.source == source &&
        current(entry.sprite.scale))
        return entry.sprite;
    entry.source = source;
    entry.sprite.requested = true;  // tried: a picture that cannot be made is not tried each frame
    const engine::Picture& p = picture.picture;
    ArtPreparer::Prepared prepared;
    // Set ahead of the checks, so that a failure is recorded at the current scale and not tried
    // again until the scale or the rectangle changes.
    prepared.scale = _scale;
    // The view below points straight into the picture's bytes, so the rectangle must lie inside
    // and the bytes must be there: x 95 with width 10 in a picture 100 wide is refused.
    if (source.x >= 0 && source.y >= 0 && source.width > 0 && source.height > 0 &&
        source.x + source.width <= p.width && source.y + source.height <= p.height &&
        p.rgba.size() >= static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4) {
        // A view of the rectangle in place, then one copy of it in the renderer's format.
        auto* first = const_cast<uint8_t*>(p.rgba.data()) +
                      (static_cast<std::size_t>(source.y) * static_cast<std::size_t>(p.width) +
                       static_cast<std::size_t>(source.x)) *
                          4;
        // Rows step by the whole picture's width. In a picture 100 wide, x 3 and y 2 start at byte
        // (2 * 100 + 3) * 4 = 812, and the next row is 400 bytes on.
        SurfacePtr view{SDL_CreateRGBSurfaceWithFormatFrom(first, source.width, source.height, 32,
                                                           p.width * 4, SDL_PIXELFORMAT_RGBA32)};
        // A picture made at the drawn size already is shrunk no further.
        prepared = ArtPreparer::shrink(asArgb(view.get()), _scale / picture.scale);
        // shrink() was given a ratio, not the cache's scale: at 0.5, a picture already shrunk to
        // 0.5 gets 1. current() compares with the cache's scale, so that is what must be recorded.
        prepared.scale = _scale;
    } else {
        prepared.error = "outside the picture";
    }
    // The old rectangle goes first, so a failure draws nothing instead of the wrong part. Zeroing
    // `bytes` keeps make() from taking the same amount off twice.
    _bytes -= entry.sprite.bytes;
    entry.sprite.bytes = 0;
    entry.sprite.texture.reset();
    make(entry.sprite, "picture " + std::to_string(picture.id), std::move(prepared));
    entry.sprite.requested = true;
    return entry.sprite;
}

// Hands the sprite's packed pixels and what is known of them back to make(), as if they had just
// been prepared. The scale stays the one they were packed at.
void TextureCache::remake(Sprite& sprite, const std::string& resourcePath) {
    ArtPreparer::Prepared again;
    again.scale = sprite.scale;
    again.opaque = sprite.opaque;
    again.uniform = sprite.uniform;
    again.colour = sprite.colour;
    again.parts = std::move(sprite.parts);
    again.split = sprite.split;
    _packedBytes -= sprite.packed.size();
    again.packed = std::move(sprite.packed);
    // A moved-from object need not be empty, and make() subtracts its size, so it is emptied
    // explicitly.
    sprite.packed = {};
    make(sprite, resourcePath, std::move(again));
}

void TextureCache::hurry(const std::string& resourcePath) {
    if (!_haveScale || _sprites.contains(resourcePath)) return;
    _preparer.request(resourcePath, engine::Templates::assetPath(resourcePath, ".png"), _scale, true);
}

void TextureCache::hurryNext(const std::string& resourcePath) {
    if (!_haveScale || _sprites.contains(resourcePath)) return;
    _preparer.requestNext(resourcePath, engine::Templates::assetPath(resourcePath, ".png"), _scale);
}

TextureCache::Ahead TextureCache::makeAhead(const std::string& resourcePath, uint64_t frame, bool showing) {
    if (!_prepareAll || !_haveScale || _sprites.contains(resourcePath) || _released.contains(resourcePath))
        return Ahead::Done;
    bool waiting = false;
    // The test leaves failed art and art at an old scale with the preparer, where get() can still
    // find it.
    auto prepared = _preparer.takeIf(
        resourcePath, [this](const ArtPreparer::Prepared& p) { return p.usable() && current(p.scale); },
        waiting);
    if (prepared) {
        Sprite& sprite = _sprites[resourcePath];
        // `drawn` stays false, so `drawnSince` cannot release it before its first draw; the
        // kKeepFrames limit still applies.
        sprite.lastUsed = frame;
        make(sprite, resourcePath, std::move(*prepared));
        return Ahead::Made;
    }
    // Art that failed, or was made for an old scale, is left to its first draw to deal with.
    if (waiting) return Ahead::Done;
    // With the preparer idle nothing more will arrive, and answering Waiting would keep the caller
    // waiting for good.
    if (_preparer.idle()) return Ahead::Done;
    // After what frames draw now, before the rest: it shows once what covers it goes.
    if (showing && _aheadAsked.insert(resourcePath).second)
        _preparer.requestNext(resourcePath, engine::Templates::assetPath(resourcePath, ".png"), _scale);
    return Ahead::Waiting;
}

void TextureCache::releaseAll() {
    for (auto& [path, sprite] : _sprites) {
        // Without packed pixels restore() would have nothing to make the texture from, so such
        // sprites keep theirs.
        if (!sprite.texture || sprite.packed.empty()) continue;
        _toRestore.emplace_back(sprite.lastUsed, path);
        _bytes -= sprite.bytes;
        sprite.dropTexture();
    }
    // Ascending by last use, so restore() can take the most recent from the back cheaply.
    std::sort(_toRestore.begin(), _toRestore.end());
}

bool TextureCache::restore(std::chrono::steady_clock::duration budget) {
    const auto until = std::chrono::steady_clock::now() + budget;
    while (!_toRestore.empty()) {
        // Between releaseAll() and now the sprite may have been erased, or made again by a draw;
        // both are passed over without using up the budget's one.
        auto it = _sprites.find(_toRestore.back().second);
        _toRestore.pop_back();
        if (it == _sprites.end() || it->second.texture || it->second.packed.empty()) continue;
        remake(it->second, it->first);
        // The clock is read after a texture is made, so even a zero budget makes progress. Running
        // out of time on the last one still counts as finished.
        if (std::chrono::steady_clock::now() >= until && !_toRestore.empty()) return false;
    }
    _toRestore.shrink_to_fit();
    return true;
}

void TextureCache::release(uint64_t frame, uint64_t drawnSince) {
    // Pictures go by age alone, whatever the budget. At frame 1000 one last drawn at 760 stays and
    // one from 759 goes. The sum is on the left because `frame - kKeepFrames` would wrap round
    // during the first 240 frames.
    std::erase_if(_pictures, [&](auto& e) {
        if (e.second.sprite.lastUsed + kKeepFrames >= frame) return false;
        _bytes -= e.second.sprite.bytes;
        return true;
    });
    if (_bytes <= kByteBudget) return;
    auto& idle = _idle;  // kept: over budget this runs every second
    // The entries point at keys of `_sprites` and may dangle once sprites are erased, so the list
    // is built afresh before use.
    idle.clear();
    for (const auto& [path, sprite] : _sprites)
        if (sprite.texture &&
            (sprite.lastUsed + kKeepFrames < frame || (sprite.drawn && sprite.lastUsed < drawnSince)))
            idle.emplace_back(sprite.lastUsed, &path);
    // Least recently used first; the loop stops as soon as the total fits the budget.
    std::sort(idle.begin(), idle.end());
    for (const auto& [used, path] : idle) {
        if (_bytes <= kByteBudget) break;
        auto it = _sprites.find(*path);
        Sprite& sprite = it->second;
        _bytes -= sprite.bytes;
        if (!sprite.packed.empty()) {
            // Kept packed, made again at its next draw.
            sprite.dropTexture();
            continue;
        }
        // A copy, because erasing the sprite destroys the key that `path` points at, and the name
        // is needed after that.
        const std::string resourcePath = *path;
        // Made on this thread when it was first drawn: have it packed for its next appearance,
        // from the pixels at hand where the texture's own are there to read, else from its file.
        if (_prepareAll && sprite.pixels && current(sprite.scale))
            _leaving.push_back(Leaving{resourcePath, std::move(sprite.texture), std::move(sprite.pixels),
                                       sprite.scale, sprite.opaque, frame});
        else if (_prepareAll)
            _preparer.request(resourcePath, engine::Templates::assetPath(resourcePath, ".png"), _scale);
        _sprites.erase(it);
        _released.insert(resourcePath);  // not made ahead again: its next draw brings it back
    }
}

// Deals with at most one texture a call, the longest waiting first, and not in the frame that
// released it.
void TextureCache::handOver(uint64_t frame) {
    if (_leaving.empty() || _leaving.front().frame >= frame) return;
    // Held locally until the end: the view reads the texture's memory, so the texture must outlive
    // the copying.
    Leaving leaving = std::move(_leaving.front());
    _leaving.erase(_leaving.begin());
    SDL_Surface* view = leaving.pixels.get();
    SurfacePtr copy{SDL_CreateRGBSurfaceWithFormat(0, view->w, view->h, 32, SDL_PIXELFORMAT_ARGB8888)};
    // Pixels at an outdated scale are not worth packing; the art is then asked for from its file
    // at the current scale, as it is when no copy can be allocated.
    if (!copy || !current(leaving.scale)) {
        _preparer.request(leaving.path, engine::Templates::assetPath(leaving.path, ".png"), _scale);
        return;
    }
    // Opaque art is kept in the target's format, whose fourth byte means nothing: made opaque.
    const uint32_t alpha = leaving.opaque ? 0xff000000u : 0;
    // Copied row by row because the two surfaces may have different pitches. For opaque art
    // 0x00123456 becomes 0xff123456; other art passes unchanged.
    for (int y = 0; y < view->h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(view->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * view->pitch);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) +
                                               static_cast<std::ptrdiff_t>(y) * copy->pitch);
        for (int x = 0; x < view->w; ++x)
            to[x] = from[x] | alpha;
    }
    _preparer.repack(leaving.path, std::move(copy), leaving.scale);
}

}  // namespace platform
