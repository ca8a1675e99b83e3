/*
 * Finds a layer's number in the current identity's name list; the first match wins.
 */
#include "engine/scene/Layers.hpp"

#include <utility>

#include "engine/core/Identity.hpp"

namespace engine {

int Layers::nameToLayer(std::string_view name) {
    for (const auto& [n, l] : Identity::current().layers)
        if (n == name) return l;
    return -1;
}

}  // namespace engine
