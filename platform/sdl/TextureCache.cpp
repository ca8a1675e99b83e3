#include "platform/sdl/TextureCache.hpp"

#include <SDL_image.h>

#include "engine/core/Log.hpp"
#include "engine/scene/Templates.hpp"

namespace platform {

SDL_Texture* TextureCache::get(const std::string& resourcePath) {
    if (auto it = _textures.find(resourcePath); it != _textures.end()) return it->second.get();
    const auto file = engine::Templates::assetPath(resourcePath, ".png");
    TexturePtr texture;
    if (SurfacePtr surface{IMG_Load(file.string().c_str())}) {
        texture.reset(SDL_CreateTextureFromSurface(_renderer, surface.get()));
        if (texture) {
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        } else {
            engine::Log::write("sprite \"" + resourcePath + "\": " + SDL_GetError());
        }
    } else {
        engine::Log::write("sprite \"" + resourcePath + "\" cannot be loaded: " + IMG_GetError());
    }
    return _textures.emplace(resourcePath, std::move(texture)).first->second.get();
}

}  // namespace platform
