#pragma once
#include <nlohmann/json.hpp>

namespace engine {

class Scene;

// The scene as JSON: {"frame", "time", "objects": [{"path", "active", "position", "components", "text"}]}.
nlohmann::json dumpScene(const Scene& scene);

}  // namespace engine
