#pragma once
#include <cstdint>
#include <memory>

#include "engine/video/MovieBackend.hpp"
#include "platform/video/MovieAudioOutput.hpp"
#include "platform/video/MovieControls.hpp"
#include "platform/video/MovieDecoder.hpp"

namespace platform {

// The movie player behind engine::MoviePlayer, on FFmpeg. A movie opens and decodes on its
// own thread; each frame update() applies the viewer's input to the controls, advances the
// movie clock (the sound handed to the mixer when there is a mixer, else the frame time) and
// takes the picture due. The game's own sounds pause while a movie plays. With
// waitForDecoding (headless) each frame waits for the decoder, so a movie plays in game
// time, without a frame skipped, however fast the frames come.
class FfmpegMoviePlayer : public engine::MovieBackend {
public:
    explicit FfmpegMoviePlayer(bool waitForDecoding);
    ~FfmpegMoviePlayer() override;

    // Creates the player and installs it into engine::MoviePlayer, which owns it; the pointer
    // is valid until the next install.
    static FfmpegMoviePlayer* install(bool waitForDecoding);

    void start(const engine::MoviePtr& movie) override;
    // One frame of the movie that has the screen, if any, on a screen of this many pixels.
    void update(double dt, const MovieInput& input, int screenWidth, int screenHeight);
    // Ends the movie that is playing, as a close would (program end).
    void shutdown();
    // The program went to the background (true) or came back: the movie pauses meanwhile.
    void setApplicationPaused(bool paused);

    bool isShowing() const { return _session != nullptr; }
    // What the screen shows, while isShowing().
    const engine::Movie* movie() const;
    bool loading() const;
    const VideoFrame* frame() const;
    // Changes whenever frame() is a new picture.
    uint64_t frameSerial() const;
    const MovieControls* controls() const;
    double pixelAspect() const;
    // Pictures taken from the decoder since the movie started (shown, or passed over when late).
    uint64_t framesTaken() const;

private:
    struct Session;
    void updateOpening(Session& s);
    void updatePlaying(Session& s, double dt, const MovieInput& input, int width, int height);
    void advanceClock(Session& s, double dt);
    void takeDueFrames(Session& s);
    void end(std::string error);

    bool _waitForDecoding;
    bool _applicationPaused = false;
    std::unique_ptr<Session> _session;
};

}  // namespace platform
