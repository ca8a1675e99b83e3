#include "platform/net/SdlPictureDecoder.hpp"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/ScaledSurface.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace platform {
namespace {
engine::Picture fromSurface(SDL_Surface* surface) {
    engine::Picture p;
    SurfacePtr rgba{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)};
    if (!rgba) return p;
    p.width = rgba->w;
    p.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    p.rgba.resize(row * static_cast<std::size_t>(p.height));
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.rgba.data() + row * static_cast<std::size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    row);
    SDL_UnlockSurface(rgba.get());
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
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.rgba.data() + row * static_cast<std::size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return p;
}

}  // namespace platform
