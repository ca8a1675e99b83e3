#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Backend.hpp"
#include "engine/app/Options.hpp"
#include "engine/core/Context.hpp"
#include "engine/core/Identity.hpp"
#include "engine/input/InputScript.hpp"

namespace engine {

class Scene;

// What the game plugs into the frame loop. The engine calls nothing else of the game.
struct GameHooks {
    // The program's names and layers, in the context before anything else runs.
    Identity identity;
    // Component types the templates may name, registered in the program's context at start.
    std::function<void()> registerComponents;
    // Once the settings are read, before any scene is built (the game's or --scene's).
    std::function<void()> start;
    std::function<void(Scene&)> buildScene;
    // The template of what the scene buildScene makes shows first (a launch overlay, built and
    // laid out in awake, before any start() runs). A window decodes its art while it opens and
    // puts the scene as built on screen before its first frame.
    std::string launchTemplate;
    // Reads the scene and adds its presses to this frame's input (--autopilot).
    std::function<void(Scene&, InputFrame&)> autopilot;
    // "TIME message HANDLER TEXT" lines of the input script.
    std::function<void(const std::string& handler, const std::string& text)> message;
    // After the scene is gone and before the network and the log close: what the game installed.
    std::function<void()> shutdown;
};

// Runs the program: settings, data folder, log, then frames until the time or frame limit,
// a quit, or the window closing. Returns the process exit code.
//
// It owns the program's context: every subsystem's state lives there from construction to
// destruction, and finish() tears the program down in a fixed order (the scene, the game's
// services, the network thread, the platform, then the log).
class Application {
public:
    using BackendFactory = std::function<std::unique_ptr<Backend>(const Options&)>;
    // The backend is made inside the application's context.
    Application(Options options, const BackendFactory& makeBackend, GameHooks hooks);
    ~Application();
    // start(), then step() until it answers false, then finish(): for hosts with a blocking loop.
    int run();

    // For hosts that own the loop (a browser's animation callback): start() once; step() runs one
    // frame and answers whether another is wanted; finish() writes the exit outputs, tears down and
    // gives the exit code. A start() that fails answers false and leaves the code for finish().
    bool start();
    bool step();
    int finish();
    // The running scene between start() and finish(), else null (a host's own queries).
    Scene* scene();

    // The folder holding assets/, config/ and bucket/: the identity's home variable, beside or above the
    // executable, its installed share folder, or the source tree it was built from.
    static std::filesystem::path findDataRoot();

private:
    struct Running;
    bool limitReached(long long frame, double time) const;
    Context _context;  // first: made before everything below, gone after it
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
