/*
 * Keeps what the backend reports about a playback and ends it once, telling MoviePlayer.
 */
#include "engine/video/Movie.hpp"

#include "engine/core/Log.hpp"
#include "engine/video/MoviePlayer.hpp"

namespace engine {

Movie::Movie(std::string url, MovieOptions options) : _url(std::move(url)), _options(std::move(options)) {}

void Movie::setProgress(double position, double duration, bool paused) {
    _position = position;
    _duration = duration;
    _paused = paused;
}

void Movie::setPictureSize(int width, int height) {
    _width = width;
    _height = height;
}

void Movie::finish(std::string error) {
    // Only the first call counts; a later one can neither replace the error nor log again.
    if (_done) return;
    _done = true;
    _error = std::move(error);
    if (!_error.empty()) Log::error("Movie cannot be played: " + _url + " (" + _error + ")");
    // Comes last because dropping the player's reference may destroy this movie.
    MoviePlayer::finished(*this);
}

}  // namespace engine
