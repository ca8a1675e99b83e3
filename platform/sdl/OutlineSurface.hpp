#pragma once
#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// The round brush with a soft edge that grows a silhouette by `radius` pixels; made once for a
// glyph atlas, whose every glyph is grown by the same radius. Its inside (weight 1) is kept as a
// run of taps per row, and its soft rim grouped by weight: the largest alpha under a run comes
// from a running maximum, and under taps of one weight only the largest needs weighing, so a
// pixel costs a few dozen reads instead of one weighing per tap.
struct OutlineBrush {
    struct Tap {
        int dx, dy;
        float weight;
    };
    struct Rim {
        float weight;
        std::vector<std::pair<int, int>> taps;  // (dx, dy)
    };
    explicit OutlineBrush(int radius);
    int radius;
    std::vector<Tap> taps;
    std::vector<int> inside;  // per row dy = -radius..radius: the half-width of its run, -1 if none
    std::vector<Rim> rims;
};

// A white silhouette grown by `radius` pixels on every side (a round brush with a soft edge):
// the outline drawn under text. The result is 2 × radius larger in each direction, and the
// source sits at (radius, radius) inside it.
SurfacePtr outlineSurface(SDL_Surface* white, int radius);
SurfacePtr outlineSurface(SDL_Surface* white, const OutlineBrush& brush);

// The surface as 32-bit ARGB, converted if needed (text and glyphs come in several formats).
SurfacePtr asArgb(SDL_Surface* surface);

}  // namespace platform
