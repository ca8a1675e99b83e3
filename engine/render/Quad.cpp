/*
 * Turns an object's transform, a size and a pivot into an oriented rectangle, and tests points
 * against it. The size is kept positive, with mirroring held in the flip flags.
 */
#include "engine/render/Quad.hpp"

#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.hpp"

namespace engine {
namespace {
Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Quad Quad::place(const GameObject& object, Vec2 size, Vec2 pivot) {
    const Vec2 scale = object.lossyScale();
    const float rotation = object.worldRotation();
    // From pivot to centre, before rotation: size (4, 2) with pivot (0, 0), the top-left corner,
    // gives (2, -1) at scale 1. The signed scale puts a mirrored quad on the pivot's other side.
    const Vec2 localCenter{(0.5f - pivot.x) * size.x * scale.x, (pivot.y - 0.5f) * size.y * scale.y};
    Quad q;
    q.center = object.position().xy() + rotate(localCenter, rotation);
    q.size = {std::abs(size.x * scale.x), std::abs(size.y * scale.y)};
    q.rotation = rotation;
    q.flipX = scale.x < 0;
    q.flipY = scale.y < 0;
    return q;
}

bool Quad::contains(Vec2 world) const {
    // Turning the point back lets the test use plain half sizes, edges included.
    const Vec2 local = rotate(world - center, -rotation);
    return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f;
}

Quad Quad::scaledAbout(Vec2 fixed, float k) const {
    Quad q = *this;
    q.center = fixed + (center - fixed) * k;
    q.size = size * k;
    return q;
}

}  // namespace engine
