#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/Backend.hpp"
#include "engine/audio/GameTimeAudioDevice.hpp"
#include "engine/platform/Device.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/RenderCollector.hpp"
#include "platform/sdl/DecodedAhead.hpp"
#include "platform/sdl/FrameStats.hpp"
#include "platform/sdl/MixerAudioDevice.hpp"
#include "platform/sdl/PixelBox.hpp"
#include "platform/sdl/Preferences.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
struct SDL_WindowEvent;
struct _SDL_GameController;
union SDL_Event;

namespace platform {

class SdlRenderer;

// The desktop (and phone) front end: a resizable, high-DPI window, portrait 3:4 unless --window
// says otherwise (fullscreen on a phone-shaped screen), whose size and place, fullscreen state
// and mute are kept in preferences.json.
// Frames pace on vsync, or sleep when vsync does not pace them (on X a key or button press
// ends the sleep, so it shows in the next present at once); a minimised or hidden window
// draws nothing and sleeps until it returns. Input: left mouse button or the first touch is the
// pointer; Space, Up and gamepad A flap; Escape, Android back and gamepad B are back; gamepad
// Start toggles the application pause, as losing focus or minimising does; M mutes at the
// mixer; F11 and Alt+Enter toggle fullscreen; the close button quits at once.
class SdlBackend : public engine::Backend, public engine::DeviceBackend {
public:
    SdlBackend();
    ~SdlBackend() override;

    engine::Result<void> init(const engine::Options& options) override;
    void pollEvents(engine::InputFrame& frame) override;
    float frameDelta() override;
    void render(const engine::Scene& scene) override;
    engine::Result<void> screenshot(const engine::Scene& scene, const std::string& file) override;
    void waitForNextFrame() override;
    engine::AudioDevice* audio() override;
    engine::DeviceBackend* device() override { return this; }
    void shutdown() override;
    void sceneBuilt(const engine::Scene& scene) override;
    void showBuilt(const engine::Scene& scene) override;
    void expectArt(const std::vector<std::string>& resourcePaths) override;

    // Smaller than this the screens' text stops being readable.
    static constexpr int kMinimumWidth = 240, kMinimumHeight = 320;

    void toggleMute() override;
    void toggleFullscreen() override;
    void openUrl(const std::string& url) override;
    // On the desktop a flag only, for the movie player to turn the window landscape while it plays.
    void setLandscapeAllowed(bool left, bool right) override;
    float dpi() const override;
    bool landscapeAllowed() const { return _landscapeAllowed; }
    // Something else has the window whole for a while (a movie): the scene's textures go, their
    // art kept packed, and the heaps give the pages back.
    void coverScene();
    // The scene is coming back: its textures are made again, for about `budget` a call; true
    // once all are (a call after the last that made any), and render() draws the whole
    // picture anew.
    bool uncoverScene(std::chrono::steady_clock::duration budget);

private:
    using Clock = std::chrono::steady_clock;
    // Time a frame may spend after its present making textures ahead of their first draw.
    static constexpr auto kMakeAheadBudget = std::chrono::microseconds(2500);
    void handle(const SDL_Event& e, engine::InputFrame& frame);
    void handleWindowEvent(const SDL_WindowEvent& e);
    void updateScreenSize();
    void rememberPlacement();
    void savePreferences();
    void notePresent(Clock::time_point now);
    // For the frame figures: when each press the frame takes happened.
    void notePress(const SDL_Event& e);
    // A key, button, touch or pad press (or a quit) waits in SDL's queue.
    bool pressQueued();
    // Sleeps until the time, or less when a press comes first (answers true then).
    bool sleepUntilPress(Clock::time_point until);
    engine::Vec2 windowToPixels(int x, int y) const;
    SDL_Rect defaultWindowRect(int width, int height) const;

    struct Closer {
        void operator()(SDL_Window* w) const;
        void operator()(SDL_Renderer* r) const;
    };
    std::unique_ptr<SDL_Window, Closer> _window;
    std::unique_ptr<SDL_Renderer, Closer> _sdlRenderer;
    DecodedAhead _decodedAhead;  // the first picture's art, read while the window opens
    std::unique_ptr<SdlRenderer> _renderer;
    engine::RenderCollector _collector;
    engine::DrawList _drawList;
    MixerAudioDevice _mixer;
    engine::GameTimeAudioDevice _silent;
    bool _haveMixer = false;
    Preferences _preferences;
    std::vector<_SDL_GameController*> _controllers;

    int _pixelWidth = 0, _pixelHeight = 0;
    bool _minimised = false;
    bool _hidden = false;
    bool _focused = true;
    bool _padPaused = false;
    bool _appPaused = false;
    bool _landscapeAllowed = false;
    std::optional<int64_t> _finger;  // the touch that is the pointer

    double _refreshPeriod = 1.0 / 60.0;
    bool _sleepPacing = false;
    bool _software = false;
    PixelBox _unpresented;  // drawn in the window's surface, not yet sent
    bool _pacingChecked = false;
    Clock::time_point _frameStart;
    Clock::time_point _nextFrameDue;
    bool _firstFrame = true;
    Clock::time_point _lastPresent;
    std::array<double, 30> _presentIntervals{};
    std::size_t _presentCount = 0;

    bool _trimmed = false;  // the heaps, once loading was over
    uint64_t _frameCount = 0;
    // A while after each change of screen, once the closed screen's art is let go, the heaps are
    // trimmed.
    static constexpr uint64_t kTrimAfterScreenFrames = 75;
    unsigned _screenChanges = 0;
    uint64_t _trimAtFrame = 0;
    uint64_t _presents = 0;                       // pictures drawn (the launch picture included)
    bool _ownFullscreen = false;                  // covering the screen by its size: no window manager to ask
    int _xConnection = -1;                        // the X server's socket, when the window is on X
    std::optional<std::uint32_t> _pressServerMs;  // of the last X press, till its SDL event

    bool _frameStatsOn = false;
    FrameStats _frameStats;
};

}  // namespace platform
