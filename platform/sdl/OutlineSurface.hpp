#pragma once
#include <SDL.h>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// A white silhouette grown by `radius` pixels on every side (a round brush with a soft edge):
// the outline drawn under text. The result is 2 × radius larger in each direction, and the
// source sits at (radius, radius) inside it.
SurfacePtr outlineSurface(SDL_Surface* white, int radius);

// The surface as 32-bit ARGB, converted if needed (text and glyphs come in several formats).
SurfacePtr asArgb(SDL_Surface* surface);

}  // namespace platform
