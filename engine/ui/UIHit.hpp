#pragma once
#include "engine/core/Math.hpp"

namespace engine {

class Scene;
class GameObject;
class Button;

// GUI hit tests in GUI draw order: the topmost raycast target (an Image or Text with
// raycastTarget) under a point wins, so an overlay blocks what lies beneath it.
class UIHit {
public:
    // The object of the topmost raycast target under a screen point, or nullptr.
    static GameObject* raycast(const Scene& scene, Vec2 screenPoint);
    // The button a press there would press: the first Button on the topmost target's object or
    // its ancestors, or nullptr (nothing there, or something that is no button's).
    static Button* buttonAt(const Scene& scene, Vec2 screenPoint);
    // Is the pointer of this frame over a GUI raycast target? Never for the flap key's press.
    static bool pointerOverGui();
};

}  // namespace engine
