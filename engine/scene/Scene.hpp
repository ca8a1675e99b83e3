#pragma once
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "engine/routine/RoutineScheduler.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {

// The single scene: owns the root objects and steps them through a frame.
// Frame order: first-start calls, contacts, update, routines, tweens and animation, then the
// memory of objects destroyed during the frame is freed.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene being played (the most recently constructed live one).
    static Scene* current();

    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Destroying is immediate for every handle and deferred in memory until the frame ends.
    void destroy(GameObject* object);
    void destroy(Component* component);

    // A pool of objects built once and reused (obstacles): park takes a live object out of the
    // tree, inactive (its components disabled, routines stopped, tweens cancelled); it is then
    // in no dump or search but still alive for its handles. Destroying it frees it as usual.
    void park(GameObject* object);
    // Puts a parked object back as the last child of parent (nullptr: a root) and activates it.
    // Its components act as if just made: no update this frame, and from the frame's end on
    // they come last in creation order (drawing, contacts) as a newly built copy would.
    void unpark(GameObject* object, GameObject* parent);
    std::size_t parkedCount() const { return _parked.size(); }

    // Marks the frame's beginning, before its input and downloads are handed out: what those
    // create (a screen opened by a finished request, say) counts as made during the frame.
    // Without it, the frame begins at step().
    void beginFrame();
    // Runs one frame's steps 2..7 with the current Time and Input.
    void step();
    // Frees what was destroyed (the end of step; also usable between frames in tests).
    void freeDestroyed();
    void applicationPause(bool pause);
    // Calls onScreenResize on every live component that has woken, in creation order.
    void screenResized();

    GameObject* findWithTag(std::string_view tag) const;
    // First object active in hierarchy whose path ends with the given path.
    GameObject* findByPathSuffix(std::string_view pathSuffix) const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
    std::size_t objectCount() const;

    RoutineScheduler& routines() { return _routines; }
    TweenManager& tweens() { return _tweens; }
    Physics& physics() { return _physics; }

    // Components in creation order (destroyed ones are skipped and compacted away at frame end).
    const std::vector<Component*>& components() const { return _components; }

private:
    friend class GameObject;
    friend class Component;
    void registerComponent(Component* c) { _components.push_back(c); }
    void startNew();
    std::optional<std::size_t> _frameMark;
    void adoptRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> releaseRoot(GameObject* object);

    void rejoin();

    std::vector<std::unique_ptr<GameObject>> _roots;
    std::vector<std::unique_ptr<GameObject>> _parked;
    std::vector<Component*> _rejoining;  // unparked this frame, in creation order
    std::vector<Component*> _components;
    std::vector<GameObject*> _pendingObjects;
    std::vector<Component*> _pendingComponents;
    RoutineScheduler _routines;
    TweenManager _tweens;
    Physics _physics;
    bool _tearingDown = false;
};

}  // namespace engine
