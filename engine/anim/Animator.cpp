/*
 * Runs a state machine in which each state plays a clip. Setting a controller clears the triggers
 * and enters its default state. Each animate() first takes the transitions whose triggers are set,
 * then advances the current clip and follows transitions without a trigger as clips end. _triggers
 * holds one flag per trigger of the controller and _pendingTriggers counts the flags that are set,
 * so the two must change together.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {
namespace {
// Bounds the switches in one step, so data whose states end at once cannot spin a frame forever.
constexpr int kMaxTransitionsPerStep = 16;
}  // namespace

void Animator::awake() {
    // A controller set in code before awake is kept; the path is loaded only when there is none.
    if (!controller.empty() && !_controller) setController(std::string_view(controller));
}

void Animator::setController(std::string_view resourcePath) {
    // awake() passes a view of this very string, and the comparison avoids assigning it from
    // itself.
    if (resourcePath != controller) controller = std::string(resourcePath);
    auto data = AnimatorController::load(controller);
    if (!data)
        Log::error("Animation error: " + data.error() + " for the animator on " + gameObject()->path());
    // After a failed load this passes null, which drops the previous controller and stops the
    // playback.
    setController(data.valueOr(nullptr));
}

void Animator::setController(std::shared_ptr<const AnimatorController> data) {
    _controller = std::move(data);
    _pendingTriggers = 0;
    // Trigger indexes belong to one controller, so the flags are sized anew and triggers set for
    // the old one are lost.
    _triggers.assign(_controller ? _controller->triggers().size() : 0, 0);
    if (_controller)
        enter(_controller->defaultState());
    else
        _playback.stop();
}

const std::string& Animator::currentState() const {
    // Lives for the whole program, so the returned reference is valid without a controller too.
    static const std::string none;
    return _controller ? _controller->states()[_state].name : none;
}

void Animator::play(std::string_view stateName) {
    const auto state = _controller ? _controller->findState(stateName) : std::nullopt;
    if (!state) {
        Log::error("Animation error: the animator on " + gameObject()->path() + " has no state \"" +
                   std::string(stateName) + "\"");
        return;
    }
    // Jumps straight to the state without looking at transitions; triggers that are set stay set.
    enter(*state);
}

void Animator::setTrigger(std::string_view name) {
    const auto trigger = _controller ? _controller->findTrigger(name) : std::nullopt;
    if (!trigger) {
        Log::error("Animation error: no transition of the animator on " + gameObject()->path() +
                   " uses the trigger \"" + std::string(name) + "\"");
        return;
    }
    // Counted only when the flag changes, so setting a trigger twice before it is used still
    // counts as one.
    if (!_triggers[*trigger]) ++_pendingTriggers;
    _triggers[*trigger] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    const auto trigger = _controller ? _controller->findTrigger(name) : std::nullopt;
    // Unlike setTrigger, an unknown name is ignored without a log line.
    if (!trigger || !_triggers[*trigger]) return;
    _triggers[*trigger] = 0;
    --_pendingTriggers;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const auto trigger = _controller ? _controller->findTrigger(name) : std::nullopt;
    return trigger && _triggers[*trigger];
}

void Animator::enter(std::size_t state) {
    _state = state;
    _playback.start(*gameObject(), _controller->states()[state].clip);
}

// Takes the first transition in the data's order that fits both a set trigger and the current
// state. A trigger that fits nothing from here stays set and can fire in a later state.
bool Animator::takeTriggerTransition() {
    if (_pendingTriggers == 0) return false;
    for (const auto& t : _controller->transitions()) {
        if (t.trigger == AnimatorController::kNoTrigger || !_triggers[t.trigger]) continue;
        if (t.from != AnimatorController::kAnyState && t.from != _state) continue;
        // Used up by the transition it causes; otherwise a transition from any state would be
        // taken again at once.
        _triggers[t.trigger] = 0;
        --_pendingTriggers;
        enter(t.to);
        return true;
    }
    return false;
}

// A transition without a trigger is one taken when the state ends, so animate() calls this only
// then.
bool Animator::takeExitTransition() {
    for (const auto& t : _controller->transitions()) {
        if (t.trigger != AnimatorController::kNoTrigger) continue;
        if (t.from != AnimatorController::kAnyState && t.from != _state) continue;
        enter(t.to);
        return true;
    }
    return false;
}

void Animator::animate(float dt) {
    if (!_controller) return;
    // Keep the data alive through the step even if an event handler sets another controller.
    const std::shared_ptr<const AnimatorController> data = _controller;
    // Shared by both loops, so trigger and exit transitions together stay within the limit.
    int switches = 0;
    while (switches < kMaxTransitionsPerStep && takeTriggerTransition())
        ++switches;

    // Reads _state at each call, so after a transition it gives the new state's rate. Negative
    // speeds count as 0.
    auto rate = [&] { return std::max(speed, 0.0f) * std::max(data->states()[_state].speed, 0.0f); };
    float seconds = dt * rate();
    for (; switches < kMaxTransitionsPerStep; ++switches) {
        ClipPlayback::Advance step;
        if (_playback.playing()) {
            step = _playback.advance(seconds, *this);
        } else {
            step.ended = true;  // a state without a clip ends at once
            step.overflow = seconds;
        }
        // An event handler may have changed the state or the controller during the advance; the
        // rest of this step would then work on outdated data.
        if (step.interrupted || _controller != data) return;
        if (!step.ended) break;
        _playback.apply();  // the ending state's last pose, before the next state takes over
        const float oldRate = rate();
        // With no way out, the ended state keeps its last pose.
        if (!takeExitTransition()) break;
        // The time past the end, in game seconds, goes on in the next state at that state's rate.
        seconds = oldRate > 0 ? step.overflow / oldRate * rate() : 0;
    }
    // Writes the pose of the state the step ended in, also when the limit on switches stopped the
    // loop.
    _playback.apply();
}

}  // namespace engine
