#pragma once

namespace engine {

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The screen orientation setting. With AutoRotation the screen may turn to the landscape
// sides Device allows (setAutorotateToLandscapeLeft/Right); the desktop window turns
// landscape only for a landscape movie. The game is portrait; the movie player is the
// only user of the rest.
class ScreenOrientation {
public:
    static void set(Orientation orientation) { s_orientation = orientation; }
    static Orientation current() { return s_orientation; }
    // Whether the screen may now show landscape: AutoRotation with a side allowed, or a fixed
    // landscape orientation.
    static bool landscapeAllowed();

private:
    static inline Orientation s_orientation = Orientation::Portrait;
};

}  // namespace engine
