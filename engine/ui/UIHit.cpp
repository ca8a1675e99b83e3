/*
 * Finds what lies under a screen point. raycast collects the GUI elements, converts the point to
 * world units and takes the topmost target; buttonAt climbs from that object to a Button, and
 * pointerOverGui only asks whether there was a target. The element list lives in the current
 * Context and is reused by each call.
 */
#include "engine/ui/UIHit.hpp"

#include "engine/core/Context.hpp"

#include <vector>

#include "engine/input/Input.hpp"
#include "engine/render/GuiOrder.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {
bool hits(const GuiElement& e, Vec2 world) {
    if (const auto* image = dynamic_cast<const Image*>(e.graphic))
        return image->raycastTarget && image->worldQuad().contains(world);
    // TextLabel derives from Text, so this covers it too.
    if (const auto* text = dynamic_cast<const Text*>(e.graphic))
        return text->raycastTarget && text->worldQuad().contains(world);
    return false;
}
}  // namespace

GameObject* UIHit::raycast(const Scene& scene, Vec2 screenPoint) {
    // Kept between calls so a hit test allocates nothing once it has seen the busiest screen.
    struct Scratch {
        std::vector<GuiElement> elements;
    };
    auto& elements = Context::current().get<Scratch>().elements;
    GuiOrder::collect(scene, elements);
    const Vec2 world = View::screenToWorld(screenPoint);
    // Walks backwards because what is drawn last lies on top.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (hits(*it, world)) return it->graphic->gameObject();
    return nullptr;
}

Button* UIHit::buttonAt(const Scene& scene, Vec2 screenPoint) {
    // Only the topmost target's ancestors are tried, so an image over a button hides it. The
    // button may be non-interactable; GuiPointer::step checks that.
    for (GameObject* o = raycast(scene, screenPoint); o; o = o->parent())
        if (auto* button = o->getComponent<Button>()) return button;
    return nullptr;
}

bool UIHit::pointerOverGui() {
    const Scene* scene = Scene::current();
    if (!scene || Input::pointerIsSynthetic()) return false;
    return raycast(*scene, Input::pointerPosition()) != nullptr;
}

}  // namespace engine
