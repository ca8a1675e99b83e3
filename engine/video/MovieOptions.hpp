#pragma once
#include "engine/core/Math.hpp"
#include "engine/net/HttpOptions.hpp"

namespace engine {

// What the viewer may do while a movie plays: Full shows play/pause, a seek bar with elapsed
// and total time and a close button on a tap; Minimal only the close button; CancelOnInput
// closes on any tap; Hidden offers nothing (the back key still closes).
enum class MovieControlMode { Full, Minimal, CancelOnInput, Hidden };

// How the picture fills the screen: AspectFit letterboxes, AspectFill crops, Fill stretches,
// None keeps the movie's pixel size.
enum class MovieScaling { AspectFit, AspectFill, Fill, None };

struct MovieOptions {
    // Around the picture; a transparent one shows black, the movie having the whole screen.
    Color background{0, 0, 0, 1};
    MovieControlMode controls = MovieControlMode::Full;
    MovieScaling scaling = MovieScaling::AspectFit;
    // The address rules of the HTTP client: https always, http and file only when allowed;
    // caFile is trusted for https. Only scheme, CA file and time-out apply to a movie.
    HttpOptions access;
};

}  // namespace engine
