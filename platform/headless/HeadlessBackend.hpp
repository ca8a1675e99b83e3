#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include "engine/app/Backend.hpp"
#include "engine/audio/GameTimeAudioDevice.hpp"

namespace platform {

// No window and no sound device: a fixed frame time, input only from the script, sounds that
// play for their length in game time, and a software-rendered screenshot on request.
// Frames follow the wall clock unless --fast.
class HeadlessBackend : public engine::Backend {
public:
    using Screenshooter = std::function<engine::Result<void>(const engine::Scene&, const std::string&)>;
    explicit HeadlessBackend(Screenshooter screenshooter = {});

    engine::Result<void> init(const engine::Options& options) override;
    void pollEvents(engine::InputFrame&) override {}
    float frameDelta() override { return _dt; }
    void render(const engine::Scene&) override {}
    engine::Result<void> screenshot(const engine::Scene& scene, const std::string& file) override;
    void waitForNextFrame() override;
    engine::AudioDevice* audio() override { return &_audio; }
    engine::DeviceBackend* device() override { return nullptr; }

private:
    Screenshooter _screenshooter;
    engine::GameTimeAudioDevice _audio;
    float _dt = 1.0f / 60.0f;
    bool _fast = false;
    std::chrono::steady_clock::time_point _nextFrame;
};

}  // namespace platform
