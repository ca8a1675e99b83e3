#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class Scene;
class GameObject;
class Graphic;
class Button;

// One drawn GUI component, with what orders it and the pressed-button scale over its tree.
struct GuiElement {
    const Graphic* graphic = nullptr;
    int canvasOrder = 0;
    uint32_t sequence = 0;  // depth-first over the roots in creation order
    float scale = 1;        // pressed-button scale about scaleAbout (world), 1 elsewhere
    Vec2 scaleAbout;
};

// The one definition of GUI draw order, shared by drawing and pointer hit tests: the nearest
// enclosing Canvas's sortingOrder, then the roots' creation order, then depth-first tree order
// (components in their order on the object). Only enabled graphics on active objects.
class GuiOrder {
public:
    // Fills `out` (cleared first) in draw order; `pressed` is the button held down, if any.
    static void collect(const Scene& scene, std::vector<GuiElement>& out, const Button* pressed = nullptr);
};

}  // namespace engine
