#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class Collider;

// Trigger contacts between colliders, reported once when an overlap starts, to the components
// of both objects; and point queries against a layer mask.
class Physics {
public:
    Physics();
    void add(Collider* c);
    void remove(Collider* c);
    void step();
    void setLayersCollide(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;
    // The most recently created active collider on a layer in the mask that contains the point,
    // considering only colliders of GUI objects when gui is true and world ones otherwise.
    Collider* overlapPoint(Vec2 world, uint32_t layerMask, bool gui) const;
    std::size_t colliderCount() const { return _colliders.size(); }

private:
    struct Pair {
        const Collider* a;
        const Collider* b;
        bool operator==(const Pair&) const = default;
    };
    std::vector<Collider*> _colliders;
    std::vector<Pair> _touching;
    std::vector<Pair> _next;
    uint32_t _matrix[32];
    bool _notifying = false;
};

}  // namespace engine
