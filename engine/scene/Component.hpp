#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"

namespace engine {

class GameObject;
class Collider;

// Base of every component. Hooks are called by the scene in the order of one frame:
// awake (once, after the object tree and its references exist), onEnable/onDisable with the
// object's activity, start (once, before the first update), update (every frame while active),
// onDestroy (once). Components are destroyed with their object or by Scene::destroy.
class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    bool isActiveAndEnabled() const;
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool isDestroyed() const { return isRetired(); }

    // The name this component type was registered under ("" for unregistered types).
    std::string_view typeName() const { return _typeName; }

    // Starts a routine owned by this component; its first step runs inside this call.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onApplicationPause(bool /*pause*/) {}
    // The window changed size: the visible world and the screens' scale may have changed.
    // Reaches every live component, active or not, so hidden screens are right when shown.
    virtual void onScreenResize() {}
    // Engine-side animation step (tweens, animators, particles), after routines.
    virtual void animate(float /*dt*/) {}
    // A label for the scene dump and scripted clicks (texts, button captions).
    virtual const std::string* text() const { return nullptr; }

private:
    friend class GameObject;
    friend class Scene;
    friend class TemplateBuilder;
    GameObject* _gameObject = nullptr;
    std::string_view _typeName;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false;
    bool _rejoining = false;  // unparked this frame: takes its place in creation order at its end
};

}  // namespace engine
