#pragma once
#include <string>

#include "engine/core/Result.hpp"

namespace engine {
class Scene;
}

namespace platform {

// Headless screenshots: draws the scene with the window's drawing code on a software renderer
// at View's screen size and writes a PNG, the picture a window of that size shows.
class SoftwareScreenshooter {
public:
    static engine::Result<void> shoot(const engine::Scene& scene, const std::string& file);
};

}  // namespace platform
