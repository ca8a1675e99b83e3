#pragma once
#include "engine/core/Math.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

// An orthographic camera centred on the world origin; both the main and the GUI camera
// (tagged "UICamera") show the rectangle View describes. The first active camera's
// background colour fills the picture before anything is drawn.
class Camera : public Component {
public:
    float orthographicSize = View::kOrthographicSize;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Fills the window outside the picture, behind the scenery that bleeds into it; below a
    // letterboxed picture, belowColor (the ground's, say).
    Color barsColor{0.10f, 0.11f, 0.13f, 1};
    Color belowColor{0.10f, 0.11f, 0.13f, 1};

    static void reflect(Reflect<Camera>& r) {
        r.field("orthographicSize", &Camera::orthographicSize)
            .field("backgroundColor", &Camera::backgroundColor);
        r.field("barsColor", &Camera::barsColor).field("belowColor", &Camera::belowColor);
    }

    float aspect() const { return View::aspect(); }
    Vec2 screenToWorld(Vec2 screen) const { return View::screenToWorld(screen); }
    Vec2 worldToScreen(Vec2 world) const { return View::worldToScreen(world); }
};

}  // namespace engine
