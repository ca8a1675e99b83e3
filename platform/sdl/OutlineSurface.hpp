#pragma once
#include <SDL.h>

#include <vector>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// The round brush with a soft edge that grows a silhouette by `radius` pixels; made once for a
// glyph atlas, whose every glyph is grown by the same radius.
struct OutlineBrush {
    struct Tap {
        int dx, dy;
        float weight;
    };
    explicit OutlineBrush(int radius);
    int radius;
    std::vector<Tap> taps;
};

// A white silhouette grown by `radius` pixels on every side (a round brush with a soft edge):
// the outline drawn under text. The result is 2 × radius larger in each direction, and the
// source sits at (radius, radius) inside it.
SurfacePtr outlineSurface(SDL_Surface* white, int radius);
SurfacePtr outlineSurface(SDL_Surface* white, const OutlineBrush& brush);

// The surface as 32-bit ARGB, converted if needed (text and glyphs come in several formats).
SurfacePtr asArgb(SDL_Surface* surface);

}  // namespace platform
