#pragma once
#include <string>
#include <string_view>

#include "engine/render/Graphic.hpp"
#include "engine/render/Quad.hpp"
#include "engine/render/SortingLayer.hpp"

namespace engine {

// A sprite in the world (or in the GUI, where it draws in tree order like any GUI element).
// World sprites draw by sorting layer, then sortingOrder, then creation. A size of (0, 0)
// is the sprite's native size: its PNG pixels / SpriteInfo::pixelsPerUnit().
class SpriteRenderer : public Graphic {
public:
    bool flipX = false;
    bool flipY = false;
    SortingLayer sortingLayer;
    int sortingOrder = 0;
    Vec2 size;               // world units; (0, 0): native
    Vec2 pivot{0.5f, 0.5f};  // fractions, x from the left edge, y from the top edge
    // Scenery that also shows in the bars beside or above the picture (sky, hills, ground);
    // everything else (obstacles, the plane) stays inside the picture.
    bool bleed = false;
    // Shows in the bars beside the picture but not above or below it: obstacles slide in from
    // the window's edge in a wide window, and their posts still end where the picture does.
    bool bleedSideways = false;

    static void reflect(Reflect<SpriteRenderer>& r);

    // Sets the layer by name; an unknown name keeps Default and writes a log line.
    void setSortingLayer(std::string_view name) { sortingLayer = SortingLayer::named(name); }
    Vec2 drawSize() const;
    Quad worldQuad() const;
};

}  // namespace engine
