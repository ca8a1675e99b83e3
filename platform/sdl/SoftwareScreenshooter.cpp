/*
 * Makes a new canvas for each shot, so no cache carries over, and returns a setup failure before
 * drawing or the PNG's own result after.
 */
#include "platform/sdl/SoftwareScreenshooter.hpp"

#include "engine/render/View.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"

namespace platform {

engine::Result<void> SoftwareScreenshooter::shoot(const engine::Scene& scene, const std::string& file) {
    SoftwareCanvas canvas(engine::View::screenWidth(), engine::View::screenHeight());
    if (auto ready = canvas.ready(); !ready) return engine::fail("screenshot: " + ready.error());
    canvas.draw(scene);
    return canvas.savePng(file);
}

}  // namespace platform
