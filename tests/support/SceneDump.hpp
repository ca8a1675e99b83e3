#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace test {

// The entry of a --dump-scene document whose path is exactly `path`, or null (also for a
// document that did not parse).
inline const nlohmann::json* dumpedObject(const nlohmann::json& scene, const std::string& path) {
    if (!scene.is_object() || !scene.contains("objects")) return nullptr;
    for (const auto& o : scene["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// Whether that entry exists and is active in hierarchy.
inline bool dumpedActive(const nlohmann::json& scene, const std::string& path) {
    const nlohmann::json* o = dumpedObject(scene, path);
    return o && (*o)["active"].get<bool>();
}

}  // namespace test
