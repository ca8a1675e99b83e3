#pragma once
#include "engine/core/Math.hpp"

namespace engine {

class GameObject;

// An oriented rectangle in world space: what a graphic covers. Rotation is in degrees,
// counter-clockwise; a negative object scale shows as a flip.
struct Quad {
    Vec2 center;
    Vec2 size;
    float rotation = 0;
    bool flipX = false;
    bool flipY = false;

    // The rectangle of `size` world units around a pivot (fractions, x from the left edge,
    // y from the top edge) placed at the object's transform.
    static Quad place(const GameObject& object, Vec2 size, Vec2 pivot);
    bool contains(Vec2 world) const;
    // Scaled by k about a fixed point (a pressed button shrinks about its own position).
    Quad scaledAbout(Vec2 fixed, float k) const;
};

}  // namespace engine
