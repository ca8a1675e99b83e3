/*
 * Turns encoded picture bytes in memory into RGBA pixels, reporting a failed open, decode or
 * conversion as an error result.
 */
#include "platform/net/SdlPictureDecoder.hpp"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

engine::PictureResult SdlPictureDecoder::decode(std::span<const uint8_t> bytes) const {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return engine::fail(SDL_GetError());
    // The 1 makes IMG_Load_RW close `rw`, on failure too.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return engine::fail(std::string("cannot decode the picture: ") + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return engine::fail(SDL_GetError());
    engine::Picture p;
    p.width = rgba->w;
    p.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    p.rgba.resize(row * static_cast<std::size_t>(p.height));
    SDL_LockSurface(rgba);
    // Copied row by row because SDL may pad its rows: `pitch` can exceed width * 4, while the
    // result is tightly packed.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.rgba.data() + row * static_cast<std::size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return p;
}

}  // namespace platform
