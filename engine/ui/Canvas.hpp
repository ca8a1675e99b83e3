#pragma once
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

// Orders GUI trees: every GUI element draws (and takes presses) by the sortingOrder of its
// nearest enclosing Canvas (0 without one), then in tree order, so an overlay with a higher
// order sits above everything. Equal orders keep the roots' creation order.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    static void reflect(Reflect<Canvas>& r) { r.field("sortingOrder", &Canvas::sortingOrder); }
};

}  // namespace engine
