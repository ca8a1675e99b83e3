/*
 * Turns controller JSON into a state machine held by index, and keeps the outcome for each
 * resource path. A load that misses the cache reads the asset and hands it to parse, and the
 * stored result answers later requests for that path. The parser reads states first, because the
 * default state and the transitions name states that must already have an index. Triggers have no
 * section of their own in the JSON: their list grows out of the transitions. The cache lives in
 * the current Context.
 */
#include "engine/anim/AnimatorController.hpp"

#include "engine/core/Context.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/scene/JsonAsset.hpp"

namespace engine {
namespace {
using Json = nlohmann::json;

using Loaded = Result<std::shared_ptr<const AnimatorController>>;
// Failed loads are kept here as well as good ones. std::less<> lets find() take a string_view
// without building a string.
struct CacheState {
    std::map<std::string, Loaded, std::less<>> value;
};
std::map<std::string, Loaded, std::less<>>& cache() {
    return Context::current().get<CacheState>().value;
}

// Keys that start with an underscore pass, so a note such as "_comment" may stand in a controller,
// a state or a transition. An empty result lets the caller go on.
std::string unknownKey(const Json& object, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
        if (!key.empty() && key[0] == '_') continue;
        bool found = false;
        for (auto k : known)
            found = found || k == key;
        if (!found) return key;
    }
    return {};
}
}  // namespace

// The index returned is what transitions store, so the order of _states must not change once they
// are parsed.
std::optional<std::size_t> AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return i;
    return std::nullopt;
}

std::optional<std::size_t> AnimatorController::findTrigger(std::string_view name) const {
    for (std::size_t i = 0; i < _triggers.size(); ++i)
        if (_triggers[i] == name) return i;
    return std::nullopt;
}

// Any error returns at once and drops the half-built controller, so callers get a complete one or
// a message naming where it came from.
Result<std::shared_ptr<const AnimatorController>> AnimatorController::parse(const Json& data,
                                                                            std::string_view where) {
    auto fail = [&](const std::string& message) {
        // The engine:: prefix is needed: inside its own initializer, plain fail would name this
        // lambda.
        return engine::fail("controller \"" + std::string(where) + "\": " + message);
    };
    if (!data.is_object()) return fail("is not a JSON object");
    if (auto k = unknownKey(data, {"defaultState", "states", "transitions"}); !k.empty())
        return fail("unknown key \"" + k + "\"");
    // contains() comes first because operator[] on a const JSON object must not be given an absent
    // key. A non-empty list also makes index 0 a valid default state.
    if (!data.contains("states") || !data["states"].is_array() || data["states"].empty())
        return fail("has no \"states\"");

    auto controller = std::make_shared<AnimatorController>();
    std::vector<std::string> missingClips;
    for (const auto& s : data["states"]) {
        if (!s.is_object()) return fail("a state is not an object");
        if (auto k = unknownKey(s, {"name", "clip", "speed"}); !k.empty())
            return fail("unknown state key \"" + k + "\"");
        if (!s.contains("name") || !s["name"].is_string()) return fail("a state has no \"name\"");
        State state;
        state.name = s["name"].get<std::string>();
        // Only the states added so far are searched, so the second of two equal names is the one
        // that fails.
        if (controller->findState(state.name)) return fail("state \"" + state.name + "\" is listed twice");
        if (s.contains("speed")) {
            if (!s["speed"].is_number())
                return fail("state \"" + state.name + "\" has a speed that is not a number");
            state.speed = s["speed"].get<float>();
        }
        if (s.contains("clip")) {
            const Json& clip = s["clip"];
            if (clip.is_string()) {
                auto loaded = AnimationClip::load(clip.get<std::string>());
                if (loaded)
                    state.clip = std::move(*loaded);
                else
                    missingClips.push_back(loaded.error());
            } else if (clip.is_object()) {
                // An inline clip is named after its place: state "Hidden" in controller "Menu"
                // gives "Menu/Hidden".
                auto parsed = AnimationClip::parse(clip, std::string(where) + "/" + state.name);
                if (!parsed) return fail(parsed.error());
                state.clip = std::move(*parsed);
            } else {
                return fail("state \"" + state.name + "\" has a clip that is neither a path nor a clip");
            }
        }
        controller->_states.push_back(std::move(state));
    }
    if (data.contains("defaultState")) {
        const Json& d = data["defaultState"];
        // A value that is not a string takes the same path as an unknown name, and dump() can
        // print either.
        const auto index = d.is_string() ? controller->findState(d.get<std::string>()) : std::nullopt;
        if (!index) return fail("default state " + d.dump() + " is not a state");
        controller->_defaultState = *index;
    }
    if (data.contains("transitions")) {
        if (!data["transitions"].is_array()) return fail("\"transitions\" is not a list");
        for (const auto& t : data["transitions"]) {
            if (!t.is_object()) return fail("a transition is not an object");
            if (auto k = unknownKey(t, {"from", "trigger", "to"}); !k.empty())
                return fail("unknown transition key \"" + k + "\"");
            // Starts as an exit-time transition from any state; the keys below narrow it. The 0 is
            // replaced before the transition is stored.
            Transition transition{kAnyState, kNoTrigger, 0};
            if (!t.contains("from") || !t["from"].is_string()) return fail("a transition has no \"from\"");
            if (t["from"] != "*") {
                const auto from = controller->findState(t["from"].get<std::string>());
                if (!from) return fail("a transition comes from an unknown state " + t["from"].dump());
                transition.from = *from;
            }
            const auto to = t.contains("to") && t["to"].is_string()
                                ? controller->findState(t["to"].get<std::string>())
                                : std::nullopt;
            if (!to) return fail("a transition leads to no known state: " + t.dump());
            transition.to = *to;
            if (t.contains("trigger")) {
                if (!t["trigger"].is_string() || t["trigger"].get<std::string>().empty())
                    return fail("a transition's trigger is not a name: " + t.dump());
                const std::string name = t["trigger"].get<std::string>();
                auto index = controller->findTrigger(name);
                if (!index) {
                    // The size before push_back is the new name's index. Transitions using "A",
                    // "B", "A" get triggers 0, 1, 0.
                    index = controller->_triggers.size();
                    controller->_triggers.push_back(name);
                }
                transition.trigger = *index;
            }
            controller->_transitions.push_back(transition);
        }
    }
    // A missing clip degrades one state, not the machine; said once, as the controller is cached.
    for (const auto& m : missingClips)
        Log::error("Animation error: " + m);
    return controller;
}

// A failure is remembered too, so a bad path is not read again until clearCache(). Callers that
// load one path share one controller.
Result<std::shared_ptr<const AnimatorController>> AnimatorController::load(std::string_view resourcePath) {
    auto& c = cache();
    auto it = c.find(resourcePath);
    if (it == c.end()) {
        auto data = readJsonAsset(resourcePath, "controller");
        Loaded loaded = data ? parse(*data, resourcePath) : engine::fail(data.error());
        it = c.emplace(std::string(resourcePath), std::move(loaded)).first;
    }
    return it->second;
}

// Animators that hold a controller keep it alive through their shared_ptr; the next load of its
// path parses the data anew.
void AnimatorController::clearCache() {
    cache().clear();
}

}  // namespace engine
