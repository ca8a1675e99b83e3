#include "platform/sdl/SoftwareScreenshooter.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/RenderCollector.hpp"
#include "engine/render/View.hpp"
#include "platform/sdl/SdlHandles.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace platform {

bool SoftwareScreenshooter::shoot(const engine::Scene& scene, const std::string& file, std::string& error) {
    const int w = engine::View::screenWidth(), h = engine::View::screenHeight();
    SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)};
    if (!target) {
        error = std::string("screenshot: ") + SDL_GetError();
        return false;
    }
    RendererPtr renderer{SDL_CreateSoftwareRenderer(target.get())};
    if (!renderer) {
        error = std::string("screenshot: no software renderer: ") + SDL_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    bool ok = false;
    {
        SdlRenderer drawing(renderer.get());
        engine::RenderCollector collector;
        engine::DrawList list;
        collector.collect(scene, list);
        drawing.draw(list);
        ok = SdlRenderer::savePng(renderer.get(), w, h, file, error);
    }
    return ok;
}

}  // namespace platform
