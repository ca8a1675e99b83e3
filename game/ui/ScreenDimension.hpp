#pragma once
#include "engine/core/Context.hpp"

namespace game {

// Screen geometry in world units of the main camera (centred on the origin), and the scale
// factor that keeps every screen at the reference layout's share of the screen width.
class ScreenDimension {
public:
    static constexpr float iPadSizeX = 768;
    static constexpr float iPadSizeY = 1024;
    static constexpr float iPadRatio = 0.75f;

    // The camera's aspect / 0.75, computed at the first use and again after the aspect changes.
    static float screenSize();
    static float screenTop();
    static float screenBottom();
    static float screenLeft();
    static float screenRight();
    // Forgets the cached factor (a new program start, in tests).
    static void resetScreenSize() { s().screenSize = 0; }

private:
    struct State {
        float screenSize = 0;
        float aspect = 0;  // the aspect screenSize was worked out for
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
