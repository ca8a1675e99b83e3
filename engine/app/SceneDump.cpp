/*
 * Writes the scene out as one flat JSON list. A recursive walk puts each object before its
 * children, and the paths, not nesting, show the tree; a destroyed object is left out with
 * everything below it.
 */
#include "engine/app/SceneDump.hpp"

#include "engine/core/Time.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "engine/scene/Scene.hpp"

namespace engine {
namespace {
void dumpObject(const GameObject& o, nlohmann::json& out) {
    if (o.isDestroyed()) return;
    nlohmann::json entry;
    entry["path"] = o.path();
    entry["active"] = o.activeInHierarchy();
    const Vec3 p = o.position();
    entry["position"] = {p.x, p.y, p.z};
    nlohmann::json comps = nlohmann::json::array();
    const std::string* text = nullptr;
    for (const auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        comps.push_back(c->typeName().empty() ? "Component" : std::string(c->typeName()));
        // The first live component that answers with a text supplies it; a null pointer leaves the
        // key out, an empty text does not.
        if (!text) text = c->text();
    }
    entry["components"] = std::move(comps);
    if (text) entry["text"] = *text;
    out.push_back(std::move(entry));
    for (const auto& child : o.children()) dumpObject(*child, out);
}
}  // namespace

nlohmann::json dumpScene(const Scene& scene) {
    nlohmann::json j;
    j["frame"] = Time::frameCount();
    j["time"] = Time::time();
    j["objects"] = nlohmann::json::array();
    for (const auto& root : scene.roots()) dumpObject(*root, j["objects"]);
    return j;
}

}  // namespace engine
