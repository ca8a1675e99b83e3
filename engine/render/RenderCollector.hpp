#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.hpp"
#include "engine/render/GuiOrder.hpp"

namespace engine {

class Scene;
class Graphic;
class Component;

// Turns the scene into a sorted draw list through View's mapping: world graphics by sorting
// layer, then sortingOrder, then creation (particles of world emitters among them), then the
// GUI in GuiOrder. Keeps its buffers, so a steady frame allocates nothing.
class RenderCollector {
public:
    RenderCollector();
    void collect(const Scene& scene, DrawList& out);

private:
    struct Keyed {
        int layer;
        int order;
        uint32_t sequence;
        DrawItem item;
    };
    void addGraphic(const Graphic& g, float scale, Vec2 about, std::vector<DrawItem>& out) const;
    // Particles of a world emitter, at the emitter's place in creation order; false if `c` is none.
    bool addEmitter(const Component& c, uint32_t& sequence);
    std::vector<Keyed> _world;
    std::vector<GuiElement> _gui;
    std::vector<DrawItem> _scratch;
};

}  // namespace engine
