/*
 * Draws one scene on a canvas made for this call alone, so no cache outlives the shot, and reports
 * a canvas that failed to come up before anything is drawn.
 */
#include "platform/sdl/SoftwareScreenshooter.hpp"

#include "engine/render/View.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"

namespace platform {

bool SoftwareScreenshooter::shoot(const engine::Scene& scene, const std::string& file, std::string& error) {
    SoftwareCanvas canvas(engine::View::screenWidth(), engine::View::screenHeight());
    if (!canvas.ready(&error)) {
        error = "screenshot: " + error;
        return false;
    }
    canvas.draw(scene);
    return canvas.savePng(file, error);
}

}  // namespace platform
