/*
 * Converts JSON to and from the field types with longer codecs, and object references to and from
 * their text form. The value loaders parse into locals and assign the output only once everything
 * is valid, so a failed load leaves the field as it was. BindContext::encode writes what
 * BindContext::resolve reads, so the two must change together.
 */
#include "engine/scene/Reflect.hpp"

#include <charconv>

namespace engine {

namespace {
// Writes only as many floats as the array holds, so callers preset defaults for an optional tail.
// The buffer must have room for maxCount, and may be partly filled when this returns false.
bool readFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

bool FieldCodec<Vec2>::load(Vec2& out, const Json& j, BindContext&) {
    float v[2] = {0, 0};
    if (!readFloats(j, v, 2, 2)) return false;
    out = {v[0], v[1]};
    return true;
}

bool FieldCodec<Vec3>::load(Vec3& out, const Json& j, BindContext&) {
    float v[3] = {0, 0, 0};
    // Two numbers are enough: [3, 4] loads as (3, 4, 0), since v[2] keeps its preset.
    if (!readFloats(j, v, 2, 3)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool FieldCodec<Color>::load(Color& out, const Json& j, BindContext&) {
    if (j.is_string()) {  // "#rrggbb" or "#rrggbbaa"
        const std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned value = 0;
        auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
        // from_chars stops quietly at the first non-hex character, so "#12345g" is caught only by
        // the end check.
        if (ec != std::errc() || p != s.data() + s.size()) return false;
        // Six digits get an opaque alpha: "#ff8000" becomes 0xff8000ff, and the shifts below take
        // out 255, 128, 0 and 255.
        if (s.size() == 7) value = (value << 8) | 0xffu;
        out = {static_cast<float>((value >> 24) & 0xff) / 255.0f, static_cast<float>((value >> 16) & 0xff) / 255.0f,
               static_cast<float>((value >> 8) & 0xff) / 255.0f, static_cast<float>(value & 0xff) / 255.0f};
        return true;
    }
    // Array channels are used unscaled, and a missing fourth one stays 1.
    float v[4] = {1, 1, 1, 1};
    if (!readFloats(j, v, 3, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool FieldCodec<EasingFunction>::load(EasingFunction& out, const Json& j, BindContext&) {
    if (!j.is_string()) return false;
    auto f = easing::byName(j.get<std::string>());
    if (!f) return false;
    out = *f;
    return true;
}

Json FieldCodec<EasingFunction>::save(const EasingFunction& v, const BindContext&) {
    // The name is recovered by looking each one up and comparing, so an easing missing from this
    // list saves as "linear".
    for (const char* name : {"linear", "easeOutBack", "easeInOutExpo", "easeInQuad", "easeOutQuad", "easeInOutQuad",
                             "easeInCubic", "easeOutCubic", "easeInOutCubic", "easeInSine", "easeOutSine",
                             "easeInOutSine", "easeInExpo", "easeOutExpo", "easeInBack", "easeInOutBack",
                             "easeOutBounce", "easeOutElastic"})
        if (easing::byName(name) == v) return name;
    return "linear";
}

// References in template data: "@" is the root, "@a/b" a path of names below it,
// "#0/2" a path of child indices (used when copying live objects, where names may repeat),
// and {"$live":[slot,generation]} an object outside the copied tree.
GameObject* BindContext::resolve(const std::string& reference) {
    // Codecs pass non-string references as dumped JSON. Exceptions are off, so malformed text
    // yields a value that fails is_object.
    if (reference.size() >= 2 && reference.front() == '{') {
        Json j = Json::parse(reference, nullptr, false);
        if (j.is_object() && j.contains("$live") && j["$live"].is_array() && j["$live"].size() == 2) {
            auto* t = Trackable::lookup(j["$live"][0].get<uint32_t>(), j["$live"][1].get<uint32_t>());
            return dynamic_cast<GameObject*>(t);
        }
    }
    GameObject* found = nullptr;
    if (!reference.empty() && reference[0] == '@') {
        found = root->find(std::string_view(reference).substr(1));
    } else if (!reference.empty() && reference[0] == '#') {
        // A bare "#" skips the loop and names the root; "#0/2" takes child 0, then that child's
        // child 2.
        found = root;
        std::string_view rest = std::string_view(reference).substr(1);
        while (found && !rest.empty()) {
            const auto slash = rest.find('/');
            const auto part = rest.substr(0, slash);
            std::size_t index = 0;
            auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            if (ec != std::errc() || index >= found->children().size()) {
                found = nullptr;
                break;
            }
            found = found->children()[index].get();
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
    }
    if (!found && error.empty()) error = "broken reference \"" + reference + "\"";
    return found;
}

Json BindContext::encode(const GameObject* target) const {
    if (!target) return nullptr;
    // Inside the tree being copied: an index path from its root.
    std::string path;
    for (const GameObject* o = target; o; o = o->parent()) {
        // Tested before the parent, so the climb ends at the copied root even when that root has a
        // parent. For child 2 of child 0 the path grows from "2" to "0/2", giving "#0/2".
        if (o == sourceRoot) return "#" + path;
        const GameObject* p = o->parent();
        if (!p) break;
        std::size_t index = 0;
        for (; index < p->children().size(); ++index)
            if (p->children()[index].get() == o) break;
        path = path.empty() ? std::to_string(index) : std::to_string(index) + "/" + path;
    }
    // The climb reached the top without meeting sourceRoot. A slot and generation mean something
    // only within the running program.
    return Json{{"$live", Json::array({target->slotIndex(), target->generation()})}};
}

}  // namespace engine
