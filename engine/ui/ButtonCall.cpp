/*
 * Loads, saves and runs the calls a template ties to a click. Loading checks the type and method
 * against the registry and resolves the target once; the component is looked up on that object at
 * each call, so a missing one shows up only then, as a logged error.
 */
#include "engine/ui/ButtonCall.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/ComponentRegistry.hpp"

namespace engine {

bool ButtonCall::invoke() const {
    GameObject* o = target.get();
    Component* c = o ? o->getComponent(type) : nullptr;
    if (c && ComponentRegistry::invoke(*c, method)) return true;
    Log::error("button: cannot call " + type + "." + method +
               (o ? " on " + o->path() : " on a destroyed object"));
    return false;
}

bool FieldCodec<ButtonCall>::load(ButtonCall& out, const Json& j, BindContext& ctx) {
    std::string reference, call;
    if (j.is_string()) {  // "@path:Type.method"
        // Splits at the last colon, so object names may hold colons: "@Shop:1/Buy:Door.open" gives
        // "@Shop:1/Buy" and "Door.open".
        const std::string s = j.get<std::string>();
        const auto colon = s.rfind(':');
        if (colon == std::string::npos) return false;
        reference = s.substr(0, colon);
        call = s.substr(colon + 1);
    } else if (j.is_object() && j.contains("target") && j.contains("call") && j["call"].is_string()) {
        reference = j["target"].is_string() ? j["target"].get<std::string>() : j["target"].dump();
        call = j["call"].get<std::string>();
    } else {
        return false;
    }
    const auto dot = call.find('.');
    // Both sides of the first dot need text, so ".open" and "Door." are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) return false;
    out.type = call.substr(0, dot);
    out.method = call.substr(dot + 1);
    const auto* info = ComponentRegistry::find(out.type);
    if (!info) {
        ctx.error = "unknown component type \"" + out.type + "\" in a click handler";
        return false;
    }
    bool hasMethod = false;
    for (const auto& m : info->methods)
        hasMethod = hasMethod || m.name == out.method;
    if (!hasMethod) {
        ctx.error = out.type + " has no callable method \"" + out.method + "\"";
        return false;
    }
    // The target must exist by the time this loads; a reference that resolves to nothing fails the
    // load.
    GameObject* o = ctx.resolve(reference);
    out.target = o;
    return o != nullptr;
}

Json FieldCodec<ButtonCall>::save(const ButtonCall& v, const BindContext& ctx) {
    // Writes the object form, even for a call that was loaded from the short string.
    return Json{{"target", ctx.encode(v.target.get())}, {"call", v.type + "." + v.method}};
}

}  // namespace engine
