#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// Object layers by name, as the program names them (Identity); the GUI is layer 5 ("UI").
class Layers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    // -1 for an unknown name.
    static int nameToLayer(std::string_view name);
    static uint32_t mask(int layer) { return layer < 0 ? 0u : 1u << layer; }
};

}  // namespace engine
