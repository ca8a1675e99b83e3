#pragma once
#include "engine/video/Movie.hpp"

namespace engine {

// Plays movies for MoviePlayer. Called on the main thread only.
class MovieBackend {
public:
    virtual ~MovieBackend() = default;
    // Begins a playback whose address MoviePlayer::play has checked. The backend ends it with
    // Movie::finish on the main thread, also when it cannot open or decode it.
    virtual void start(const MoviePtr& movie) = 0;
};

}  // namespace engine
