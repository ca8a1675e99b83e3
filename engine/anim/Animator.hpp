#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/ClipPlayback.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

// An animation state machine on its object, driven by an AnimatorController. It enters the default
// state when its controller is set (at awake for the `controller` field) and advances in the
// engine's animation step: first a pending trigger that a transition from the current state
// consumes switches state, then the state's clip advances by dt × speed × the state's speed; when
// a non-looping clip ends, an exit-time transition from that state is taken, carrying the time left.
// A state that starts plays from time 0 and fires its events at 0 on its first step.
class Animator : public Component {
public:
    std::string controller;  // resource path of the controller data
    float speed = 1;         // at least 0; 0 holds the current frame

    template <class T>
    static void reflect(T& r) {
        r.field("controller", &Animator::controller).field("speed", &Animator::speed);
    }

    // Loads and uses a controller by resource path; a path that does not load logs one line and
    // leaves the animator without states.
    void setController(std::string_view resourcePath);
    void setController(std::shared_ptr<const AnimatorController> data);
    const AnimatorController* controllerData() const { return _controller.get(); }

    // Switches to the state at once, from its start (also when it is the current state).
    // An unknown name logs one line and changes nothing.
    void play(std::string_view stateName);
    // A trigger stays set until a transition from the current state consumes it or it is reset.
    // A name no transition uses logs one line.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;

    // "" without a controller.
    const std::string& currentState() const;
    // The current clip's time over its length, within [0, 1]; 1 once a non-looping clip has ended.
    float normalizedTime() const { return _playback.normalizedTime(); }

    void awake() override;
    void animate(float dt) override;

private:
    void enter(std::size_t state);
    bool takeTriggerTransition();
    bool takeExitTransition();

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<unsigned char> _triggers;
    std::size_t _pendingTriggers = 0;
    std::size_t _state = 0;
    ClipPlayback _playback;
};

}  // namespace engine
