#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Backend.hpp"
#include "engine/app/Options.hpp"
#include "engine/input/InputScript.hpp"

namespace engine {

class Scene;

// What the game plugs into the frame loop. The engine calls nothing else of the game.
struct GameHooks {
    // Once the settings are read, before any scene is built (the game's or --scene's).
    std::function<void()> start;
    std::function<void(Scene&)> buildScene;
    // Reads the scene and adds its presses to this frame's input (--autopilot).
    std::function<void(Scene&, InputFrame&)> autopilot;
    // "TIME message HANDLER TEXT" lines of the input script.
    std::function<void(const std::string& handler, const std::string& text)> message;
};

// Runs the program: settings, data folder, log, then frames until the time or frame limit,
// a quit, or the window closing. Returns the process exit code.
class Application {
public:
    Application(Options options, std::unique_ptr<Backend> backend, GameHooks hooks);
    ~Application();
    // start(), then step() until it answers false, then finish(): for hosts with a blocking loop.
    int run();

    // For hosts that own the loop (a browser's animation callback): start() once; step() runs one
    // frame and answers whether another is wanted; finish() writes the exit outputs, tears down and
    // gives the exit code. A start() that fails answers false and leaves the code for finish().
    bool start();
    bool step();
    int finish();

    // The folder holding assets/, config/ and bucket/: $FLYING_WUMPET_HOME, beside or above the
    // executable, its installed share folder, or the source tree it was built from.
    static std::filesystem::path findDataRoot();

private:
    struct Running;
    bool limitReached(long long frame, double time) const;
    Options _options;
    std::unique_ptr<Backend> _backend;
    GameHooks _hooks;
    std::unique_ptr<Running> _running;
    int _exitCode = 0;
    bool _started = false;
    bool _finished = false;
    bool _backendUp = false;
};

}  // namespace engine
