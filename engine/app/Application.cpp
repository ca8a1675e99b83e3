/*
 * Runs a program from its options to its exit code: sets up the services and the backend, steps
 * the scene frame by frame, then writes the requested outputs and shuts down. run() drives the
 * whole path, but start(), step() and finish() can also be called one by one, in that order. They
 * share _exitCode: a non-zero value set by start() makes step() refuse to run and finish() skip
 * the screenshot and the dump. The scene and the loop's state live in Running, made late in
 * start() and destroyed in finish().
 */
#include "engine/app/Application.hpp"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/app/SceneDump.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Identity.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/net/Connectivity.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/PictureWorker.hpp"
#include "engine/platform/Device.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"

#ifndef FW_SOURCE_DIR
#define FW_SOURCE_DIR ""
#endif

namespace engine {
namespace {
// The error_code overloads turn an unreadable path into a plain no instead of an exception.
bool isDataRoot(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p / "assets", ec) && std::filesystem::is_regular_file(p / "config/settings.json", ec);
}
std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}
// One line on standard error, named after the program.
void printError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", Identity::current().programName.c_str(), message.c_str());
}
}  // namespace

namespace {
// Tries the environment variable, then each folder from the executable's up to the root, then the
// source folder. For a program in /opt/x/bin it looks at /opt/x/bin, its share folder, /opt/x,
// that one's share folder, and so on. The working directory at the end is returned unchecked;
// start() then reports settings that do not load from it.
std::filesystem::path searchDataRoot() {
    const Identity& id = Identity::current();
    if (!id.homeVariable.empty())
        if (const char* env = std::getenv(id.homeVariable.c_str()); env && *env && isDataRoot(env)) return env;
    const auto exeDir = executableDir();
    const auto share = std::filesystem::path("share") / id.dataFolderName;
    for (auto p = exeDir; !p.empty(); p = p.parent_path()) {
        if (isDataRoot(p)) return p;
        if (isDataRoot(p / share)) return p / share;
        // The parent of the root is the root itself, so without this the loop would not end.
        if (p == p.root_path()) break;
    }
    if (isDataRoot(FW_SOURCE_DIR)) return FW_SOURCE_DIR;
    return std::filesystem::current_path();
}
// Found once: every address on the embedded bucket asks for it, a screen's tiles by the dozen.
struct DataRootState {
    std::optional<std::filesystem::path> root;
};
}  // namespace

// The answer is fixed at the first call, so the Identity that names the variable and the share
// folder must be set before it.
std::filesystem::path Application::findDataRoot() {
    auto& found = Context::current().get<DataRootState>().root;
    if (!found) found = searchDataRoot();
    return *found;
}

// What lives from start() to finish(): the scene and the loop's own state.
struct Application::Running {
    Scene scene;
    InputFrame input;
    std::optional<InputScript> script;
    InputScript::Hooks scriptHooks;
    long long frame = 0;
    unsigned viewChanges = View::changes();
};

Application::Application(Options options, const BackendFactory& makeBackend, GameHooks hooks)
    : _options(std::move(options)), _hooks(std::move(hooks)) {
    // The log's state is the context's first, so it outlives everything that may still write.
    Log::toStdout(false);
    // Set before the backend is made, so the factory can already read it.
    Identity::current() = _hooks.identity;
    _backend = makeBackend(_options);
}

// Covers a caller that drives start() and step() itself and leaves without finish().
Application::~Application() {
    if (_started && !_finished) finish();
}

// A frame limit takes precedence over a time limit. The small margin absorbs rounding: ten steps
// of 0.1 add up to just under 1.0 and still reach a limit of one second.
bool Application::limitReached(long long frame, double time) const {
    if (_options.frames) return frame >= *_options.frames;
    if (_options.seconds) return time + 1e-9 >= *_options.seconds;
    return false;
}

// finish() runs after a failed start() too, as it releases what was set up and returns the exit
// code.
int Application::run() {
    if (start())
        while (step()) {
        }
    return finish();
}

// Exit code 2 stands for settings, an input script or a log file that cannot be used; 1 for a
// backend or scene that fails to come up.
bool Application::start() {
    _started = true;
    const auto root = findDataRoot();
    Templates::setAssetRoot(root / "assets");
    if (_hooks.registerComponents) _hooks.registerComponents();

    std::optional<std::filesystem::path> overrides;
    if (_options.config) overrides = *_options.config;
    if (auto loaded = Settings::load(root / "config/settings.json", overrides); !loaded) {
        printError(loaded.error());
        _exitCode = 2;
        return false;
    }
    // Loaded before the window opens, so a bad script ends the run early. It waits in this local
    // until Running exists.
    std::optional<InputScript> script;
    if (_options.input) {
        auto loaded = InputScript::load(*_options.input);
        if (!loaded) {
            printError(loaded.error());
            _exitCode = 2;
            return false;
        }
        script = std::move(loaded).take();
    }

    Storage::setDataDir(_options.dataDir ? std::filesystem::path(*_options.dataDir) : Storage::defaultDataDir());
    Storage::ensureDir(Storage::dataDir());
    if (_options.log) {
        if (!Log::toFile(*_options.log)) {
            printError("cannot write the log file " + *_options.log);
            _exitCode = 2;
            return false;
        }
    }
    // The constructor turned standard output off; a headless run without a log file turns it back
    // on.
    if (_options.headless && !_options.log) Log::toStdout(true);
    // A window's frames never wait for a decoder; a headless run waits so it replays exactly.
    PictureWorker::setWaitEachFrame(_options.headless);
    if (_options.seed) Random::seed(*_options.seed);

    const bool launchPicture = !_options.scene && !_hooks.launchTemplate.empty();
    // The first picture's art is decoded while the window opens: the launch overlay's, or
    // that of the screen run alone.
    if (launchPicture)
        _backend->expectArt(Templates::spritesIn(_hooks.launchTemplate));
    else if (_options.scene)
        _backend->expectArt(Templates::spritesIn(*_options.scene));
    if (auto up = _backend->init(_options); !up) {
        printError(up.error());
        _exitCode = 1;
        return false;
    }
    // Tells finish() that there is a backend to shut down; after a failed init it stays false.
    _backendUp = true;
    if (auto* audio = _backend->audio()) Audio::setDevice(audio);
    Device::setBackend(_backend->device());
    Device::resetQuit();
    Time::reset();
    if (_hooks.start) _hooks.start();

    // From here scene() returns the scene, so the hook that builds it may already ask for it.
    _running = std::make_unique<Running>();
    Running& r = *_running;
    r.script = std::move(script);
    if (_options.scene) {
        if (auto built = Templates::tryInstantiate(r.scene, *_options.scene); !built) {
            printError(built.error());
            _exitCode = 1;
            return false;
        }
    } else if (_hooks.buildScene) {
        _hooks.buildScene(r.scene);
    }
    _backend->sceneBuilt(r.scene);
    if (launchPicture) _backend->showBuilt(r.scene);
    // The first frame sees the connectivity check's first answer (when the resolver is quick).
    Connectivity::awaitFirstAnswer();
    // The lambda keeps a reference to the scene, which stays valid because both live in the same
    // heap-allocated Running.
    r.scriptHooks = InputScript::Hooks{
        [&scene = r.scene](const std::string& path) -> std::optional<Vec2> {
            GameObject* o = scene.findByPathSuffix(path);
            if (!o) return std::nullopt;
            return View::worldToScreen(o->position().xy());
        },
        _hooks.message};
    return true;
}

Scene* Application::scene() {
    return _running ? &_running->scene : nullptr;
}

// Runs one frame, or returns false when the loop should end. Input is gathered in full before the
// scene sees it.
bool Application::step() {
    if (!_running || _exitCode != 0) return false;
    Running& r = *_running;
    // Checked before the frame starts, so a limit of 3 runs frames 0, 1 and 2, and a limit of 0
    // runs none.
    if (limitReached(r.frame, Time::time()) || Device::quitRequested()) return false;
    Time::beginFrame(_backend->frameDelta());
    r.scene.beginFrame();
    r.input.beginFrame();
    _backend->pollEvents(r.input);
    if (r.input.quitRequested) return false;
    // The script and the autopilot add to the polled events before Input::set publishes them, so
    // the keys below and the scene see one combined input.
    if (r.script) r.script->feed(r.input, Time::time(), r.scriptHooks);
    if (_options.autopilot && _hooks.autopilot) _hooks.autopilot(r.scene, r.input);
    if (r.input.keyPressed(Key::M)) _backend->toggleMute();
    if (r.input.keyPressed(Key::F11)) _backend->toggleFullscreen();
    // The count was first taken when Running was made, so only later changes count; several within
    // one frame give a single call.
    if (View::changes() != r.viewChanges) {
        r.viewChanges = View::changes();
        r.scene.screenResized();
    }
    Input::set(r.input);
    Audio::device().update(Time::time());
    // The optional tells "nothing to report" from a reported false, which must be passed on to
    // resume.
    if (r.input.applicationPause) {
        Audio::device().setPaused(*r.input.applicationPause);
        r.scene.applicationPause(*r.input.applicationPause);
    }
    // Finished downloads reach their requests before the routines that wait on them run.
    Http::poll();
    r.scene.step();
    _backend->render(r.scene);
    // Once the first frame is up, the templates of the screens to come are read ahead.
    if (r.frame == 0) Templates::preloadAll();
    _backend->waitForNextFrame();
    ++r.frame;
    return true;
}

// A second call returns the stored code without repeating any work, which lets the destructor and
// the caller both rely on it.
int Application::finish() {
    if (_finished) return _exitCode;
    _finished = true;
    // Outputs need the live scene and backend, so they come before any teardown. A failed
    // screenshot sets the exit code but does not stop the dump.
    if (_running && _exitCode == 0) {
        Scene& scene = _running->scene;
        if (_options.screenshot) {
            if (auto shot = _backend->screenshot(scene, *_options.screenshot); !shot) {
                printError(shot.error());
                _exitCode = 1;
            }
        }
        if (_options.dumpScene) {
            const std::string text = dumpScene(scene).dump();
            if (*_options.dumpScene == "-") {
                std::fwrite(text.data(), 1, text.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            } else if (auto written = Storage::writeOutputFile(*_options.dumpScene, text + "\n"); !written) {
                printError(written.error());
                _exitCode = 1;
            }
        }
    }
    // The scene goes while the devices and the backend are still up, so whatever its destruction
    // calls can still reach them.
    _running.reset();
    if (_hooks.shutdown) _hooks.shutdown();
    Http::shutdown();
    Connectivity::stop();
    if (_backendUp) {
        // Both pointers came from the backend, so they are cleared before it shuts down.
        Device::setBackend(nullptr);
        Audio::setDevice(nullptr);
        _backend->shutdown();
    }
    // Closed last, so messages from the shutdown steps above still reach the file.
    Log::closeFile();
    return _exitCode;
}

}  // namespace engine
