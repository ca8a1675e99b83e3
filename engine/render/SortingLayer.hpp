#pragma once
#include <optional>
#include <string_view>

#include "engine/scene/Reflect.hpp"

namespace engine {

// World sprites draw by sorting layer first, in the program's order (Identity::sortingLayers);
// an unknown name is a template error.
class SortingLayer {
public:
    // The program's default layer.
    SortingLayer();
    static std::optional<SortingLayer> fromName(std::string_view name);
    // The layer by name, or Default with a log line for an unknown one.
    static SortingLayer named(std::string_view name);

    constexpr int index() const { return _index; }
    std::string_view name() const;
    constexpr bool operator==(const SortingLayer&) const = default;

private:
    constexpr explicit SortingLayer(int index) : _index(index) {}
    int _index = 0;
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
