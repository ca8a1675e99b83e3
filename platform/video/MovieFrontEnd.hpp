#pragma once
#include <SDL.h>
#include <chrono>
#include <memory>
#include <string>

#include "engine/app/Backend.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "platform/video/FfmpegMoviePlayer.hpp"
#include "platform/video/MovieControls.hpp"
#include "platform/video/MoviePainter.hpp"
#include "platform/video/WindowOrientation.hpp"

namespace platform {

// Puts the movie player in front of a platform backend. While a movie has the screen it
// takes the viewer's input from the window (the game sees no press, key or back of it; a
// scripted event reaches both), steps the movie once a frame after the scene, draws it in
// place of the scene in a window and in screenshots, and turns a desktop window landscape as
// the orientation setting allows. Everything else goes to the wrapped backend unchanged.
class MovieFrontEnd : public engine::Backend {
public:
    // Installs the FFmpeg movie player (waiting for the decoder headless) and wraps `inner`.
    static std::unique_ptr<engine::Backend> wrap(std::unique_ptr<engine::Backend> inner, bool headless);

    MovieFrontEnd(std::unique_ptr<engine::Backend> inner, FfmpegMoviePlayer* player, bool headless);
    ~MovieFrontEnd() override;

    engine::Result<void> init(const engine::Options& options) override;
    void pollEvents(engine::InputFrame& frame) override;
    float frameDelta() override;
    void render(const engine::Scene& scene) override;
    engine::Result<void> screenshot(const engine::Scene& scene, const std::string& file) override;
    void waitForNextFrame() override { _inner->waitForNextFrame(); }
    engine::AudioDevice* audio() override { return _inner->audio(); }
    engine::DeviceBackend* device() override { return _inner->device(); }
    void shutdown() override;
    void sceneBuilt(const engine::Scene& scene) override { _inner->sceneBuilt(scene); }
    void showBuilt(const engine::Scene& scene) override { _inner->showBuilt(scene); }
    void expectArt(const std::vector<std::string>& resourcePaths) override {
        _inner->expectArt(resourcePaths);
    }
    void toggleMute() override { _inner->toggleMute(); }
    void toggleFullscreen() override { _inner->toggleFullscreen(); }

private:
    static int watchKeys(void* self, SDL_Event* event);
    void outputSize(int& width, int& height) const;
    bool landscapeMovie() const;

    std::unique_ptr<engine::Backend> _inner;
    SdlBackend* _windowBackend = nullptr;  // _inner, when it is the window's
    FfmpegMoviePlayer* _player;
    bool _headless;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<MoviePainter> _painter;
    WindowOrientation _orientation;
    bool _watching = false;
    MovieInput _taken;  // the window's input while a movie has the screen
    bool _windowHeld = false;
    bool _seekBackward = false, _seekForward = false;
    float _dt = 0;
    bool _applicationPaused = false;
    bool _gameSoundResumed = false;
    // The scene's textures went while the movie had the window; they come back over a few
    // frames after it, the movie's last picture standing meanwhile.
    bool _sceneCovered = false;
    static constexpr auto kUncoverBudget = std::chrono::milliseconds(6);
};

}  // namespace platform
