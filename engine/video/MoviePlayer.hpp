#pragma once
#include <memory>
#include <string>

#include "engine/video/Movie.hpp"
#include "engine/video/MovieBackend.hpp"
#include "engine/video/MovieOptions.hpp"

namespace engine {

// The full-screen movie player: one movie at a time takes the screen, its input and its sound
// until it is done, while the frame loop goes on; a routine waits with co_await
// waitForMovie(MoviePlayer::play(url)). An address the options' scheme rules refuse, a missing
// backend or a movie already playing gives a movie that is done at once with its log line.
class MoviePlayer {
public:
    static MoviePtr play(std::string url, MovieOptions options = {});
    // The movie that has the screen, if any.
    static MoviePtr current();
    static bool isPlaying() { return current() != nullptr; }

    // Installed by the program at start; tests install the real one too.
    static void setBackend(std::unique_ptr<MovieBackend> backend);
    static bool hasBackend();

private:
    friend class Movie;
    static void finished(const Movie& movie);
};

}  // namespace engine
