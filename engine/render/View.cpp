#include "engine/render/View.hpp"

#include <algorithm>

namespace engine {

void View::setScreen(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w != s_width || h != s_height) ++s_changes;
    s_width = w;
    s_height = h;
    const float windowAspect = static_cast<float>(s_width) / static_cast<float>(s_height);
    s_aspect = std::clamp(windowAspect, kMinAspect, kMaxAspect);
    float vw = static_cast<float>(s_width), vh = static_cast<float>(s_height);
    if (windowAspect > s_aspect)
        vw = vh * s_aspect;  // pillarbox
    else if (windowAspect < s_aspect)
        vh = vw / s_aspect;  // letterbox
    s_viewport = Rect{{static_cast<float>(s_width) * 0.5f, static_cast<float>(s_height) * 0.5f}, {vw, vh}};
}

Vec2 View::screenToWorld(Vec2 screen) {
    const float ppu = pixelsPerUnit();
    return {(screen.x - s_viewport.center.x) / ppu, (s_viewport.center.y - screen.y) / ppu};
}

Vec2 View::worldToScreen(Vec2 world) {
    const float ppu = pixelsPerUnit();
    return {s_viewport.center.x + world.x * ppu, s_viewport.center.y - world.y * ppu};
}

}  // namespace engine
