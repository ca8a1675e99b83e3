#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Result.hpp"
#include "engine/input/Input.hpp"

namespace engine {

class Scene;
class AudioDevice;
class DeviceBackend;
struct Options;

// What the frame loop needs from a platform: events, a frame time, drawing and pacing.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Result<void> init(const Options& options) = 0;
    // OS events into this frame's input (focus and minimise become the application pause).
    virtual void pollEvents(InputFrame& frame) = 0;
    // Seconds of this frame: measured in a window, fixed headless.
    virtual float frameDelta() = 0;
    virtual void render(const Scene& scene) = 0;
    virtual Result<void> screenshot(const Scene& scene, const std::string& file) = 0;
    // Sleeps (or waits for vsync) until the next frame is due; never spins.
    virtual void waitForNextFrame() = 0;
    virtual AudioDevice* audio() = 0;
    virtual DeviceBackend* device() = 0;
    virtual void shutdown() {}
    // The scene as built, before its first frame: a window starts on the art it draws first.
    virtual void sceneBuilt(const Scene& /*scene*/) {}
    // The art (resource paths) the first picture draws, named before init(): a window decodes
    // it while it opens.
    virtual void expectArt(const std::vector<std::string>& /*resourcePaths*/) {}
    // Puts the scene as built on screen at once, before its first frame (a window's launch
    // picture); nothing is stepped. Headless, nothing to show.
    virtual void showBuilt(const Scene& /*scene*/) {}
    // The keys the platform answers itself: M mutes at the mixer, F11 toggles fullscreen
    // (nothing to toggle headless). A window backend acts on its own keys; the frame loop
    // calls these for keys in the frame's input (the input script's).
    virtual void toggleMute() {
        AudioDevice& a = Audio::device();
        a.setMuted(!a.muted());
    }
    virtual void toggleFullscreen() {}
};

}  // namespace engine
