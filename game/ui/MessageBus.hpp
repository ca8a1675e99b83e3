#pragma once
#include "engine/core/Event.hpp"

namespace game {

// The pause bus: the HUD's pause button sends, the game controller listens.
class MessageBus {
public:
    static inline engine::Event<bool> onPause;
    // Raises onPause; with no listener nothing happens.
    static void dispatchOnPause(bool isPause) { onPause.raise(isPause); }
};

}  // namespace game
