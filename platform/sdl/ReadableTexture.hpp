#pragma once
#include <SDL.h>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Whether the renderer is SDL's software one, whose textures are surfaces in memory.
bool isSoftwareRenderer(SDL_Renderer* renderer);

// A streaming ARGB texture of `width` x `height` and a view of its pixels: on the software
// renderer that is the texture's own surface, which a lock hands out, so copies resampled in
// buffers of ours read the texture itself and nothing is kept twice. False when it cannot be
// made (both are then null).
bool readableTexture(SDL_Renderer* renderer, int width, int height, TexturePtr& texture, SurfacePtr& pixels);

}  // namespace platform
