/*
 * Walks the object tree depth first, lists the enabled graphics of GUI objects, then sorts them by
 * canvas order and visiting order. Canvas order and pressed scale are passed down by value, so a
 * change made at one object reaches its subtree but not its siblings.
 */
#include "engine/render/GuiOrder.hpp"

#include <algorithm>

#include "engine/render/Graphic.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {
namespace {
struct Walk {
    std::vector<GuiElement>& out;
    const Button* pressed;
    uint32_t sequence = 0;

    void visit(const GameObject& o, int canvasOrder, float scale, Vec2 about) {
        if (o.isDestroyed() || !o.activeSelf()) return;
        if (o.space() == Space::Gui) {
            // A separate pass before the graphics are listed, so a Canvas also covers graphics
            // that come before it on the same object.
            for (const auto& c : o.components()) {
                if (c->isDestroyed() || !c->enabled()) continue;
                if (const auto* canvas = dynamic_cast<const Canvas*>(c.get()))
                    canvasOrder = canvas->sortingOrder;
            }
            if (pressed && pressed->gameObject() == &o && pressed->isPressed() &&
                pressed->pressedScale != 1) {
                // A button nested in a pressed button cannot be pressed too, so one scale is enough.
                scale = pressed->pressedScale;
                about = o.position().xy();
            }
            for (const auto& c : o.components()) {
                if (c->isDestroyed() || !c->enabled()) continue;
                if (const auto* g = dynamic_cast<const Graphic*>(c.get()))
                    out.push_back(GuiElement{g, canvasOrder, sequence++, scale, about});
            }
        }
        // Children are visited below world objects too, so GUI objects nested there are found.
        for (const auto& child : o.children())
            visit(*child, canvasOrder, scale, about);
    }
};
}  // namespace

void GuiOrder::collect(const Scene& scene, std::vector<GuiElement>& out, const Button* pressed) {
    out.clear();
    Walk walk{out, pressed};
    for (const auto& root : scene.roots())
        walk.visit(*root, 0, 1, {});
    // Sequence numbers are unique, so the result is fully determined although std::sort is not
    // stable.
    std::sort(out.begin(), out.end(), [](const GuiElement& a, const GuiElement& b) {
        return a.canvasOrder != b.canvasOrder ? a.canvasOrder < b.canvasOrder : a.sequence < b.sequence;
    });
}

}  // namespace engine
