#include "engine/scene/Layers.hpp"

#include <utility>

namespace engine {

int Layers::nameToLayer(std::string_view name) {
    static constexpr std::pair<std::string_view, int> table[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
        {"Obstacle", 8}, {"Player", 9}, {"Ground", 10}, {"Scenery", 11},
    };
    for (const auto& [n, l] : table)
        if (n == name) return l;
    return -1;
}

}  // namespace engine
