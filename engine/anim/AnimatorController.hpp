#pragma once
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"

// The data of an animation state machine, shared by every Animator that uses it. Loaded by
// resource path like clips (parsed once, cached) or parsed from inline JSON:
//
//   {
//     "defaultState": "TitleIdle_Anim",         optional; defaults to the first state
//     "states": [
//       {"name": "TitleIdle_Anim", "clip": "Animations/TitleIdle_Anim"},
//       {"name": "TitleEnter_Anim", "speed": 1.5, "clip": {"length": 1, "curves": [...], "events": [...]}},
//       {"name": "Hidden"}                      a state may have no clip: it ends at once
//     ],
//     "transitions": [
//       {"from": "TitleIdle_Anim", "trigger": "OnStart", "to": "TitleEnter_Anim"},
//       {"from": "*", "trigger": "Reset", "to": "TitleIdle_Anim"},      "*" is any state
//       {"from": "TitleEnter_Anim", "to": "TitleIdle_Anim"}             no trigger: taken when the
//     ]                                                                 state's non-looping clip ends
//   }
//
// A state's clip is a resource path or an inline clip. A clip path that does not load is logged once
// (when the controller is parsed) and leaves the state without a clip; any other error rejects the
// controller.
namespace engine {

class AnimatorController {
public:
    static constexpr std::size_t kAnyState = static_cast<std::size_t>(-1);
    static constexpr std::size_t kNoTrigger = static_cast<std::size_t>(-1);

    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // may be empty
        float speed = 1;
    };

    struct Transition {
        std::size_t from;     // a state index or kAnyState
        std::size_t trigger;  // a trigger index, or kNoTrigger for the exit-time kind
        std::size_t to;
    };

    static Result<std::shared_ptr<const AnimatorController>> load(std::string_view resourcePath);
    static Result<std::shared_ptr<const AnimatorController>> parse(const nlohmann::json& data,
                                                                   std::string_view where);
    static void clearCache();

    const std::vector<State>& states() const { return _states; }
    // In file order: the first that applies is taken.
    const std::vector<Transition>& transitions() const { return _transitions; }
    const std::vector<std::string>& triggers() const { return _triggers; }
    std::size_t defaultState() const { return _defaultState; }
    std::optional<std::size_t> findState(std::string_view name) const;
    std::optional<std::size_t> findTrigger(std::string_view name) const;

private:
    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::vector<std::string> _triggers;
    std::size_t _defaultState = 0;
};

}  // namespace engine
