/*
 * Decodes picture files to RGBA and cuts or shrinks pictures already decoded. decode() loads a
 * surface through SDL_image, fit() wraps part of a picture as one, and both finish in
 * fromSurface(), which copies the pixels out. A picture without a width means failure: decode()
 * turns it into an error message, fit() returns it as it is.
 */
#include "platform/net/SdlPictureDecoder.hpp"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/ScaledSurface.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace platform {
namespace {
// The surface's pixels as RGBA, converted straight into the picture's own buffer (no
// intermediate copy: downloaded pictures are megabytes).
engine::Picture fromSurface(SDL_Surface* surface) {
    engine::Picture p;
    if (!surface || surface->w <= 0 || surface->h <= 0) return p;
    SurfacePtr unpaletted;
    // A palette belongs to the surface, not to its format: such pictures are converted whole.
    if (SDL_ISPIXELFORMAT_INDEXED(surface->format->format)) {
        // unpaletted owns the converted copy until the return; the caller keeps its own surface.
        unpaletted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!(surface = unpaletted.get())) return p;
    }
    // Rows are packed at 4 bytes a pixel, so a width of 100 gives 400 bytes with no padding,
    // whatever the surface's pitch.
    const std::size_t row = static_cast<std::size_t>(surface->w) * 4;
    p.rgba.resize(row * static_cast<std::size_t>(surface->h));
    SDL_LockSurface(surface);
    const int converted =
        SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, p.rgba.data(), static_cast<int>(row));
    SDL_UnlockSurface(surface);
    if (converted != 0) return {};
    p.width = surface->w;
    p.height = surface->h;
    return p;
}
}  // namespace

engine::Picture SdlPictureDecoder::fit(const engine::Picture& whole, engine::PixelRect source, int width,
                                       int height) const {
    if (source.x < 0 || source.y < 0 || source.width <= 0 || source.height <= 0 ||
        source.x + source.width > whole.width || source.y + source.height > whole.height ||
        whole.rgba.size() <
            static_cast<std::size_t>(whole.width) * static_cast<std::size_t>(whole.height) * 4)
        return {};
    // A view of the rectangle in place; shrinking makes the one copy.
    auto* first = const_cast<uint8_t*>(whole.rgba.data()) +
                  (static_cast<std::size_t>(source.y) * static_cast<std::size_t>(whole.width) +
                   static_cast<std::size_t>(source.x)) *
                      4;
    // The view borrows the pixels, so whole must outlive it. Its pitch is that of the full
    // picture: at width 100, a rectangle at (10, 2) starts at byte 840 and steps 400 bytes a row.
    SurfacePtr view{SDL_CreateRGBSurfaceWithFormatFrom(first, source.width, source.height, 32,
                                                       whole.width * 4, SDL_PIXELFORMAT_RGBA32)};
    if (!view) return {};
    if (width == source.width && height == source.height) return fromSurface(view.get());
    SurfacePtr smaller = downscaledSurface(view.get(), width, height);
    return smaller ? fromSurface(smaller.get()) : engine::Picture{};
}

engine::PictureResult SdlPictureDecoder::decode(std::span<const uint8_t> bytes) const {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return engine::fail(SDL_GetError());
    // The 1 hands rw over: IMG_Load_RW closes it, on failure too.
    SurfacePtr loaded{IMG_Load_RW(rw, 1)};
    if (!loaded) return engine::fail(std::string("cannot decode the picture: ") + IMG_GetError());
    engine::Picture p = fromSurface(loaded.get());
    if (p.width <= 0) return engine::fail(SDL_GetError());
    return p;
}

}  // namespace platform
