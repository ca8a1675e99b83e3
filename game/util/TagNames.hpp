#pragma once

namespace game {

// Scene tags the game shares.
struct TagNames {
    static constexpr const char* Player = "Player";
    static constexpr const char* UICamera = "UICamera";
};

}  // namespace game
