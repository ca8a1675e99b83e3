#pragma once
#include <memory>
#include <string>

#include "engine/routine/Routine.hpp"
#include "engine/video/MovieOptions.hpp"

namespace engine {

// One full-screen playback, made by MoviePlayer::play. It holds the screen until it is done:
// the movie ended, the viewer closed it, close() was called, or it could not be played (then
// error() says why and one log line was written). Every field changes on the main thread only.
class Movie {
public:
    Movie(std::string url, MovieOptions options);

    const std::string& url() const { return _url; }
    const MovieOptions& options() const { return _options; }
    bool isDone() const { return _done; }
    bool failed() const { return _done && !_error.empty(); }
    const std::string& error() const { return _error; }

    // What the viewer sees, in seconds of the movie; duration is 0 until known.
    double position() const { return _position; }
    double duration() const { return _duration; }
    bool isPaused() const { return _paused; }
    // The picture's size in pixels once the first frame is decoded (0 before).
    int width() const { return _width; }
    int height() const { return _height; }

    // Asks the player to stop; the movie is done by the next frame.
    void close() { _closeRequested = true; }
    bool closeRequested() const { return _closeRequested; }

    // Backend side (main thread).
    void setProgress(double position, double duration, bool paused);
    void setPictureSize(int width, int height);
    // Ends the playback; a non-empty error writes "Movie cannot be played: URL (ERROR)".
    void finish(std::string error = {});

private:
    std::string _url;
    MovieOptions _options;
    bool _done = false;
    bool _closeRequested = false;
    std::string _error;
    double _position = 0;
    double _duration = 0;
    bool _paused = false;
    int _width = 0;
    int _height = 0;
};

using MoviePtr = std::shared_ptr<Movie>;

// co_await waitForMovie(m): resumes in the first frame after the movie is done.
inline WaitUntil waitForMovie(MoviePtr movie) {
    return waitUntil([m = std::move(movie)] { return m->isDone(); });
}

}  // namespace engine
