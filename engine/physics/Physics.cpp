/*
 * Finds overlapping colliders by checking them in pairs on each step, and tells both objects about
 * the pairs that were not there the step before. Colliders are held as raw pointers in the order
 * they were added, so each has to be removed before its memory goes. Two pair lists take turns as
 * current and previous result, and a symmetric table of layer bits decides which pairs are tested.
 * Point queries walk the same collider list but use their own mask instead of that table.
 */
#include "engine/physics/Physics.hpp"

#include <algorithm>

#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

Physics::Physics() {
    // All bits set: every layer collides with every other until setLayersCollide clears a pair.
    std::fill(std::begin(_matrix), std::end(_matrix), 0xffffffffu);
    _colliders.reserve(128);
    _touching.reserve(64);
    _next.reserve(64);
}

void Physics::add(Collider* c) { _colliders.push_back(c); }

void Physics::remove(Collider* c) {
    // Erasing keeps the order of the rest, so a lasting contact has the same a and b in every
    // step, as the pair comparison in step needs.
    std::erase(_colliders, c);
    // While contacts are being reported the list is walked by index; drop the pair afterwards.
    if (!_notifying) std::erase_if(_touching, [c](const Pair& p) { return p.a == c || p.b == c; });
}

void Physics::setLayersCollide(int a, int b, bool collide) {
    // Layers must be 0 to 31. Both rows are written to keep the table symmetric: switching off 2
    // and 5 clears bit 5 of row 2 and bit 2 of row 5.
    const uint32_t bitB = 1u << b, bitA = 1u << a;
    _matrix[a] = collide ? (_matrix[a] | bitB) : (_matrix[a] & ~bitB);
    _matrix[b] = collide ? (_matrix[b] | bitA) : (_matrix[b] & ~bitA);
}

bool Physics::layersCollide(int a, int b) const { return (_matrix[a] >> b) & 1u; }

void Physics::step() {
    _next.clear();
    const std::size_t n = _colliders.size();
    for (std::size_t i = 0; i < n; ++i) {
        Collider* a = _colliders[i];
        if (!a->isActiveAndEnabled()) continue;
        for (std::size_t j = i + 1; j < n; ++j) {
            Collider* b = _colliders[j];
            if (!b->isActiveAndEnabled() || b->gameObject() == a->gameObject()) continue;
            if (a->gameObject()->space() != b->gameObject()->space()) continue;
            if (!layersCollide(a->gameObject()->layer(), b->gameObject()->layer())) continue;
            if (a->overlaps(*b)) _next.push_back({a, b});
        }
    }
    // Report the pairs that were not touching last frame, after the scan, so handlers that
    // move or destroy objects do not disturb it.
    _touching.swap(_next);
    _notifying = true;
    for (std::size_t k = 0; k < _touching.size(); ++k) {
        const Pair p = _touching[k];
        // After the swap _next holds the previous step's pairs, so a pair found there has been
        // reported already.
        if (std::find(_next.begin(), _next.end(), p) != _next.end()) continue;
        auto notify = [](const Collider* self, const Collider* other) {
            GameObject* o = self->gameObject();
            if (!o || o->isDestroyed() || other->isDestroyed()) return;
            // Index loop: a handler may add components.
            for (std::size_t c = 0; c < o->components().size(); ++c) {
                Component* comp = o->components()[c].get();
                if (!comp->isDestroyed() && comp->isActiveAndEnabled())
                    comp->onTriggerEnter(const_cast<Collider&>(*other));
            }
        };
        notify(p.a, p.b);
        // The first handler may have destroyed either side.
        if (!p.a->isDestroyed() && !p.b->isDestroyed()) notify(p.b, p.a);
    }
    _notifying = false;
    // Catches up on the pairs that remove left in place during the reports.
    std::erase_if(_touching, [](const Pair& p) { return p.a->isDestroyed() || p.b->isDestroyed(); });
}

Collider* Physics::overlapPoint(Vec2 world, uint32_t layerMask, bool gui) const {
    for (auto it = _colliders.rbegin(); it != _colliders.rend(); ++it) {
        Collider* c = *it;
        if (!c->isActiveAndEnabled()) continue;
        GameObject* o = c->gameObject();
        if ((o->space() == Space::Gui) != gui) continue;
        if (!((layerMask >> o->layer()) & 1u)) continue;
        if (c->containsPoint(world)) return c;
    }
    return nullptr;
}

}  // namespace engine
