/*
 * Turns text requests into white fill and outline textures, kept under a 64-bit hash. get returns
 * a stored entry that matches in full, or has rasterise draw one, whose surfaces upload makes into
 * textures. Each get stamps its entry with the caller's frame and forgetUnusedSince drops entries
 * by that stamp, so both need the same frame counter.
 */
#include "platform/sdl/TextCache.hpp"

#include <functional>
#include <string_view>

#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/ReadableTexture.hpp"

namespace platform {
namespace {
uint64_t keyOf(const TextCache::Request& r) {
    uint64_t h = std::hash<std::string_view>{}(*r.text);
    auto mix = [&h](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(*r.font));
    mix(static_cast<uint64_t>(r.pixels));
    mix(static_cast<uint64_t>(r.outlinePixels) << 20);
    mix(static_cast<uint64_t>(r.wrapPixels) << 32);
    mix(static_cast<uint64_t>(r.alignment));
    return h;
}

// `view`: on the software renderer, the texture's own pixels, which a text drawn at a
// fractional size is resampled from into a buffer kept.
TexturePtr upload(SDL_Renderer* renderer, SDL_Surface* surface, bool software, SurfacePtr& view) {
    TexturePtr t;
    if (software && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        readableTexture(renderer, surface->w, surface->h, t, view) &&
        SDL_UpdateTexture(t.get(), nullptr, surface->pixels, surface->pitch) != 0) {
        // A texture that could not be filled goes with its view, so the plain path below makes
        // another.
        view.reset();
        t.reset();
    }
    if (!t) t.reset(SDL_CreateTextureFromSurface(renderer, surface));
    if (t) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontCache& fonts)
    : _renderer(renderer), _software(isSoftwareRenderer(renderer)), _fonts(fonts) {}

bool TextCache::rasterise(const Request& r, Rendered& out) {
    TTF_Font* font = _fonts.get(*r.font, r.pixels);
    if (!font || r.text->empty()) return false;
    const int align = r.alignment == engine::TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : r.alignment == engine::TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER;
    // The cached font keeps its alignment between texts, so it is set before each rendering.
    TTF_SetFontWrappedAlign(font, align);
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr fill = asArgb(SurfacePtr{
        TTF_RenderUTF8_Blended_Wrapped(font, r.text->c_str(), white, static_cast<Uint32>(r.wrapPixels))}
                                 .get());
    if (!fill) return false;
    out.fill = upload(_renderer, fill.get(), _software, out.fillView);
    out.width = fill->w;
    out.height = fill->h;
    out.outlinePixels = r.outlinePixels;
    // A failed outline does not fail the text: `outline` stays null and the fill is still used.
    if (r.outlinePixels > 0)
        if (SurfacePtr outline = outlineSurface(fill.get(), r.outlinePixels))
            out.outline = upload(_renderer, outline.get(), _software, out.outlineView);
    return out.fill != nullptr;
}

const TextCache::Rendered* TextCache::get(const Request& request, uint64_t frame) {
    const uint64_t key = keyOf(request);
    auto it = _entries.find(key);
    // Different requests may share a hash, so the full comparison decides; on a clash the newer
    // entry replaces the older.
    if (it != _entries.end() && it->second.matches(request)) {
        it->second.lastUsed = frame;
        // A failed rasterising stays as an entry without a fill, so it is not tried again each
        // frame.
        return it->second.rendered.fill ? &it->second.rendered : nullptr;
    }
    Entry entry;
    entry.text = *request.text;
    entry.font = *request.font;
    entry.pixels = request.pixels;
    entry.outlinePixels = request.outlinePixels;
    entry.wrapPixels = request.wrapPixels;
    entry.alignment = request.alignment;
    entry.lastUsed = frame;
    rasterise(request, entry.rendered);
    // Map entries do not move when others come or go: the pointer holds until this one is replaced
    // or forgotten.
    Entry& stored = _entries.insert_or_assign(key, std::move(entry)).first->second;
    return stored.rendered.fill ? &stored.rendered : nullptr;
}

void TextCache::forgetUnusedSince(uint64_t frame, uint64_t frames) {
    // Adding to lastUsed avoids an unsigned `frame - frames` wrapping in the first frames. With
    // 300 frames, a text last used at 100 stays at 400 and goes at 401.
    std::erase_if(_entries, [&](const auto& kv) { return kv.second.lastUsed + frames < frame; });
}

}  // namespace platform
