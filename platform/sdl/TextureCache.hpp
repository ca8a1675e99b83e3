#pragma once
#include <SDL.h>
#include <string>
#include <unordered_map>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Sprite textures by resource path ("Sprites/UI/Logo" → assets/Sprites/UI/Logo.png), loaded
// once per renderer at about the size they are drawn: art larger than the screen shows it is
// shrunk at load by `scale` (screen pixels per art pixel). A missing file is one log line
// and draws nothing.
class TextureCache {
public:
    struct Sprite {
        TexturePtr texture;   // null when missing
        bool opaque = false;  // no pixel lets anything through: drawn without blending
        int width = 0, height = 0;
        bool linear = true;  // the filter it is set to now
    };

    explicit TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    Sprite& get(const std::string& resourcePath);
    // A screen whose scale differs by more than a tenth reloads the textures as they are drawn.
    void setScale(float scale);

private:
    SDL_Renderer* _renderer;
    float _scale = 1;
    std::unordered_map<std::string, Sprite> _sprites;
};

}  // namespace platform
