/*
 * Plays movies in a <video> element laid over the page. The element's listeners only change the
 * state kept in Module.fwMovie; update() polls that state and ends the movie, so its finish runs
 * in the game's frame and not inside a browser event. start() opens the element and pauses the
 * game's sound, and end() undoes both before it reports. _applicationPaused is kept across movies,
 * so that a movie ending in a hidden page does not bring the sound back.
 */
#include "platform/web/WebMoviePlayer.hpp"

#include <emscripten.h>

#include <string>

#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/video/MoviePlayer.hpp"

namespace platform {
namespace {
// The element's state, read once a frame: 0 playing, 1 ended, 2 closed by the viewer, 3 error.
enum State { kPlaying = 0, kEnded = 1, kClosed = 2, kFailed = 3 };

// clang-format off
EM_JS(void, fw_movie_open, (const char* url, int controls, int scaling, const char* background), {
    const player = Module.fwMovie = Module.fwMovie || {};
    if (player.box) player.box.remove();
    const box = document.createElement('div');
    box.id = 'fw-movie';
    box.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;align-items:center;' +
        'justify-content:center;background:' + UTF8ToString(background);
    const video = document.createElement('video');
    video.src = UTF8ToString(url);
    video.playsInline = true;
    video.controls = controls === 0;
    video.style.cssText = 'width:100%;height:100%;object-fit:' +
        ['contain', 'cover', 'fill', 'none'][scaling];
    box.appendChild(video);
    player.state = 0;
    player.error = "";
    player.box = box;
    player.video = video;
    const close = () => { if (player.state === 0) player.state = 2; };
    if (controls <= 1) {
        const button = document.createElement('button');
        button.id = 'fw-movie-close';
        button.type = 'button';
        button.setAttribute('aria-label', 'Close');
        button.textContent = '\u2715';
        // The button keeps clear of a notch: with a safe-area inset of 47px it sits 47px from the
        // top, with none 12px.
        button.style.cssText = 'position:absolute;top:max(12px,env(safe-area-inset-top));right:12px;' +
            'width:44px;height:44px;border-radius:22px;border:2px solid #fff;background:rgba(0,0,0,.55);' +
            'color:#fff;font:bold 22px sans-serif;cursor:pointer;z-index:1';
        // The click only moves the state from 0 to 2; the box stays on the page until update()
        // sees that. A movie that has already ended or failed keeps its first state.
        button.addEventListener('click', (e) => { e.stopPropagation(); close(); });
        box.appendChild(button);
    }
    if (controls === 2) box.addEventListener('pointerdown', close);
    video.addEventListener('ended', () => { if (player.state === 0) player.state = 1; });
    video.addEventListener('error', () => {
        if (player.state !== 0) return;
        const codes = ["", 'stopped', 'network error', 'cannot decode', 'format or address not supported'];
        player.error = (video.error && codes[video.error.code]) || 'cannot be played here';
        player.state = 3;
    });
    // Keys are the game's: the back key reaches update(), so the element must not keep focus.
    document.body.appendChild(box);
    const start = () => video.play();
    start().catch(() => {
        // Without a recent gesture the browser only plays it silent; the controls unmute it.
        if (player.video !== video || player.state !== 0) return;
        video.muted = true;
        start().catch((e) => { if (player.state === 0) { player.error = String(e); player.state = 3; } });
    });
});

// The heaps are indexed by element, not by byte, hence the shifts: address 1024 is index 128 in
// HEAPF64 and 256 in HEAP32. A duration not yet known (NaN) or endless (Infinity) is given as 0.
// Without an element the outputs stay untouched and the state is 3, so the caller must initialise
// them.
EM_JS(int, fw_movie_poll, (double* position, double* duration, int* paused, int* width, int* height), {
    const player = Module.fwMovie;
    if (!player || !player.video) return 3;
    const v = player.video;
    HEAPF64[position >> 3] = v.currentTime || 0;
    HEAPF64[duration >> 3] = isFinite(v.duration) ? v.duration : 0;
    HEAP32[paused >> 2] = v.paused ? 1 : 0;
    HEAP32[width >> 2] = v.videoWidth | 0;
    HEAP32[height >> 2] = v.videoHeight | 0;
    return player.state;
});

// The text is cut to fit size bytes with its terminator, but the returned length is that of the
// whole message.
EM_JS(int, fw_movie_error, (char* out, int size), {
    const e = (Module.fwMovie && Module.fwMovie.error) || "";
    stringToUTF8(e, out, size);
    return e.length;
});

// Dropping src and calling load() makes the element let go of its media, which removing it from
// the page alone does not promise. The nulled fields make a second close do nothing.
EM_JS(void, fw_movie_close, (), {
    const player = Module.fwMovie;
    if (!player || !player.box) return;
    player.video.pause();
    player.video.removeAttribute('src');
    player.video.load();
    player.box.remove();
    player.box = player.video = null;
});

// Whether the movie was running is noted before pause() changes it, so a movie the viewer had
// paused stays paused when the page comes back.
EM_JS(void, fw_movie_pause, (int paused), {
    const player = Module.fwMovie;
    if (!player || !player.video) return;
    if (paused) { player.resume = !player.video.paused; player.video.pause(); }
    else if (player.resume) { player.video.play().catch(() => {}); }
});
// clang-format on

std::string cssColour(const engine::Color& c) {
    // A transparent background shows black: the movie has the whole screen.
    if (c.a <= 0.0f) return "#000";
    // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5, then 128. Channels are expected
    // between 0 and 1.
    auto channel = [](float v) { return std::to_string(static_cast<int>(v * 255.0f + 0.5f)); };
    return "rgb(" + channel(c.r) + "," + channel(c.g) + "," + channel(c.b) + ")";
}
}  // namespace

WebMoviePlayer::WebMoviePlayer() = default;

WebMoviePlayer::~WebMoviePlayer() {
    // The movie still gets its finish, so whoever waits for it is told.
    if (_movie) end("the movie player was closed");
}

WebMoviePlayer* WebMoviePlayer::install() {
    auto player = std::make_unique<WebMoviePlayer>();
    // Taken before the move, which empties the unique_ptr. It is good only as long as
    // engine::MoviePlayer keeps this backend.
    WebMoviePlayer* raw = player.get();
    engine::MoviePlayer::setBackend(std::move(player));
    return raw;
}

void WebMoviePlayer::start(const engine::MoviePtr& movie) {
    _movie = movie;
    const auto& o = movie->options();
    // The numbers of both enums are used as they are by the script: scaling 1 picks 'cover' from
    // its list, so the order there must match the enum.
    fw_movie_open(movie->url().c_str(), static_cast<int>(o.controls), static_cast<int>(o.scaling),
                  cssColour(o.background).c_str());
    engine::Audio::device().setPaused(true);
    if (_applicationPaused) fw_movie_pause(1);
}

void WebMoviePlayer::update(bool back) {
    if (!_movie) return;
    double position = 0, duration = 0;
    int paused = 0, width = 0, height = 0;
    const int state = fw_movie_poll(&position, &duration, &paused, &width, &height);
    // Set before the end is handled, so the movie has its last position when finish() runs.
    _movie->setProgress(position, duration, paused != 0);
    if (width > 0 && height > 0) _movie->setPictureSize(width, height);
    if (state == kFailed) {
        char why[256] = {};
        fw_movie_error(why, sizeof why);
        // The message is empty when the poll found no element, so a general reason stands in.
        end(why[0] ? why : "cannot be played here");
    } else if (state == kEnded || state == kClosed || back || _movie->closeRequested()) {
        end({});
    }
}

void WebMoviePlayer::setApplicationPaused(bool paused) {
    // Kept even with no movie up, because start() and end() read it later.
    _applicationPaused = paused;
    if (_movie) fw_movie_pause(paused ? 1 : 0);
}

void WebMoviePlayer::end(const std::string& error) {
    fw_movie_close();
    // Moved to a local and cleared before finish(), so code that reacts to the finish sees no
    // movie showing and can start the next one without it being wiped here. The local also keeps
    // the movie alive through the call.
    engine::MoviePtr movie = std::move(_movie);
    _movie.reset();
    if (!_applicationPaused) engine::Audio::device().setPaused(false);
    movie->finish(error);
}

}  // namespace platform
