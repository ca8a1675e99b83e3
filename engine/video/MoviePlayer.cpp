/*
 * Hands one movie at a time to the installed backend, keeping both in the per-context PlayerState.
 * play makes the movie first, then either ends it with a reason or starts it, so the caller gets a
 * movie back either way.
 */
#include "engine/video/MoviePlayer.hpp"

#include "engine/core/Context.hpp"

#include "engine/net/Http.hpp"

namespace engine {
namespace {
struct PlayerState {
    std::unique_ptr<MovieBackend> backend;
    MoviePtr current;
};
PlayerState& state() { return Context::current().get<PlayerState>(); }
}  // namespace

MoviePtr MoviePlayer::play(std::string url, MovieOptions options) {
    auto movie = std::make_shared<Movie>(std::move(url), std::move(options));
    auto& s = state();
    if (auto allowed = Http::schemeAllowed(movie->url(), movie->options().access); !allowed) {
        movie->finish(allowed.error());
    } else if (!s.backend) {
        movie->finish("no movie player installed");
    } else if (s.current) {
        movie->finish("another movie is playing");
    } else {
        // Set before start, so that finished can still clear a movie that ends inside start.
        s.current = movie;
        s.backend->start(movie);
    }
    return movie;
}

MoviePtr MoviePlayer::current() {
    return state().current;
}

void MoviePlayer::finished(const Movie& movie) {
    auto& s = state();
    // Compared by address, so the end of a refused movie leaves the one on screen in place.
    if (s.current.get() == &movie) s.current.reset();
}

void MoviePlayer::setBackend(std::unique_ptr<MovieBackend> backend) {
    auto& s = state();
    if (s.current) s.current->finish("the movie player was replaced");
    s.backend = std::move(backend);
}

bool MoviePlayer::hasBackend() {
    return state().backend != nullptr;
}

}  // namespace engine
