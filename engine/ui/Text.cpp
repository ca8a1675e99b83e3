/*
 * Binds the fields through reflectText, shared with TextLabel, and places the text's box.
 */
#include "engine/ui/Text.hpp"

#include "engine/scene/GameObject.hpp"

namespace engine {

void Text::reflect(Reflect<Text>& r) {
    reflectText(r);
}

Quad Text::worldQuad() const {
    return Quad::place(*gameObject(), size, pivot);
}

}  // namespace engine
