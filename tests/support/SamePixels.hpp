#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace test {

// Two 32-bit surfaces of the same size and format hold the same pixels, row by row (pitches may
// differ).
inline bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

}  // namespace test
