#pragma once
#include "engine/video/MovieBackend.hpp"

namespace platform {

// The browser's own full-screen player: an HTML <video> element over the canvas, fitted and
// letterboxed as the options ask, with the browser's native controls (Full), a close button
// (Full and Minimal), a tap that closes (CancelOnInput), or nothing (Hidden). The movie is done
// when it ends, when the viewer closes it (the close button or the back key), or when the
// browser cannot play it. The game's sounds pause meanwhile.
class WebMoviePlayer : public engine::MovieBackend {
public:
    WebMoviePlayer();
    ~WebMoviePlayer() override;

    // Creates the player and installs it into engine::MoviePlayer, which owns it.
    static WebMoviePlayer* install();

    void start(const engine::MoviePtr& movie) override;
    // Once a frame: progress from the element, and the end when it came. `back` is the back
    // key of this frame (it closes the movie).
    void update(bool back);
    bool isShowing() const { return _movie != nullptr; }
    // The page went to the background (true) or came back: the movie pauses meanwhile.
    void setApplicationPaused(bool paused);

private:
    void end(const std::string& error);
    engine::MoviePtr _movie;
    bool _applicationPaused = false;
};

}  // namespace platform
