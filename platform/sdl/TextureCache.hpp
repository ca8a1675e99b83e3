#pragma once
#include <SDL.h>
#include <string>
#include <unordered_map>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Sprite textures by resource path ("Sprites/UI/Logo" → assets/Sprites/UI/Logo.png), loaded
// once per renderer; a missing file is one log line and draws nothing.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    SDL_Texture* get(const std::string& resourcePath);

private:
    SDL_Renderer* _renderer;
    std::unordered_map<std::string, TexturePtr> _textures;
};

}  // namespace platform
