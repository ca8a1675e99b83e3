#pragma once
#include <string>

#include "engine/render/Graphic.hpp"
#include "engine/render/Quad.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

// A GUI picture: a sprite drawn over a rectangle of `size` world units ((0, 0): the sprite's
// native size), optionally keeping the sprite's aspect inside it. A raycast target takes
// presses, so it blocks what lies beneath it even when fully transparent.
class Image : public Graphic {
public:
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};  // fractions, x from the left edge, y from the top edge
    bool preserveAspect = false;
    bool raycastTarget = true;
    // Nine-slice borders in the sprite's own world units (x: left and right, y: top and
    // bottom): the corners keep their size and only the edges and middle stretch, so a panel
    // or pill can take any size without its rim getting fat or thin. (0, 0): plain stretch.
    Vec2 slice;

    // Set by a Button on its target image: its state's tint and, when not empty, sprite.
    Color stateTint{1, 1, 1, 1};
    std::string stateSprite;

    static void reflect(Reflect<Image>& r);

    const std::string& displayedSprite() const { return stateSprite.empty() ? sprite : stateSprite; }
    Vec2 rectSize() const;
    // The rectangle the image covers (and takes presses on).
    Quad worldQuad() const;
    // Where the sprite is drawn: the rectangle, or the largest part of it with the sprite's aspect.
    Quad spriteQuad() const;
};

}  // namespace engine
