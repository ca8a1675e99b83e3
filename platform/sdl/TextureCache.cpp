#include "platform/sdl/TextureCache.hpp"

#include <SDL_image.h>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/Templates.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/ScaledSurface.hpp"

namespace platform {
namespace {
constexpr int kSmallArea = 64 * 64;  // small pictures are often stretched: keep every pixel
}

void TextureCache::setScale(float scale) {
    scale = std::fmin(scale, 1.0f);
    if (std::fabs(scale - _scale) <= 0.1f * _scale) return;
    _scale = scale;
    _sprites.clear();
}

TextureCache::Sprite& TextureCache::get(const std::string& resourcePath) {
    if (auto it = _sprites.find(resourcePath); it != _sprites.end()) return it->second;
    const auto file = engine::Templates::assetPath(resourcePath, ".png");
    Sprite sprite;
    SurfacePtr loaded{IMG_Load(file.string().c_str())};
    if (!loaded) {
        engine::Log::error("sprite \"" + resourcePath + "\" cannot be loaded: " + IMG_GetError());
        return _sprites.emplace(resourcePath, std::move(sprite)).first->second;
    }
    SurfacePtr surface = asArgb(loaded.get());
    if (surface && _scale < 0.95f && surface->w * surface->h > kSmallArea) {
        const int w = std::max(1, static_cast<int>(std::round(static_cast<float>(surface->w) * _scale)));
        const int h = std::max(1, static_cast<int>(std::round(static_cast<float>(surface->h) * _scale)));
        if (SurfacePtr smaller = downscaledSurface(surface.get(), w, h)) surface = std::move(smaller);
    }
    if (surface) {
        sprite.opaque = isOpaque(surface.get());
        sprite.width = surface->w;
        sprite.height = surface->h;
        sprite.texture.reset(SDL_CreateTextureFromSurface(_renderer, surface.get()));
    }
    if (sprite.texture) {
        SDL_SetTextureBlendMode(sprite.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sprite.texture.get(), SDL_ScaleModeLinear);
    } else {
        engine::Log::error("sprite \"" + resourcePath + "\": " + SDL_GetError());
    }
    return _sprites.emplace(resourcePath, std::move(sprite)).first->second;
}

}  // namespace platform
