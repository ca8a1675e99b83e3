/*
 * Maps sorting layer names to their positions in the current Identity's list, which is what
 * drawing compares. An index therefore has meaning only with the list it was looked up in.
 */
#include "engine/render/SortingLayer.hpp"

#include <string>

#include "engine/core/Identity.hpp"
#include "engine/core/Log.hpp"

namespace engine {

SortingLayer::SortingLayer() {
    // If the default name is not in the list, the index stays 0.
    if (auto layer = fromName(Identity::current().defaultSortingLayer)) _index = layer->_index;
}

std::optional<SortingLayer> SortingLayer::fromName(std::string_view name) {
    const auto& names = Identity::current().sortingLayers;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return SortingLayer(static_cast<int>(i));
    return std::nullopt;
}

std::string_view SortingLayer::name() const {
    const auto& names = Identity::current().sortingLayers;
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    return static_cast<std::size_t>(_index) < names.size() ? std::string_view(names[_index]) : std::string_view();
}

SortingLayer SortingLayer::named(std::string_view name) {
    if (auto layer = fromName(name)) return *layer;
    Log::warning("unknown sorting layer \"" + std::string(name) + "\", using Default");
    return SortingLayer();
}

}  // namespace engine
