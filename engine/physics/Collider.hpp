#pragma once
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

// A 2D trigger collider. Bounds follow the object's world position and scale (rotation is
// ignored: our colliders are upright boxes and circles).
class Collider : public Component {
public:
    Vec2 offset;
    bool isTrigger = true;

    void awake() override;
    void onDestroy() override;
    virtual bool containsPoint(Vec2 world) const = 0;
    virtual bool overlaps(const Collider& other) const = 0;
    // World-space bounding box.
    virtual Rect bounds() const = 0;
    Vec2 worldCenter() const;
};

class BoxCollider2D : public Collider {
public:
    Vec2 size{1, 1};
    bool containsPoint(Vec2 world) const override;
    bool overlaps(const Collider& other) const override;
    Rect bounds() const override;
};

class CircleCollider2D : public Collider {
public:
    float radius = 0.5f;
    float worldRadius() const;
    bool containsPoint(Vec2 world) const override;
    bool overlaps(const Collider& other) const override;
    Rect bounds() const override;
};

}  // namespace engine
