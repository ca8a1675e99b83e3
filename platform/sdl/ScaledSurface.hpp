#pragma once
#include <SDL.h>

#include <optional>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// The surface shrunk to width × height by averaging the pixels each target pixel covers (in
// premultiplied alpha, so edges keep their colour): sprites are loaded at the size they are
// drawn, which looks smoother than sampling a large texture and draws faster. ARGB8888 out.
// With `twoThreads`, a large picture is shrunk in two halves at once (for a frame that waits).
SurfacePtr downscaledSurface(SDL_Surface* surface, int width, int height, bool twoThreads = false);

// True when every pixel is fully opaque (such a texture needs no blending).
bool isOpaque(SDL_Surface* argb);

// The one colour of an ARGB8888 surface all of whose pixels are alike (such a picture, however
// stretched, is a filled rectangle).
std::optional<Uint32> uniformColour(SDL_Surface* argb);

}  // namespace platform
