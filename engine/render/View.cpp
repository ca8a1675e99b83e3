/*
 * Fits the picture into the window and converts points between window pixels (y down) and world
 * units (y up). setScreen stores the viewport that both conversions read, so their results follow
 * the last size set.
 */
#include "engine/render/View.hpp"

#include <algorithm>

namespace engine {

void View::setScreen(int w, int h) {
    // A height of 0 would otherwise divide by zero below.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w != s().width || h != s().height) ++s().changes;
    s().width = w;
    s().height = h;
    const float windowAspect = static_cast<float>(s().width) / static_cast<float>(s().height);
    s().aspect = std::clamp(windowAspect, kMinAspect, kMaxAspect);
    float vw = static_cast<float>(s().width), vh = static_cast<float>(s().height);
    // A 1000 by 1000 window has aspect 1, clamped to 0.75: the picture is 750 wide, with 125
    // pixels of bar on each side.
    if (windowAspect > s().aspect)
        vw = vh * s().aspect;  // pillarbox
    else if (windowAspect < s().aspect)
        vh = vw / s().aspect;  // letterbox
    s().viewport = Rect{{static_cast<float>(s().width) * 0.5f, static_cast<float>(s().height) * 0.5f}, {vw, vh}};
}

Vec2 View::screenToWorld(Vec2 screen) {
    const float ppu = pixelsPerUnit();
    return {(screen.x - s().viewport.center.x) / ppu, (s().viewport.center.y - screen.y) / ppu};
}

Vec2 View::worldToScreen(Vec2 world) {
    const float ppu = pixelsPerUnit();
    return {s().viewport.center.x + world.x * ppu, s().viewport.center.y - world.y * ppu};
}

}  // namespace engine
