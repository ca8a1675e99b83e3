/*
 * Plays one movie at a time, holding all its state in a Session that lives from start() to end().
 * Each update() first looks for a close, then waits for the decoder to open, then steps controls,
 * clock and pictures in that order. end() may run in the middle of an update and destroys the
 * Session, so a method holding a reference to it must return at once after calling it.
 */
#include "platform/video/FfmpegMoviePlayer.hpp"

#include <algorithm>

#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/video/MoviePlayer.hpp"
#include "platform/sdl/TrimHeaps.hpp"

namespace platform {
namespace {
using namespace std::chrono_literals;
}

// The counts keep `taken` equal to `serial` plus `skipped`: when three pictures are due in one
// frame, they grow by 3, 1 and 2.
struct FfmpegMoviePlayer::Session {
    engine::MoviePtr movie;
    std::unique_ptr<MovieDecoder> decoder;
    MovieAudioOutput audio;
    bool useMixer = false;
    MovieControls controls;
    bool playing = false;  // past opening
    // Movie time in seconds, which decides the pictures that are due.
    double clock = 0;
    bool paused = false;
    std::unique_ptr<VideoFrame> shown;
    bool jumped = false;  // the next picture shows at once, paused or not
    uint64_t serial = 0;
    uint64_t taken = 0;
    uint64_t skipped = 0;  // taken but never shown: the next one was due by then
};

FfmpegMoviePlayer::FfmpegMoviePlayer(bool waitForDecoding) : _waitForDecoding(waitForDecoding) {}

FfmpegMoviePlayer::~FfmpegMoviePlayer() {
    // Only at a replacement or the program's end, when MoviePlayer has finished the movie.
    if (_session) {
        // The sound thread must be off the decoder before the decoder is destroyed.
        _session->audio.stop();
        _session.reset();
    }
}

FfmpegMoviePlayer* FfmpegMoviePlayer::install(bool waitForDecoding) {
    auto player = std::make_unique<FfmpegMoviePlayer>(waitForDecoding);
    FfmpegMoviePlayer* raw = player.get();
    engine::MoviePlayer::setBackend(std::move(player));
    return raw;
}

void FfmpegMoviePlayer::start(const engine::MoviePtr& movie) {
    // The earlier movie is finished with this error before the new session exists, so the two
    // never share the sound hook.
    if (_session) end("the movie player was taken over");
    auto s = std::make_unique<Session>();
    s->movie = movie;
    s->controls = MovieControls(movie->options().controls);
    const auto mixer = MovieAudioOutput::mixerFormat();
    s->useMixer = mixer.has_value();
    s->decoder = std::make_unique<MovieDecoder>();
    const auto& access = movie->options().access;
    s->decoder->start({movie->url(), access.caFile, access.connectTimeoutSeconds},
                      mixer.value_or(AudioFormat{}));
    _session = std::move(s);
    // The movie has the sound as well as the screen.
    engine::Audio::device().setPaused(true);
}

// Kept apart from the viewer's own pause, so a movie paused by hand is still paused when the
// program comes back.
void FfmpegMoviePlayer::setApplicationPaused(bool paused) {
    _applicationPaused = paused;
    if (_session) _session->audio.setPaused(paused || _session->paused);
}

// The error is taken by value because callers pass the decoder's own text, and the decoder is
// destroyed in here.
void FfmpegMoviePlayer::end(std::string error) {
    if (!_session) return;
    // This copy keeps the movie alive past the session, for finish() below.
    engine::MoviePtr movie = _session->movie;
    if (_session->playing)
        engine::Log::info("Movie " + movie->url() + ": " + std::to_string(_session->serial) +
                          " pictures shown, " + std::to_string(_session->skipped) + " skipped");
    _session->audio.stop();
    _session.reset();  // joins the decoder's thread
    // The decoder's pictures, sound and codec state were a heap of their own on its thread.
    trimHeaps();
    engine::Audio::device().setPaused(_applicationPaused);
    // Comes last, when the player is already free and the game's sound restored, so a start()
    // reached from here would not find the old session.
    movie->finish(std::move(error));
}

void FfmpegMoviePlayer::shutdown() {
    end("");
}

void FfmpegMoviePlayer::update(double dt, const MovieInput& input, int screenWidth, int screenHeight) {
    if (!_session) return;
    Session& s = *_session;
    if (s.movie->closeRequested() || s.movie->isDone()) {
        end("");
        return;
    }
    if (!s.playing) {
        // While the movie opens only its close button (and the back key) does anything.
        const auto layout = MovieControls::Layout::of(screenWidth, screenHeight);
        if (input.back || (input.released && layout.close.contains(input.position))) {
            end("");
            return;
        }
        updateOpening(s);
        // updateOpening() may have ended the movie, leaving `s` dangling, so `_session` is tested
        // first. A movie that has just become ready goes on to play in this same frame.
        if (!_session || !s.playing) return;
    }
    updatePlaying(s, dt, input, screenWidth, screenHeight);
}

void FfmpegMoviePlayer::updateOpening(Session& s) {
    // After ten seconds the state may still be Opening; the next update then waits again.
    if (_waitForDecoding) s.decoder->waitUntilOpened(10s);
    switch (s.decoder->state()) {
        case MovieDecoder::State::Opening:
            return;
        case MovieDecoder::State::Failed:
            end(s.decoder->error());
            return;
        case MovieDecoder::State::Ready:
            break;
    }
    if (const auto note = s.decoder->note(); !note.empty())
        engine::Log::info("Movie " + s.movie->url() + ": " + note);
    // Widens or narrows the picture to square pixels, rounded to the nearest: 720 x 480 with a
    // pixel aspect of 32/27 gives 853.33, so 853 x 480.
    s.movie->setPictureSize(static_cast<int>(s.decoder->width() * s.decoder->pixelAspect() + 0.5),
                            s.decoder->height());
    s.playing = true;
    s.clock = 0;
    // Without this hook running() stays false, and advanceClock() goes by the frame time.
    if (s.useMixer && s.decoder->hasAudio()) s.audio.start(s.decoder.get());
    s.audio.setPaused(_applicationPaused);
}

void FfmpegMoviePlayer::updatePlaying(Session& s, double dt, const MovieInput& input, int width, int height) {
    MovieDecoder& d = *s.decoder;
    if (d.state() == MovieDecoder::State::Failed) {
        end(d.error());
        return;
    }
    const double duration = d.duration();
    const auto actions = s.controls.step(input, dt, s.clock, duration, s.paused, width, height);
    if (actions.close) {
        end("");
        return;
    }
    if (actions.togglePause) {
        s.paused = !s.paused;
        s.audio.setPaused(s.paused || _applicationPaused);
    }
    // The clock is set to the target and not advanced in this frame. The sound's clock must be
    // forgotten too, or it would pull the movie back to where it was before the jump.
    if (actions.seekTo) {
        d.seek(*actions.seekTo);
        s.clock = *actions.seekTo;
        s.jumped = true;
        s.audio.resetClock();
    } else {
        advanceClock(s, dt);
    }
    s.audio.setMuted(engine::Audio::device().muted());
    takeDueFrames(s);
    // While the viewer drags, progress follows the handle although the movie's clock has not moved
    // there.
    const double shownAt = s.controls.scrubPosition().value_or(s.clock);
    // With no known duration the position is its own upper limit, so 12.5 s passes unchanged.
    s.movie->setProgress(std::clamp(shownAt, 0.0, duration > 0 ? duration : shownAt), duration, s.paused);
    // Asked last, so that pictures due in this frame are taken before the movie ends.
    if (d.finished()) end("");
}

void FfmpegMoviePlayer::advanceClock(Session& s, double dt) {
    if (s.paused || _applicationPaused) return;
    MovieDecoder& d = *s.decoder;
    // The sound being heard leads while there is sound left; otherwise (no mixer, no sound
    // stream, sound over or not started yet) the frame time does.
    const bool soundLeads = s.audio.running() && !(d.endOfFile() && d.audioQueuedSeconds() <= 0);
    const auto heard = soundLeads ? s.audio.clock() : std::nullopt;
    // The sound's time replaces the clock and is not added to it: at 10.00 with a dt of 0.016, a
    // sound clock of 9.98 gives 9.98, and no sound clock gives 10.016.
    s.clock = heard ? *heard : s.clock + dt;
    // With no hook the mixer takes none of the queued sound, so what the clock has passed is
    // discarded here.
    if (!s.audio.running()) d.dropAudioBefore(s.clock);
}

// Takes every picture due by the clock and shows only the last. At clock 1.00 with 0.92, 0.96 and
// 1.04 queued, 0.92 is taken and skipped, 0.96 is shown, and 1.04 waits.
void FfmpegMoviePlayer::takeDueFrames(Session& s) {
    MovieDecoder& d = *s.decoder;
    if (_waitForDecoding && !s.paused) d.waitForFrameAfter(s.clock, 5s);
    std::unique_ptr<VideoFrame> latest;
    while (true) {
        const auto pts = d.nextFramePts();
        // The first picture, and the first after a jump, show at once even a little early.
        if (!pts || (*pts > s.clock + 1e-6 && (s.shown || latest) && !s.jumped)) break;
        // Cleared by the first picture taken, so the ones after it go by the clock again.
        s.jumped = false;
        if (latest) {
            d.recycle(std::move(latest));
            ++s.skipped;
        }
        latest = d.popFrame();
        ++s.taken;
    }
    if (!latest) return;
    // The picture shown until now goes back to the decoder, so a pointer got from frame() must not
    // be kept across an update. `shown` is still null at the movie's first picture.
    d.recycle(std::move(s.shown));
    s.shown = std::move(latest);
    ++s.serial;
}

const engine::Movie* FfmpegMoviePlayer::movie() const {
    return _session ? _session->movie.get() : nullptr;
}
bool FfmpegMoviePlayer::loading() const {
    return _session && !_session->playing;
}
const VideoFrame* FfmpegMoviePlayer::frame() const {
    return _session ? _session->shown.get() : nullptr;
}
// Starts again from 0 with each movie, so equal serials from two movies do not mean the same
// picture.
uint64_t FfmpegMoviePlayer::frameSerial() const {
    return _session ? _session->serial : 0;
}
const MovieControls* FfmpegMoviePlayer::controls() const {
    return _session ? &_session->controls : nullptr;
}
// Stays at 1.0 until the decoder is ready.
double FfmpegMoviePlayer::pixelAspect() const {
    return _session && _session->playing ? _session->decoder->pixelAspect() : 1.0;
}
uint64_t FfmpegMoviePlayer::framesTaken() const {
    return _session ? _session->taken : 0;
}

}  // namespace platform
