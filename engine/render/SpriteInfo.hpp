#pragma once
#include <string>

#include "engine/core/Math.hpp"

namespace engine {

// What the engine knows of a sprite without loading it: its PNG size (read from the file's
// header once and cached) and the art scale from assets/Sprites/art.json ({"pixelsPerUnit": 1.5}).
class SpriteInfo {
public:
    static constexpr float kDefaultPixelsPerUnit = 1.5f;

    static float pixelsPerUnit();
    // PNG pixels of "Sprites/..." (assets/Sprites/....png); (0, 0) with one log line when missing.
    static Vec2 pixelSize(const std::string& resourcePath);
    // Native size in world units: PNG pixels / pixelsPerUnit.
    static Vec2 nativeSize(const std::string& resourcePath);
    // Forget what was read (the asset folder changed).
    static void clearCache();
};

}  // namespace engine
