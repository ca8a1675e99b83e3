/*
 * Implements the scene tree node: who owns whom, which hooks fire when activity changes, and how
 * local transforms combine along the parent chain. Effective activity, world position, rotation
 * and scale are recomputed by walking up the parents on each query, so nothing cached can go
 * stale. Destruction has two phases: markDestroyed runs the hooks and retires a subtree while its
 * memory stays valid, and freeDestroyed later releases it. Lookups by name or type therefore skip
 * retired entries, which can still sit in the lists between the phases.
 */
#include "engine/scene/GameObject.hpp"

#include <cmath>
#include <numbers>

#include "engine/scene/ComponentRegistry.hpp"
#include "engine/scene/Scene.hpp"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

GameObject::~GameObject() {
    // Children and components go first; they were retired together with this object.
    _children.clear();
    _components.clear();
}

Space GameObject::space() const {
    // The nearest object with an explicit space wins, so setting it on one object covers its
    // descendants until one sets its own.
    for (const GameObject* o = this; o; o = o->_parent)
        if (o->_spaceSet) return o->_space;
    return Space::World;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_active || o->isRetired() || o->_parked) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (_active == active || isRetired()) return;
    // Under an inactive ancestor, flipping the flag leaves effective activity unchanged, so no
    // hooks run.
    const bool was = activeInHierarchy();
    _active = active;
    if (was != activeInHierarchy()) propagateActivity(was);
}

// The caller must have changed the flag or parent already, because the hook to call is chosen from
// the activity as it is now.
void GameObject::propagateActivity(bool wasActive) {
    const bool now = activeInHierarchy();
    for (const auto& c : _components) {
        if (c->isRetired() || !c->_enabled || !c->_awoken) continue;
        if (now) {
            c->onEnable();
        } else {
            // The scheduler checks the owner only when it steps, so without this an object
            // switched off and on between two steps would keep its routines.
            c->stopAllRoutines();
            c->onDisable();
        }
    }
    // A child whose own flag is off was inactive before and still is, so its whole subtree is
    // skipped.
    for (const auto& child : _children)
        if (child->_active && !child->isRetired()) child->propagateActivity(wasActive);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this || _parked) return;  // a parked one returns by unpark
    // Both values depend on the old parent chain, so they are read before the object is unlinked.
    const Vec3 world = position();
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    if (_parent) {
        auto& siblings = _parent->_children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                // Ownership moves out first; erasing the slot while it still held the object would
                // delete it.
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    } else {
        self = _scene->releaseRoot(this);
    }
    _parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(self));
    } else {
        _scene->adoptRoot(std::move(self));
    }
    // Only the position is preserved: local rotation and scale stay as they were, so their world
    // values follow the new parent.
    if (worldPositionStays) setPosition(world);
    if (wasActive != activeInHierarchy()) propagateActivity(wasActive);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (const auto& c : _children)
        if (!c->isRetired() && c->_name == name) return c.get();
    return nullptr;
}

GameObject* GameObject::find(std::string_view relativePath) const {
    const GameObject* node = this;
    while (!relativePath.empty()) {
        const auto slash = relativePath.find('/');
        const auto part = relativePath.substr(0, slash);
        // Empty parts are skipped, so "a//b" finds the same object as "a/b".
        if (!part.empty()) {
            node = node->findChild(part);
            if (!node) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        relativePath.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(node);
}

std::string GameObject::path() const {
    std::string p = _name;
    for (const GameObject* o = _parent; o; o = o->_parent) p = o->_name + "/" + p;
    return p;
}

namespace {
Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vec2 GameObject::localToWorld(Vec2 local) const {
    Vec2 p = local;
    for (const GameObject* o = this; o; o = o->_parent) {
        // Each level applies scale, then rotation, then translation. With scale 2, rotation 90 and
        // position (5, 0), the local point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
        p = {p.x * o->_localScale.x, p.y * o->_localScale.y};
        p = rotate(p, o->_localRotation);
        p = p + o->_localPosition.xy();
    }
    return p;
}

Vec3 GameObject::position() const {
    const Vec2 p = _parent ? _parent->localToWorld(_localPosition.xy()) : _localPosition.xy();
    float z = _localPosition.z;
    // Depth simply adds up along the chain, untouched by scale or rotation.
    for (const GameObject* o = _parent; o; o = o->_parent) z += o->_localPosition.z;
    return {p.x, p.y, z};
}

void GameObject::setPosition(Vec3 world) {
    if (!_parent) {
        _localPosition = world;
        return;
    }
    // Invert the parent chain: subtract its translation, undo rotation and scale.
    const Vec3 parentPos = _parent->position();
    const Vec2 scale = _parent->lossyScale();
    Vec2 d = rotate(world.xy() - parentPos.xy(), -_parent->worldRotation());
    // An axis with zero scale cannot be inverted, so its local coordinate becomes 0 instead of
    // dividing by zero.
    d = {scale.x != 0 ? d.x / scale.x : 0, scale.y != 0 ? d.y / scale.y : 0};
    _localPosition = {d.x, d.y, world.z - parentPos.z};
}

Vec2 GameObject::lossyScale() const {
    Vec2 s{1, 1};
    for (const GameObject* o = this; o; o = o->_parent) s = {s.x * o->_localScale.x, s.y * o->_localScale.y};
    return s;
}

float GameObject::worldRotation() const {
    float r = 0;
    for (const GameObject* o = this; o; o = o->_parent) r += o->_localRotation;
    return r;
}

Component* GameObject::attach(std::unique_ptr<Component> component, bool wake) {
    Component* c = component.get();
    c->_gameObject = this;
    if (const auto* info = ComponentRegistry::find(*c)) c->_typeName = info->name;
    _components.push_back(std::move(component));
    _scene->registerComponent(c);
    if (wake) {
        c->_awoken = true;
        c->awake();
        // awake may have destroyed the component or deactivated its object, so both are checked
        // again before onEnable.
        if (!c->isRetired() && c->isActiveAndEnabled()) c->onEnable();
    }
    return c;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : _components)
        if (!c->isRetired() && c->typeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::markDestroyed() {
    if (isRetired()) return;
    // Read before anything is retired, since a retired object counts as inactive and onDisable
    // would be skipped.
    const bool active = activeInHierarchy();
    // Children go first, while this object is not yet retired, so they still see their true
    // activity.
    for (const auto& child : _children) child->markDestroyed();
    for (const auto& c : _components) {
        if (c->isRetired()) continue;
        c->stopAllRoutines();
        if (active && c->_enabled && c->_awoken) c->onDisable();
        if (c->_awoken) c->onDestroy();
        c->retire();
    }
    _scene->tweens().cancelAll(*this);
    retire();
}

// Scene::freeDestroyed drops retired components from its own raw pointer list before calling this;
// the reverse order would leave that list dangling.
void GameObject::freeDestroyed() {
    std::erase_if(_components, [](const std::unique_ptr<Component>& c) { return c->isRetired(); });
    std::erase_if(_children, [](const std::unique_ptr<GameObject>& c) { return c->isRetired(); });
    for (const auto& child : _children) child->freeDestroyed();
}

}  // namespace engine
