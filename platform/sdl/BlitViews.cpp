/*
 * Hands out an SDL surface that wraps the caller's ARGB pixels without copying them, kept apart by
 * tint and blend state. The views are built on first use and dropped when the pixel block or its
 * layout changes, so the block must outlive their use.
 */
#include "platform/sdl/BlitViews.hpp"

namespace platform {

SDL_Surface* BlitViews::view(SDL_Surface* pixels, SDL_Color tint, SDL_BlendMode blend) {
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(pixels) ||
        (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_NONE))
        return nullptr;
    if (pixels->pixels != _of || pixels->w != _w || pixels->h != _h || pixels->pitch != _pitch) {
        for (auto& v : _views)
            v.reset();
        _of = pixels->pixels;
        _w = pixels->w;
        _h = pixels->h;
        _pitch = pixels->pitch;
    }
    const bool colour = (tint.r & tint.g & tint.b) != 255, alpha = tint.a != 255;
    // Bits 0, 1 and 2 stand for colour, alpha and blending: a white tint at alpha 128, blended, is
    // 0 + 2 + 4, view 6.
    SurfacePtr& v = _views[static_cast<std::size_t>(colour) | static_cast<std::size_t>(alpha) << 1 |
                           static_cast<std::size_t>(blend == SDL_BLENDMODE_BLEND) << 2];
    if (!v) v.reset(SDL_CreateRGBSurfaceWithFormatFrom(_of, _w, _h, 32, _pitch, SDL_PIXELFORMAT_ARGB8888));
    if (!v) return nullptr;
    // Only the values change: the state, and so the map, stays as the view's first copy set it.
    SDL_SetSurfaceColorMod(v.get(), tint.r, tint.g, tint.b);
    SDL_SetSurfaceAlphaMod(v.get(), tint.a);
    SDL_SetSurfaceBlendMode(v.get(), blend);
    return v.get();
}

}  // namespace platform
