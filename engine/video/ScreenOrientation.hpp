#pragma once
#include "engine/core/Context.hpp"

namespace engine {

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The screen orientation setting. With AutoRotation the screen may turn to the landscape
// sides Device allows (setAutorotateToLandscapeLeft/Right); the desktop window turns
// landscape only for a landscape movie. The game is portrait; the movie player is the
// only user of the rest.
class ScreenOrientation {
public:
    static void set(Orientation orientation) { s().orientation = orientation; }
    static Orientation current() { return s().orientation; }
    // Whether the screen may now show landscape: AutoRotation with a side allowed, or a fixed
    // landscape orientation.
    static bool landscapeAllowed();

private:
    struct State {
        Orientation orientation = Orientation::Portrait;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace engine
