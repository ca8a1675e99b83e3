/*
 * Owns an SDL surface, the software renderer drawing into it and the SdlRenderer on top. The
 * constructor builds them in that order; if one cannot be made it keeps the message and leaves
 * `drawing` null, which draws then skip and savePng reports. Each draw collects the scene into one
 * reused list and hands it on.
 */
#include "platform/sdl/SoftwareCanvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/RenderCollector.hpp"
#include "platform/sdl/SdlHandles.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace platform {

struct SoftwareCanvas::Parts {
    int width = 0, height = 0;
    SurfacePtr target;
    RendererPtr renderer;
    std::unique_ptr<SdlRenderer> drawing;
    engine::RenderCollector collector;
    engine::DrawList list;
    std::string error;
};

SoftwareCanvas::SoftwareCanvas(int width, int height, uint32_t pixelFormat, bool shortcuts)
    : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    p.width = width;
    p.height = height;
    p.target.reset(SDL_CreateRGBSurfaceWithFormat(
        0, width, height, 32, pixelFormat != 0 ? pixelFormat : Uint32{SDL_PIXELFORMAT_RGBA32}));
    if (p.target) p.renderer.reset(SDL_CreateSoftwareRenderer(p.target.get()));
    // One check covers both calls: without a surface no renderer is tried, so SDL_GetError still
    // tells why the surface failed.
    if (!p.renderer) {
        p.error = std::string("no software renderer: ") + SDL_GetError();
        return;
    }
    IMG_Init(IMG_INIT_PNG);
    p.drawing = std::make_unique<SdlRenderer>(p.renderer.get());
    p.drawing->setShortcuts(shortcuts);
    p.drawing->setTarget(p.target.get());
}

SoftwareCanvas::~SoftwareCanvas() {
    // The drawing caches hold textures of this renderer: they go first.
    _parts->drawing.reset();
    // The renderer draws into the surface, which goes after it with the rest of Parts.
    _parts->renderer.reset();
}

engine::Result<void> SoftwareCanvas::ready() const {
    if (!_parts->drawing) return engine::fail(_parts->error);
    return {};
}

void SoftwareCanvas::draw(const engine::Scene& scene) {
    if (!_parts->drawing) return;
    _parts->collector.collect(scene, _parts->list);
    _parts->drawing->draw(_parts->list);
}

void SoftwareCanvas::drawChanges(const engine::Scene& scene) {
    if (!_parts->drawing) return;
    _parts->collector.collect(scene, _parts->list);
    _parts->drawing->drawChanges(_parts->list);
}

std::span<const uint8_t> SoftwareCanvas::pixels() const {
    const SDL_Surface* s = _parts->target.get();
    if (!s) return {};
    // A view of the surface's memory, not a copy: later draws change it, and it ends with the
    // canvas. 100 x 50 pixels give a pitch of 400 and 20000 bytes.
    return {static_cast<const uint8_t*>(s->pixels), static_cast<std::size_t>(s->pitch) * s->h};
}

void SoftwareCanvas::prepareAllArt(float scale) {
    if (_parts->drawing) _parts->drawing->prepareAllArt(scale);
}

bool SoftwareCanvas::artSettled() const {
    // True without a drawing too, so waiting on it ends when setup failed.
    return !_parts->drawing || _parts->drawing->textures().settled();
}

engine::Result<void> SoftwareCanvas::savePng(const std::string& file) const {
    if (!_parts->drawing) return engine::fail("screenshot: " + _parts->error);
    return SdlRenderer::savePng(_parts->renderer.get(), _parts->width, _parts->height, file);
}

}  // namespace platform
