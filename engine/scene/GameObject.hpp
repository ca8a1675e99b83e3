#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class Scene;

// Where an object is drawn and how pointer positions map onto it.
enum class Space { World, Gui };

// A scene object: name, tag, layer, activity, a place in the tree and a 2D transform
// (position, z for depth, rotation in degrees about z, scale). Owns its children and components.
class GameObject : public Trackable {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return *_scene; }
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer; }
    Space space() const;
    void setSpace(Space space) { _space = space; _spaceSet = true; }

    bool activeSelf() const { return _active; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool isDestroyed() const { return isRetired(); }
    // Out of the tree in the scene's pool (Scene::park): inactive whatever its own flag says.
    bool isParked() const { return _parked; }

    GameObject* parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    // Re-parents; with worldPositionStays the world position is kept.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    // Finds a descendant by a relative path ("panel/playButton"); "" is this object.
    GameObject* find(std::string_view relativePath) const;
    GameObject* findChild(std::string_view name) const;
    // "Root/child/grandchild".
    std::string path() const;

    Vec3 localPosition() const { return _localPosition; }
    void setLocalPosition(Vec3 p) { _localPosition = p; }
    Vec3 localScale() const { return _localScale; }
    void setLocalScale(Vec3 s) { _localScale = s; }
    float localRotation() const { return _localRotation; }
    void setLocalRotation(float degrees) { _localRotation = degrees; }
    Vec3 position() const;
    void setPosition(Vec3 worldPosition);
    Vec2 lossyScale() const;
    float worldRotation() const;
    // Maps a point of this object's local space into the world.
    Vec2 localToWorld(Vec2 local) const;

    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c), true);
        return raw;
    }
    // Attaches without calling awake/onEnable (used while a template tree is being built).
    Component* attach(std::unique_ptr<Component> component, bool wake);

    template <class T>
    T* getComponent() const {
        for (const auto& c : _components)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(std::string_view typeName) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto* t = getComponent<T>()) return t;
        for (const auto& child : _children) {
            if (child->isDestroyed() || (!includeInactive && !child->activeInHierarchy())) continue;
            if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (isDestroyed() || (!includeInactive && !activeInHierarchy())) return;
        for (const auto& c : _components)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : _children) child->getComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

private:
    friend class Scene;
    friend class TemplateBuilder;
    void propagateActivity(bool wasActive);
    void markDestroyed();
    void freeDestroyed();

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    Space _space = Space::World;
    bool _spaceSet = false;
    bool _active = true;
    bool _parked = false;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition;
    Vec3 _localScale{1, 1, 1};
    float _localRotation = 0;
};

}  // namespace engine
