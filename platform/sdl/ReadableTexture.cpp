/*
 * Pairs a streaming texture with a surface over the memory its lock returns; the surface borrows
 * that memory, so the texture must outlive it.
 */
#include "platform/sdl/ReadableTexture.hpp"

#include <string_view>

namespace platform {

bool isSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // A failed query counts as not software.
    return SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
}

bool readableTexture(SDL_Renderer* renderer, int width, int height, TexturePtr& texture, SurfacePtr& pixels) {
    // The old view goes first, before the texture it points into.
    pixels.reset();
    texture.reset(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
    void* at = nullptr;
    int pitch = 0;
    if (!texture || SDL_LockTexture(texture.get(), nullptr, &at, &pitch) != 0) {
        texture.reset();
        return false;
    }
    pixels.reset(SDL_CreateRGBSurfaceWithFormatFrom(at, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    SDL_UnlockTexture(texture.get());
    if (!pixels) texture.reset();
    return pixels != nullptr;
}

}  // namespace platform
