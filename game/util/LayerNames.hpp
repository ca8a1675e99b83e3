#pragma once

namespace game {

// The layer of the GUI's hit-test colliders.
struct LayerNames {
    static constexpr const char* UI = "UI";
};

}  // namespace game
