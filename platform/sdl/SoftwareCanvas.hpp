#pragma once
#include <memory>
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
    SoftwareCanvas(int width, int height);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Fails when SDL could not make the surface or the renderer.
    engine::Result<void> ready() const;
    // Collects and draws the scene through View's mapping.
    void draw(const engine::Scene& scene);
    engine::Result<void> savePng(const std::string& file) const;
    // Prepares every sprite at `scale` on a thread, as a window does; settled: all of it is done.
    void prepareAllArt(float scale);
    bool artSettled() const;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace platform
