#pragma once
#include "engine/core/Context.hpp"
#include "engine/core/Event.hpp"

namespace game {

// The pause bus: the HUD's pause button sends, the game controller listens.
class MessageBus {
public:
    // Raises onPause(); with no listener nothing happens.
    static void dispatchOnPause(bool isPause) { onPause().raise(isPause); }
public:
    static engine::Event<bool>& onPause() { return s().onPause; }
private:
    struct State {
        engine::Event<bool> onPause;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
