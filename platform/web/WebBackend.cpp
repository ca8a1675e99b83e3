/*
 * Runs the game in a web page by wrapping the SDL backend and putting the web movie player in
 * front of it. Polling takes the input away from the game while a movie shows and keeps its back
 * press, which the next render hands to the player. Call init first, since it sets the player that
 * the later steps use.
 */
#include "platform/web/WebBackend.hpp"

#include <emscripten.h>

#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/Storage.hpp"
#include "platform/sdl/Preferences.hpp"
#include "platform/sdl/SdlBackend.hpp"

namespace platform {
namespace {
// Static because the exported C function has no backend object to call. Several back presses
// before one poll count as one.
bool s_backQueued = false;
}

WebBackend::WebBackend() : _inner(std::make_unique<SdlBackend>()) {}

WebBackend::~WebBackend() = default;

void WebBackend::queueBack() {
    s_backQueued = true;
}

engine::Result<void> WebBackend::init(const engine::Options& options) {
    _player = WebMoviePlayer::install();
    if (auto up = _inner->init(options); !up) return up;
    // The starting value, so that only a later change is written to the preferences.
    _muted = _inner->audio()->muted();
    return {};
}

void WebBackend::pollEvents(engine::InputFrame& frame) {
    _inner->pollEvents(frame);
    if (s_backQueued) {
        frame.backPressed = true;
        s_backQueued = false;
    }
    if (frame.applicationPause) {
        engine::Log::info(*frame.applicationPause ? "page hidden: the game pauses" : "page shown again");
        _player->setApplicationPaused(*frame.applicationPause);
    }
    if (!_player->isShowing()) return;
    // The movie has the screen: presses on the canvas beneath and keys are not the game's.
    _movieBack = frame.backPressed;
    frame.pointerPressed = frame.pointerReleased = frame.pointerSynthetic = false;
    frame.backPressed = frame.flapPressed = false;
}

float WebBackend::frameDelta() {
    return _inner->frameDelta();
}

void WebBackend::render(const engine::Scene& scene) {
    _player->update(_movieBack);
    // Cleared once handed over, so one press acts on one update only.
    _movieBack = false;
    rememberMute();
    _inner->render(scene);
}

void WebBackend::rememberMute() {
    // The title's sound button mutes the device; a page is never shut down, so keep it now.
    const bool muted = _inner->audio()->muted();
    if (muted == _muted) return;
    _muted = muted;
    const auto file = engine::Storage::dataDir() / Preferences::kFileName;
    // Loaded afresh so that only the mute setting changes in what is saved. As _muted is already
    // updated, a failed save is not retried until the next change.
    Preferences p = Preferences::load(file);
    p.muted = muted;
    if (auto saved = p.save(file); !saved) engine::Log::error("preferences not saved: " + saved.error());
}

engine::Result<void> WebBackend::screenshot(const engine::Scene& scene, const std::string& file) {
    return _inner->screenshot(scene, file);
}

engine::AudioDevice* WebBackend::audio() {
    return _inner->audio();
}

engine::DeviceBackend* WebBackend::device() {
    return _inner->device();
}

void WebBackend::shutdown() {
    _inner->shutdown();
}

}  // namespace platform

// Unmangled and kept by the linker so that the page's script can call it.
extern "C" EMSCRIPTEN_KEEPALIVE void fw_web_back() {
    platform::WebBackend::queueBack();
}
