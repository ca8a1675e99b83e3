/*
 * Computes world-space bounds and overlaps for boxes and circles. Centres and sizes are derived
 * from the game object on each call, so they follow its current transform. A box meeting a circle
 * passes the test to the circle, which keeps the mixed case in one place.
 */
#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace engine {

void Collider::awake() { gameObject()->scene().physics().add(this); }
void Collider::onDestroy() { gameObject()->scene().physics().remove(this); }

Vec2 Collider::worldCenter() const { return gameObject()->localToWorld(offset); }

Rect BoxCollider2D::bounds() const {
    // Absolute values keep a mirrored object's size positive: size 3 at scale -2 gives 6.
    const Vec2 s = gameObject()->lossyScale();
    return Rect{worldCenter(), {std::fabs(size.x * s.x), std::fabs(size.y * s.y)}};
}

bool BoxCollider2D::containsPoint(Vec2 world) const { return bounds().contains(world); }

namespace {
bool circleOverlapsRect(Vec2 c, float r, const Rect& rect) {
    // Clamping the centre gives the rectangle's point nearest to it; a centre inside gives
    // distance 0.
    const float nx = std::clamp(c.x, rect.left(), rect.right());
    const float ny = std::clamp(c.y, rect.bottom(), rect.top());
    const float dx = c.x - nx, dy = c.y - ny;
    return dx * dx + dy * dy < r * r;
}
}  // namespace

bool BoxCollider2D::overlaps(const Collider& other) const {
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(&other)) return circle->overlaps(*this);
    const Rect a = bounds(), b = other.bounds();
    // Strict comparisons: boxes that merely share an edge do not overlap.
    return a.left() < b.right() && b.left() < a.right() && a.bottom() < b.top() && b.bottom() < a.top();
}

float CircleCollider2D::worldRadius() const {
    const Vec2 s = gameObject()->lossyScale();
    // The larger axis wins, so uneven scaling still gives a circle.
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

Rect CircleCollider2D::bounds() const {
    const float r = worldRadius();
    return Rect{worldCenter(), {2 * r, 2 * r}};
}

bool CircleCollider2D::containsPoint(Vec2 world) const {
    const Vec2 d = world - worldCenter();
    const float r = worldRadius();
    // A point exactly on the rim counts as inside, whereas two circles that just touch do not
    // overlap.
    return d.x * d.x + d.y * d.y <= r * r;
}

bool CircleCollider2D::overlaps(const Collider& other) const {
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(&other)) {
        const Vec2 d = circle->worldCenter() - worldCenter();
        const float r = worldRadius() + circle->worldRadius();
        return d.x * d.x + d.y * d.y < r * r;
    }
    return circleOverlapsRect(worldCenter(), worldRadius(), other.bounds());
}

}  // namespace engine
