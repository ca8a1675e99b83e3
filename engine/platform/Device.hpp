#pragma once
#include "engine/core/Context.hpp"
#include <string>

namespace engine {

// Platform services the game may call: links, quitting, orientation, display metrics.
class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    virtual void openUrl(const std::string& url) = 0;
    // The landscape auto-rotation permissions (the movie player allows landscape while it plays).
    virtual void setLandscapeAllowed(bool left, bool right) = 0;
    virtual float dpi() const { return 96.0f; }
};

class Device {
public:
    static void setBackend(DeviceBackend* backend);
    // Headless (no backend): the link is logged.
    static void openUrl(const std::string& url);
    static void quit() { s().quit = true; }
    static bool quitRequested() { return s().quit; }
    static void resetQuit() { s().quit = false; }
    static void setAutorotateToLandscapeLeft(bool allowed);
    static void setAutorotateToLandscapeRight(bool allowed);
    static bool autorotateToLandscapeLeft() { return s().left; }
    static bool autorotateToLandscapeRight() { return s().right; }
    static float dpi();

private:
    struct State {
        bool quit = false;
        bool left = false;
        bool right = false;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace engine
