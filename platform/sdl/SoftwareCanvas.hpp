#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Result.hpp"

namespace engine {
class Scene;
}

namespace platform {

// A picture of the scene drawn in memory with the window's drawing code on SDL's software
// renderer: headless screenshots, benchmarks and tests. Keeps its caches between draws.
class SoftwareCanvas {
public:
    // `pixelFormat`: an SDL_PixelFormatEnum (0: RGBA32); `shortcuts` off: SDL's own calls only.
    SoftwareCanvas(int width, int height, uint32_t pixelFormat = 0, bool shortcuts = true);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Fails when SDL could not make the surface or the renderer.
    engine::Result<void> ready() const;
    // Collects and draws the scene through View's mapping.
    void draw(const engine::Scene& scene);
    // Draws over the last picture only where the scene changed, as a window on the software
    // renderer does.
    void drawChanges(const engine::Scene& scene);
    // The picture: rows of width × 4 bytes, RGBA unless made with another format.
    std::span<const uint8_t> pixels() const;
    engine::Result<void> savePng(const std::string& file) const;
    // Prepares every sprite at `scale` on a thread, as a window does; settled: all of it is done.
    void prepareAllArt(float scale);
    bool artSettled() const;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace platform
