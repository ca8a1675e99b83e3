#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// ARGB pixels kept small while they wait to become a texture: art prepared ahead of its first
// draw, or released from the screen and likely to come back. Lossless; runs, repeats and small
// steps from the pixel before take a byte or two, so flat and transparent art shrinks many
// times and unpacks in about a millisecond a megapixel.
struct PackedPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;

    bool empty() const { return width <= 0 || height <= 0; }
    std::size_t size() const { return bytes.capacity(); }

    static PackedPixels pack(SDL_Surface* argb);
    // A fresh ARGB8888 surface, or null when it cannot be made.
    SurfacePtr unpack() const;
};

}  // namespace platform
