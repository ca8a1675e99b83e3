/*
 * Turns clip JSON into checked, sorted animation data and samples its curves. load() looks in a
 * cache that belongs to the current context and on a miss reads the asset and hands it to parse().
 * parse() sends all curves and events of a clip through one ClipReader, which also gathers the
 * latest time seen as the default length. The first error rejects the whole clip. A finished clip
 * is handed out as shared const data, so several users can hold the same one.
 */
#include "engine/anim/AnimationClip.hpp"

#include "engine/core/Context.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/scene/JsonAsset.hpp"

namespace engine {
namespace {
using Json = nlohmann::json;

using Loaded = Result<std::shared_ptr<const AnimationClip>>;
// A type of its own, because the context hands out its state by type. The transparent std::less<>
// lets load() search with a string_view without building a string first.
struct CacheState {
    std::map<std::string, Loaded, std::less<>> value;
};
std::map<std::string, Loaded, std::less<>>& cache() {
    return Context::current().get<CacheState>().value;
}

std::optional<AnimationClip::Property> propertyByName(std::string_view name) {
    using P = AnimationClip::Property;
    // Names match exactly, including case. A property added to the enum can be used in clips only
    // once it has a row here.
    static constexpr std::pair<std::string_view, P> table[] = {
        {"position.x", P::PositionX}, {"position.y", P::PositionY}, {"scale.x", P::ScaleX},
        {"scale.y", P::ScaleY},       {"scale", P::Scale},          {"rotation", P::Rotation},
        {"alpha", P::Alpha},          {"active", P::Active},        {"sprite", P::Sprite}};
    for (const auto& [n, p] : table)
        if (n == name) return p;
    return std::nullopt;
}

std::optional<AnimationClip::Interpolation> interpolationByName(std::string_view name) {
    using I = AnimationClip::Interpolation;
    if (name == "linear") return I::Linear;
    if (name == "step") return I::Step;
    if (name == "smooth") return I::Smooth;
    return std::nullopt;
}

// A key such as "_note" is skipped in the clip object, in a curve and in an event alike.
bool isComment(const std::string& key) {
    return !key.empty() && key[0] == '_';
}

// Returns the first key that is neither known nor a comment; the callers take an empty text to
// mean there was none.
std::string unknownKey(const Json& object, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
        if (isComment(key)) continue;
        if (std::find(known.begin(), known.end(), key) == known.end()) return key;
    }
    return {};
}

// Reads curves and events; returns an error text, empty on success.
class ClipReader {
public:
    // Fills out while it checks, so after an error out is only partly filled and parse() drops it.
    // The property has to be read before the interpolation and the keys, because it decides which
    // of their values are allowed.
    std::string readCurve(const Json& c, AnimationClip::Curve& out) {
        using P = AnimationClip::Property;
        using I = AnimationClip::Interpolation;
        if (!c.is_object()) return "a curve is not an object";
        if (auto k = unknownKey(c, {"path", "property", "interpolation", "keys"}); !k.empty())
            return "unknown curve key \"" + k + "\"";
        if (c.contains("path")) {
            if (!c["path"].is_string()) return "a curve's \"path\" is not a text";
            out.path = c["path"].get<std::string>();
        }
        if (!c.contains("property") || !c["property"].is_string()) return "a curve has no \"property\"";
        const auto property = propertyByName(c["property"].get<std::string>());
        if (!property) return "unknown property \"" + c["property"].get<std::string>() + "\"";
        out.property = *property;
        // On/off states and sprite indexes cannot be blended: halfway between sprites 0 and 1
        // there is no sprite. These two properties therefore default to step and reject the other
        // interpolations.
        const bool stepOnly = out.property == P::Active || out.property == P::Sprite;
        out.interpolation = stepOnly ? I::Step : I::Linear;
        if (c.contains("interpolation")) {
            const auto interpolation = c["interpolation"].is_string()
                                           ? interpolationByName(c["interpolation"].get<std::string>())
                                           : std::nullopt;
            // A value that is not a text arrives here as well, which is why the message dumps the
            // JSON as it stands.
            if (!interpolation) return "unknown interpolation " + c["interpolation"].dump();
            if (stepOnly && *interpolation != I::Step)
                return "\"" + c["property"].get<std::string>() + "\" keys only step";
            out.interpolation = *interpolation;
        }
        if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
            return "a curve of \"" + c["property"].get<std::string>() + "\" has no keys";
        for (const auto& k : c["keys"]) {
            // The order of the tests matters: the size is known to be 2 before the first element
            // is read, and that is known to be a number before it is compared.
            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || k[0].get<float>() < 0)
                return "a key is not [time, value] with a time of at least 0: " + k.dump();
            const float time = k[0].get<float>();
            const Json& v = k[1];
            float value = 0;
            if (out.property == P::Sprite) {
                if (!v.is_string()) return "a sprite key's value is not a resource path: " + k.dump();
                // The size before the push is the index of the new path. Sorting later moves the
                // keys but not the sprites, so the indexes stay right: keys at 0.1 for B and 0 for
                // A give sprites B, A and sorted keys (0, 1), (0.1, 0).
                value = static_cast<float>(out.sprites.size());
                out.sprites.push_back(v.get<std::string>());
            } else if (out.property == P::Active && v.is_boolean()) {
                value = v.get<bool>() ? 1.0f : 0.0f;
            } else if (v.is_number()) {
                // Also takes the numeric form of an "active" key, 1 or 0.
                value = v.get<float>();
            } else {
                return "a key's value is not a number: " + k.dump();
            }
            out.keys.push_back({time, value});
            latest = std::max(latest, time);
        }
        // The sort is stable, so keys with the same time keep their order in the file and the last
        // of them wins from that time on. Keys [0, 0], [1, 5], [1, 9] rise to 5 and jump to 9 at
        // time 1.
        std::stable_sort(
            out.keys.begin(), out.keys.end(),
            [](const AnimationClip::Key& a, const AnimationClip::Key& b) { return a.time < b.time; });
        return {};
    }

    std::string readEvent(const Json& e, AnimationClip::Event& out) {
        if (!e.is_object()) return "an event is not an object";
        if (auto k = unknownKey(e, {"time", "function"}); !k.empty())
            return "unknown event key \"" + k + "\"";
        if (!e.contains("time") || !e["time"].is_number() || e["time"].get<float>() < 0)
            return "an event has no time of at least 0";
        if (!e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty())
            return "an event has no \"function\"";
        out.time = e["time"].get<float>();
        out.function = e["function"].get<std::string>();
        // An event after the last key lengthens a clip that gives no length: keys up to 2 and an
        // event at 3 make it 3 seconds long.
        latest = std::max(latest, out.time);
        return {};
    }

    // The latest key or event time over all calls on this reader, in seconds. It stays 0 for a
    // clip without curves and events.
    float latest = 0;
};
}  // namespace

// Needs at least one key, which readCurve guarantees for parsed clips. With linear keys [0, 0] and
// [4, -768], time 1 gives u = 0.25 and the value -192; with smooth, u becomes 0.15625 and the
// value -120.
float AnimationClip::Curve::sample(float time) const {
    const std::size_t i = keyIndexAt(time);
    const Key& a = keys[i];
    // The key's own value holds for step curves, up to the first key and from the last key on.
    if (interpolation == Interpolation::Step || time <= a.time || i + 1 == keys.size()) return a.value;
    const Key& b = keys[i + 1];
    // Cannot divide by zero: keyIndexAt returns the last key at or before time, so the next key is
    // strictly later even where keys share a time.
    float u = (time - a.time) / (b.time - a.time);
    if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    return a.value + (b.value - a.value) * u;
}

std::size_t AnimationClip::Curve::keyIndexAt(float time) const {
    // Finds the first key later than time; the one before it is the answer. For key times 0, 1, 1,
    // 2 and time 1 that is index 3, so the result is 2, the second of the equal keys.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return after == keys.begin() ? 0 : static_cast<std::size_t>(after - keys.begin()) - 1;
}

Result<std::shared_ptr<const AnimationClip>> AnimationClip::parse(const Json& data, std::string_view where) {
    auto fail = [&](const std::string& message) {
        return engine::fail("clip \"" + std::string(where) + "\": " + message);
    };
    if (!data.is_object()) return fail("is not a JSON object");
    if (auto k = unknownKey(data, {"name", "length", "loop", "curves", "events"}); !k.empty())
        return fail("unknown key \"" + k + "\"");

    auto clip = std::make_shared<AnimationClip>();
    const auto slash = where.rfind('/');
    // The default name is the part after the last slash, so "Animations/Hill_Anim" becomes
    // "Hill_Anim"; a text without a slash is used whole.
    clip->_name = std::string(slash == std::string_view::npos ? where : where.substr(slash + 1));
    if (data.contains("name")) {
        if (!data["name"].is_string()) return fail("\"name\" is not a text");
        clip->_name = data["name"].get<std::string>();
    }
    if (data.contains("loop")) {
        if (!data["loop"].is_boolean()) return fail("\"loop\" is not true or false");
        clip->_loop = data["loop"].get<bool>();
    }
    // One reader for the whole clip, so that its latest time covers curves and events together.
    ClipReader reader;
    if (data.contains("curves")) {
        if (!data["curves"].is_array()) return fail("\"curves\" is not a list");
        for (const auto& c : data["curves"]) {
            Curve curve;
            if (auto e = reader.readCurve(c, curve); !e.empty()) return fail(e);
            clip->_curves.push_back(std::move(curve));
        }
    }
    if (data.contains("events")) {
        if (!data["events"].is_array()) return fail("\"events\" is not a list");
        for (const auto& e : data["events"]) {
            Event event;
            if (auto message = reader.readEvent(e, event); !message.empty()) return fail(message);
            clip->_events.push_back(std::move(event));
        }
    }
    // Must follow both loops above, when the latest time is final. A given length replaces it even
    // if it is shorter; keys may lie past the end, but events may not.
    clip->_length = reader.latest;
    if (data.contains("length")) {
        if (!data["length"].is_number() || data["length"].get<float>() < 0)
            return fail("\"length\" is not a time");
        clip->_length = data["length"].get<float>();
    }
    if (clip->_loop && clip->_length <= 0) return fail("a looping clip needs a length above 0");
    for (auto& e : clip->_events) {
        // Up to 0.00001 seconds past the end counts as rounding and is pulled back to the end. In
        // a clip of length 4, an event at 4.000005 becomes 4, and then 0 if the clip loops.
        if (e.time > clip->_length + 1e-5f) return fail("event \"" + e.function + "\" lies after the end");
        e.time = std::min(e.time, clip->_length);
        // The end of a loop is the start of the next pass: such an event fires once per loop, at its start.
        if (clip->_loop && e.time >= clip->_length - 1e-5f) e.time = 0;
    }
    // Sorted only now, because moving end events to 0 changes the order. In a 4-second loop,
    // events at 1 and 4 end up as 0 and 1, with the second one first. Events at the same time keep
    // their file order.
    std::stable_sort(clip->_events.begin(), clip->_events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return clip;
}

Result<std::shared_ptr<const AnimationClip>> AnimationClip::load(std::string_view resourcePath) {
    auto& c = cache();
    auto it = c.find(resourcePath);
    if (it == c.end()) {
        auto data = readJsonAsset(resourcePath, "clip");
        Loaded loaded = data ? parse(*data, resourcePath) : engine::fail(data.error());
        // A failure is stored like a clip, so a file that was missing or wrong is not read again
        // until clearCache() is called.
        it = c.emplace(std::string(resourcePath), std::move(loaded)).first;
    }
    return it->second;
}

// Clips already handed out stay valid, since their holders share ownership; only later loads read
// the files again.
void AnimationClip::clearCache() {
    cache().clear();
}

}  // namespace engine
