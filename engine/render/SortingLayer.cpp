#include "engine/render/SortingLayer.hpp"

#include <string>

#include "engine/core/Log.hpp"

namespace engine {

std::optional<SortingLayer> SortingLayer::fromName(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (kNames[i] == name) return SortingLayer(i);
    return std::nullopt;
}

SortingLayer SortingLayer::named(std::string_view name) {
    if (auto layer = fromName(name)) return *layer;
    Log::warning("unknown sorting layer \"" + std::string(name) + "\", using Default");
    return SortingLayer();
}

}  // namespace engine
