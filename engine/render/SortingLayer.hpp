#pragma once
#include <optional>
#include <string_view>

#include "engine/scene/Reflect.hpp"

namespace engine {

// World sprites draw by sorting layer first, from one fixed ordered list; an unknown name is
// a template error.
class SortingLayer {
public:
    static constexpr std::string_view kNames[] = {"Background", "Scenery",    "Default", "Obstacles",
                                                  "Player",     "Foreground", "Overlay"};
    static constexpr int kCount = static_cast<int>(std::size(kNames));

    constexpr SortingLayer() = default;
    static std::optional<SortingLayer> fromName(std::string_view name);
    // The layer by name, or Default with a log line for an unknown one.
    static SortingLayer named(std::string_view name);

    constexpr int index() const { return _index; }
    constexpr std::string_view name() const { return kNames[_index]; }
    constexpr bool operator==(const SortingLayer&) const = default;

private:
    constexpr explicit SortingLayer(int index) : _index(index) {}
    int _index = 2;  // Default
};

template <>
struct FieldCodec<SortingLayer> {
    static bool load(SortingLayer& out, const Json& j, BindContext& ctx) {
        if (!j.is_string()) return false;
        auto layer = SortingLayer::fromName(j.get<std::string>());
        if (!layer) {
            ctx.error = "unknown sorting layer \"" + j.get<std::string>() + "\"";
            return false;
        }
        out = *layer;
        return true;
    }
    static Json save(const SortingLayer& v, const BindContext&) { return std::string(v.name()); }
};

}  // namespace engine
