#pragma once
#include <memory>

#include "engine/app/Backend.hpp"
#include "platform/web/WebMoviePlayer.hpp"

namespace platform {

class SdlBackend;

// The game in a web page: SDL's window is the page's canvas (following the page's size and
// the device pixel ratio), and this front end adds what a page needs. Frames come from the
// page's animation callback, so there is no waiting here. The page hidden is the application
// pause (SDL reports it as the window hidden); the browser's back gesture and Escape are the
// back key; the <video> player takes the screen and its input while a movie plays; the mute
// is kept in preferences.json, which the page stores with the save file.
class WebBackend : public engine::Backend {
public:
    WebBackend();
    ~WebBackend() override;

    engine::Result<void> init(const engine::Options& options) override;
    void pollEvents(engine::InputFrame& frame) override;
    float frameDelta() override;
    void render(const engine::Scene& scene) override;
    engine::Result<void> screenshot(const engine::Scene& scene, const std::string& file) override;
    void waitForNextFrame() override {}
    engine::AudioDevice* audio() override;
    engine::DeviceBackend* device() override;
    void shutdown() override;

    // The page's back gesture (popstate) as one back press in the next frame.
    static void queueBack();

private:
    void rememberMute();

    std::unique_ptr<SdlBackend> _inner;
    WebMoviePlayer* _player = nullptr;
    bool _movieBack = false;
    bool _muted = false;
};

}  // namespace platform
