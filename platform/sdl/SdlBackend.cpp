#include "platform/sdl/SdlBackend.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "engine/app/Options.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteInfo.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/ShownScreen.hpp"
#include "platform/sdl/PhoneScreen.hpp"
#include "platform/sdl/SdlHandles.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/TrimHeaps.hpp"
#include "platform/sdl/X11Input.hpp"
#include "platform/sdl/X11WindowManager.hpp"

namespace platform {
namespace {
std::filesystem::path preferencesFile() {
    return engine::Storage::dataDir() / Preferences::kFileName;
}

// An OpenGL renderer on a rasteriser without a GPU (Mesa's llvmpipe and softpipe).
bool emulatesGpu(SDL_Renderer* renderer) {
    // The prefix test also accepts the OpenGL ES drivers, whose names begin the same way. Other
    // drivers are left alone, as the GL query below needs the context that an OpenGL renderer has
    // made.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    const std::string_view n(name);
    return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos ||
           n.find("Software Rasterizer") != n.npos;
}

// Whether the machine has a graphics device at all. Without one, OpenGL can only be emulated on
// the CPU; finding that out by making a context loads the rasteriser (about 50 MB of LLVM that
// stays mapped) and takes a good part of a second before the first frame.
bool haveGpuDevice() {
    // A variable that is set, not empty and not "0" asks for software GL, which counts as having
    // no device.
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && std::string_view(soft) != "0")
        return false;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop and the search moves
    // on to the next one.
    for (const char* folder : {"/dev/dri", "/dev"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("card") || name.starts_with("renderD") || name.starts_with("nvidia")) return true;
        }
    }
    return false;
}

// The centre decides, so a window hanging partly off the edge still counts. One 800 wide at x =
// -300 has its centre at 100 and is accepted, while one left on a display since unplugged is not.
bool onSomeDisplay(const SDL_Rect& r) {
    const SDL_Point centre{r.x + r.w / 2, r.y + r.h / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) return true;
    }
    return false;
}
}  // namespace

void SdlBackend::Closer::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}
void SdlBackend::Closer::operator()(SDL_Renderer* r) const {
    SDL_DestroyRenderer(r);
}

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    shutdown();
}

// Without a given size the window is 3:4 upright at 85 % of the usable height: 1040 usable pixels
// give 663x884. If that is too wide, the width leads instead: a usable area of 600x1000 first
// gives 637x850, then 540x720.
SDL_Rect SdlBackend::defaultWindowRect(int width, int height) const {
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 768, 1024};
        SDL_GetDisplayUsableBounds(0, &usable);
        height = std::max(256, usable.h * 85 / 100);
        width = height * 3 / 4;
        if (width > usable.w) {
            width = usable.w * 9 / 10;
            height = width * 4 / 3;
        }
    }
    return SDL_Rect{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), width,
                    height};
}

engine::Result<void> SdlBackend::init(const engine::Options& options) {
    // Pictures are decoded and resampled in buffers of megabytes: a fixed threshold keeps them
    // mapped on their own and given back when freed, where the default would move them into
    // the heap after the first such buffer and keep the heap at its highest for good.
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The loading threads (art, sound, network) would each get a heap of their own that stays
    // resident after its burst of work; two heaps serve them well enough.
    mallopt(M_ARENA_MAX, 2);
#endif
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint("SDL_APP_NAME", "Flying Wumpet");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return engine::fail(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
    IMG_Init(IMG_INIT_PNG);

    _preferences = Preferences::load(preferencesFile());
    SDL_Rect rect = defaultWindowRect(options.windowWidth, options.windowHeight);
    if (_preferences.window && onSomeDisplay({_preferences.window->x, _preferences.window->y,
                                              _preferences.window->width, _preferences.window->height})) {
        rect.x = _preferences.window->x;
        rect.y = _preferences.window->y;
        if (options.windowWidth == 0) {
            rect.w = _preferences.window->width;
            rect.h = _preferences.window->height;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_preferences.fullscreen && options.windowWidth == 0) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_DisplayMode desktop{};
    if (options.windowWidth == 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
        isPhoneScreen(desktop.w, desktop.h, machinePointerDevices())) {
        // A phone: the whole screen, upright; --window still opens a window of its size.
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        engine::Log::info("phone-shaped screen (" + std::to_string(desktop.w) + "x" +
                          std::to_string(desktop.h) + "): fullscreen in portrait");
    }
    SDL_Rect screen{};
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP &&
        !x11WindowManagerRunning() && SDL_GetDisplayBounds(0, &screen) == 0) {
        // No window manager to make the window fullscreen: it covers the screen by its own size,
        // as SDL's fullscreen window would, without waiting for an answer that never comes.
        flags &= ~static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
        rect = screen;
        _ownFullscreen = true;
    }
    _window.reset(SDL_CreateWindow("Flying Wumpet", rect.x, rect.y, rect.w, rect.h, flags));
    if (!_window)
        return engine::fail(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
    SDL_SetWindowMinimumSize(_window.get(), kMinimumWidth, kMinimumHeight);
    if (SurfacePtr icon{IMG_Load(engine::Templates::assetPath("Icons/icon_64", ".png").string().c_str())})
        SDL_SetWindowIcon(_window.get(), icon.get());

    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (chosen || haveGpuDevice()) {
        _sdlRenderer.reset(
            SDL_CreateRenderer(_window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!_sdlRenderer) {
            engine::Log::warning(std::string("no accelerated renderer (") + SDL_GetError() +
                                 "), drawing in software");
        } else if (!chosen && emulatesGpu(_sdlRenderer.get())) {
            // OpenGL emulated on the CPU costs about three times SDL's own 2D software renderer.
            engine::Log::info("OpenGL runs in software here; drawing with SDL's software renderer instead");
            _sdlRenderer.reset();
        }
    } else {
        engine::Log::info("no graphics device; drawing with SDL's software renderer");
    }
    if (!_sdlRenderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // straight to the window, not through GL
        _sdlRenderer.reset(SDL_CreateRenderer(_window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!_sdlRenderer) return engine::fail(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_sdlRenderer.get(), &info);
    // SDL's software renderer claims vsync but presents at once. It draws in the window's own
    // surface, which keeps its pixels: a frame redraws and sends the server only what changed.
    _software = std::string_view(info.name) == "software";
    _sleepPacing = (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0 || _software;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(_window.get(), &mode) == 0 && mode.refresh_rate > 0)
        _refreshPeriod = 1.0 / mode.refresh_rate;
    _renderer = std::make_unique<SdlRenderer>(_sdlRenderer.get());
    updateScreenSize();
    // The drawn scale is known now: the first picture's art is shrunk to it while the scene is built.
    const float artScale = engine::View::pixelsPerUnit() / engine::SpriteInfo::pixelsPerUnit();
    _renderer->textures().setScale(artScale);
    _decodedAhead.prepareAt(_renderer->textures().scale());
    rememberPlacement();
    engine::Log::info("window: " + std::to_string(_pixelWidth) + "x" + std::to_string(_pixelHeight) +
                      " pixels, " + info.name + " renderer, " +
                      (_sleepPacing ? "paced by sleeping" : "vsync"));

    const auto sound = _mixer.open();
    _haveMixer = sound.ok();
    if (!_haveMixer) engine::Log::warning(sound.error() + "; playing silently");
    audio()->setMuted(_preferences.muted);
    // The clips the scene asks for are decoded once its first picture is up.
    _mixer.holdLoading();

    _xConnection = x11Connection(_window.get());
    _frameStatsOn = options.frameStats;
    if (_frameStatsOn) {
        _frameStats.start();
        // X's own events carry the server's time of each press: how soon it reached the screen.
        if (_xConnection >= 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    _frameStart = _lastPresent = Clock::now();
    return {};
}

void SdlBackend::shutdown() {
    if (!_window) return;
    if (_frameStatsOn) {
        std::vector<std::string> lines = _frameStats.screens();
        lines.insert(lines.begin(), {_frameStats.summary(), _frameStats.figures()});
        for (const std::string& line : lines) {
            engine::Log::info(line);
            std::printf("%s\n", line.c_str());
        }
        std::fflush(stdout);
    }
    savePreferences();
    for (auto* c : _controllers)
        SDL_GameControllerClose(c);
    _controllers.clear();
    _mixer.close();
    _haveMixer = false;
    _renderer.reset();
    _sdlRenderer.reset();
    _window.reset();
    IMG_Quit();
    SDL_Quit();
}

void SdlBackend::expectArt(const std::vector<std::string>& resourcePaths) {
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (const std::string& path : resourcePaths)
        files.emplace_back(path, engine::Templates::assetPath(path, ".png"));
    _decodedAhead.start(std::move(files));
}

void SdlBackend::sceneBuilt(const engine::Scene& scene) {
    // As late as can be: the decoding had the whole start of SDL and the scene's build to run.
    auto ahead = _decodedAhead.take();
    _renderer->textures().adopt(std::move(ahead.prepared), std::move(ahead.decoded));
    _collector.collect(scene, _drawList);
    _renderer->hurryArt(_drawList);
    // The rest of the art after what the first picture draws, and not before the scene is
    // built: until then the processor is the start's and the first picture's.
    _renderer->prepareAllArt();
}

void SdlBackend::showBuilt(const engine::Scene& scene) {
    // A frame of its own in the figures: the one the player sees first.
    if (_frameStatsOn) _frameStats.frame();
    render(scene);
}

void SdlBackend::updateScreenSize() {
    int w = 0, h = 0;
    // A failed or empty answer keeps the last good size, so later code does not work with zero.
    if (SDL_GetRendererOutputSize(_sdlRenderer.get(), &w, &h) != 0 || w <= 0 || h <= 0) return;
    if (_pixelWidth != 0 && (w != _pixelWidth || h != _pixelHeight))
        engine::Log::info("window: now " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
    _pixelWidth = w;
    _pixelHeight = h;
    engine::View::setScreen(w, h);
}

// Mouse events come in window units, which differ from pixels on a high-DPI display. In a window
// 400 units wide with 800 pixels across, x = 100 becomes 200. The max avoids dividing by zero.
engine::Vec2 SdlBackend::windowToPixels(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window.get(), &ww, &wh);
    return {static_cast<float>(x) * static_cast<float>(_pixelWidth) / static_cast<float>(std::max(ww, 1)),
            static_cast<float>(y) * static_cast<float>(_pixelHeight) / static_cast<float>(std::max(wh, 1))};
}

void SdlBackend::rememberPlacement() {
    if (_ownFullscreen) return;
    const Uint32 flags = SDL_GetWindowFlags(_window.get());
    if (flags &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    Preferences::Placement p;
    SDL_GetWindowPosition(_window.get(), &p.x, &p.y);
    SDL_GetWindowSize(_window.get(), &p.width, &p.height);
    _preferences.window = p;
}

void SdlBackend::savePreferences() {
    // The title screen's sound button mutes the device too; keep whichever happened last.
    if (engine::AudioDevice* a = audio()) _preferences.muted = a->muted();
    if (auto saved = _preferences.save(preferencesFile()); !saved)
        engine::Log::error("preferences not saved: " + saved.error());
}

void SdlBackend::toggleFullscreen() {
    if (_ownFullscreen) {
        // Back to the window it was (or the default one), sized by hand as it went fullscreen.
        _ownFullscreen = false;
        SDL_Rect r = defaultWindowRect(0, 0);
        if (_preferences.window) {
            r = {_preferences.window->x, _preferences.window->y, _preferences.window->width,
                 _preferences.window->height};
        }
        SDL_SetWindowSize(_window.get(), r.w, r.h);
        SDL_SetWindowPosition(_window.get(), r.x, r.y);
        _preferences.fullscreen = false;
        updateScreenSize();
        return;
    }
    const bool full = (SDL_GetWindowFlags(_window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) rememberPlacement();
    SDL_Rect screen{};
    if (!full && !x11WindowManagerRunning() &&
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(_window.get())), &screen) == 0) {
        // As at the start: SDL's way back from fullscreen needs the missing manager too.
        _ownFullscreen = true;
        SDL_SetWindowPosition(_window.get(), screen.x, screen.y);
        SDL_SetWindowSize(_window.get(), screen.w, screen.h);
        _preferences.fullscreen = true;
        updateScreenSize();
        return;
    }
    SDL_SetWindowFullscreen(_window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    _preferences.fullscreen = !full;
    updateScreenSize();
}

void SdlBackend::toggleMute() {
    engine::AudioDevice* a = audio();
    a->setMuted(!a->muted());
    _preferences.muted = a->muted();
    // Written at once, so the choice does not depend on an orderly shutdown.
    savePreferences();
}

void SdlBackend::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            // The server may have lost what the window showed: all of it is drawn and sent.
            _renderer->forgetPicture();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            _renderer->forgetPicture();
            updateScreenSize();
            rememberPlacement();
            break;
        case SDL_WINDOWEVENT_MOVED:
            rememberPlacement();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimised = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            _hidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            _renderer->forgetPicture();
            _hidden = false;
            // Mapping the window rewrote its X size hints without the minimum: give it again.
            SDL_SetWindowMinimumSize(_window.get(), kMinimumWidth, kMinimumHeight);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            _renderer->forgetPicture();
            _minimised = false;
            _hidden = false;
            updateScreenSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _focused = true;
            break;
        default:
            break;
    }
}

void SdlBackend::handle(const SDL_Event& e, engine::InputFrame& frame) {
    switch (e.type) {
        case SDL_QUIT:
            frame.quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window);
            break;
        case SDL_KEYDOWN: {
            // Key repeat is dropped; otherwise holding M or F11 would keep flipping the setting.
            if (e.key.repeat) break;
            // M and F11 act here at once; the frame loop does the same for scripted ones.
            using engine::Key;
            const SDL_Keycode k = e.key.keysym.sym;
            // Enter has two meanings: the Alt combination is tested first and toggles fullscreen,
            // so it does not also reach the game as Return.
            const bool enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
            if (k == SDLK_SPACE)
                frame.key(Key::Space);
            else if (k == SDLK_UP)
                frame.key(Key::Up);
            else if (k == SDLK_ESCAPE)
                frame.key(Key::Escape);
            else if (k == SDLK_AC_BACK)
                frame.backPressed = true;
            else if (k == SDLK_m)
                toggleMute();
            else if (k == SDLK_p)
                frame.key(Key::P);
            else if (k == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
            else if (enter)
                frame.key(Key::Return);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // Only the left button counts, and the mouse is ignored while a finger is down, so
            // that two sources do not move one pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || _finger) break;
            frame.pointerPressed = frame.pointerHeld = true;
            frame.pointerSynthetic = false;
            frame.pointerPosition = windowToPixels(e.button.x, e.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || _finger) break;
            frame.pointerReleased = true;
            frame.pointerHeld = false;
            frame.pointerPosition = windowToPixels(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || _finger) break;
            frame.pointerPosition = windowToPixels(e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
            // The first finger owns the pointer until it lifts. Others are ignored, and their
            // motion and release are filtered out by the id.
            if (_finger) break;
            _finger = e.tfinger.fingerId;
            frame.pointerPressed = frame.pointerHeld = true;
            frame.pointerSynthetic = false;
            // Finger positions run from 0 to 1 across the window, so they scale straight to pixels
            // without windowToPixels(): 0.5 on a width of 1080 is 540.
            frame.pointerPosition = {e.tfinger.x * static_cast<float>(_pixelWidth),
                                     e.tfinger.y * static_cast<float>(_pixelHeight)};
            break;
        case SDL_FINGERMOTION:
            if (!_finger || *_finger != e.tfinger.fingerId) break;
            frame.pointerPosition = {e.tfinger.x * static_cast<float>(_pixelWidth),
                                     e.tfinger.y * static_cast<float>(_pixelHeight)};
            break;
        case SDL_FINGERUP:
            if (!_finger || *_finger != e.tfinger.fingerId) break;
            _finger.reset();
            frame.pointerReleased = true;
            frame.pointerHeld = false;
            frame.pointerPosition = {e.tfinger.x * static_cast<float>(_pixelWidth),
                                     e.tfinger.y * static_cast<float>(_pixelHeight)};
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while in the removal event it is an instance id.
            // That is why removal compares against the id of each open controller's joystick.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) _controllers.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(_controllers, [&](SDL_GameController* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                SDL_GameControllerClose(c);
                return true;
            });
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                frame.flap();
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                frame.backPressed = true;
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                _padPaused = !_padPaused;
            break;
        default:
            break;
    }
}

void SdlBackend::pollEvents(engine::InputFrame& frame) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        // One click a frame: after a slow frame, a second press waits for the next one.
        const bool press = (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT &&
                            e.button.which != SDL_TOUCH_MOUSEID) ||
                           (e.type == SDL_FINGERDOWN && !_finger);
        if (press && frame.pointerReleased) break;
        SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (_frameStatsOn) notePress(e);
        handle(e, frame);
        if (frame.quitRequested) return;
    }
    const bool paused = _minimised || _hidden || !_focused || _padPaused;
    if (paused != _appPaused) {
        _appPaused = paused;
        frame.applicationPause = paused;
    }
}

void SdlBackend::notePress(const SDL_Event& e) {
    if (e.type == SDL_SYSWMEVENT) {
        if (auto at = x11PressTime(*e.syswm.msg)) _pressServerMs = *at;
        return;
    }
    const bool press = (e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_MOUSEBUTTONDOWN;
    if (!press || !_pressServerMs) return;
    // The server stamps events in milliseconds of the same monotonic clock, cut to 32 bits.
    const auto now = Clock::now();
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const std::uint32_t age = static_cast<std::uint32_t>(nowMs.count()) - *_pressServerMs;
    _pressServerMs.reset();
    if (age > 10000) return;  // a server on another clock (or machine)
    const auto stamped = Clock::time_point(nowMs - std::chrono::milliseconds(age));
    _frameStats.pressed(stamped + std::chrono::microseconds(500));  // the middle of its millisecond
}

bool SdlBackend::pressQueued() {
    SDL_Event e[8];
    const int keys = SDL_PeepEvents(e, 8, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < keys; ++i)
        if (!e[i].key.repeat) return true;
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, SDL_CONTROLLERBUTTONDOWN, SDL_QUIT})
        if (SDL_PeepEvents(e, 1, SDL_PEEKEVENT, type, type) > 0) return true;
    return false;
}

bool SdlBackend::sleepUntilPress(Clock::time_point until) {
    if (_xConnection < 0) {
        std::this_thread::sleep_until(until);
        return false;
    }
    for (;;) {
        // Presenting may have read events into Xlib's queue, where the socket shows nothing.
        SDL_PumpEvents();
        if (pressQueued()) return true;
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero()) return false;
        pollfd connection{_xConnection, POLLIN, 0};
#ifdef __EMSCRIPTEN__
        // A page's C library has no ppoll (and a page no X connection to wait on).
        const int ready = poll(&connection, 1,
                               static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
#else
        const auto whole = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait{
            static_cast<time_t>(whole.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - whole).count())};
        const int ready = ppoll(&connection, 1, &wait, nullptr);
#endif
        if (ready == 0) return false;
        if (ready < 0 && errno != EINTR) {
            std::this_thread::sleep_until(until);
            return false;
        }
    }
}

float SdlBackend::frameDelta() {
    const auto now = Clock::now();
    // The first frame has no earlier one to measure from, so it counts as a sixtieth of a second.
    const double dt = _firstFrame ? 1.0 / 60.0 : std::chrono::duration<double>(now - _frameStart).count();
    _firstFrame = false;
    _frameStart = now;
    if (_frameStatsOn) _frameStats.frame();
    return static_cast<float>(dt);
}

// Checks once whether vsync really holds frames back. The first present only sets the starting
// time, so filling N intervals takes N + 1 presents; after that the verdict stands and further
// calls return at once.
void SdlBackend::notePresent(Clock::time_point now) {
    if (_pacingChecked || _sleepPacing) return;
    if (_presentCount > 0)
        _presentIntervals[(_presentCount - 1) % _presentIntervals.size()] =
            std::chrono::duration<double>(now - _lastPresent).count();
    _lastPresent = now;
    if (++_presentCount <= _presentIntervals.size()) return;
    _pacingChecked = true;
    auto sorted = _presentIntervals;
    std::sort(sorted.begin(), sorted.end());
    // The median is not swayed by a few slow frames. At 60 Hz the period is 16.7 ms and the limit
    // about 11.7 ms, so a median of 2 ms switches to sleeping, while 16 ms leaves vsync in charge.
    if (sorted[sorted.size() / 2] < 0.7 * _refreshPeriod) {
        _sleepPacing = true;
        engine::Log::info("vsync does not pace frames here; sleeping between frames instead");
    }
}

void SdlBackend::render(const engine::Scene& scene) {
    if (_minimised || _hidden || _pixelWidth <= 0) return;
    const auto begin = Clock::now();
    _collector.collect(scene, _drawList);
    if (_software) {
        std::array<SDL_Rect, 16> rects;
        std::size_t n = 0;
        if (!_unpresented.empty()) rects[n++] = _unpresented.rect();
        _unpresented = {};
        for (const SDL_Rect& r : _renderer->drawChanges(_drawList))
            if (n < rects.size()) rects[n++] = r;
        SDL_RenderFlush(_sdlRenderer.get());
        // Nothing changed: the window already shows this picture, and the server is spared
        // the round trip (and libX11 its allocations) of sending nothing.
        if (n > 0) SDL_UpdateWindowSurfaceRects(_window.get(), rects.data(), static_cast<int>(n));
    } else {
        _renderer->draw(_drawList);
        SDL_RenderPresent(_sdlRenderer.get());
    }
    const auto end = Clock::now();
    if (_frameStatsOn) _frameStats.drawn(end - begin);
    notePresent(end);
    if (_presents == 0) {
        _mixer.startLoading();
        // Gamepads (their devices scanned, their library loaded) once the first picture is up:
        // those already plugged in arrive as added devices with the next events.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            engine::Log::info(std::string("no gamepads: ") + SDL_GetError());
    } else {
        // The first frames may have waited on a clip (the music they start) or on art; from
        // now on the loaders yield to the frames, and art a screen holds is made beside them.
        if (_presents == 1) {
            _mixer.background();
            _renderer->textures().background();
            _renderer->textures().shareCores();
        }
        // The frame is up: what the scene holds but has not shown yet is made in the time left
        // (from the first frame on, which builds the title under the launch picture).
        _renderer->makeAhead(scene, kMakeAheadBudget);
    }
    ++_presents;
    if (!_trimmed && _frameCount % 30 == 0 && _renderer->textures().settled() && _mixer.allDecoded()) {
        // Loading is over: what its buffers left free in the heaps goes back to the system.
        trimHeaps();
        _trimmed = true;
    }
    ++_frameCount;
    if (const unsigned changes = engine::ShownScreen::changes(); changes != _screenChanges) {
        _screenChanges = changes;
        _trimAtFrame = _frameCount + kTrimAfterScreenFrames;
    } else if (_trimmed && _frameCount == _trimAtFrame) {
        // The screen that closed has been freed by now (its objects, and its art beyond the
        // texture budget): the heaps give its pages back rather than keep them for good.
        trimHeaps();
    }
}

void SdlBackend::coverScene() {
    if (!_renderer) return;
    _renderer->textures().releaseAll();
    trimHeaps();
}

bool SdlBackend::uncoverScene(std::chrono::steady_clock::duration budget) {
    if (!_renderer) return true;
    // A frame that makes textures draws nothing: the whole picture comes with the next one.
    if (_renderer->textures().restoring()) {
        _renderer->textures().restore(budget);
        return false;
    }
    // The window shows what covered it.
    _renderer->forgetPicture();
    return true;
}

engine::Result<void> SdlBackend::screenshot(const engine::Scene& scene, const std::string& file) {
    _collector.collect(scene, _drawList);
    if (_software) {
        // The picture the window shows, changed as a frame changes it; it goes out with the next.
        for (const SDL_Rect& r : _renderer->drawChanges(_drawList))
            _unpresented.add(PixelBox::of(r));
    } else {
        _renderer->draw(_drawList);
    }
    return SdlRenderer::savePng(_sdlRenderer.get(), _pixelWidth, _pixelHeight, file);
}

void SdlBackend::waitForNextFrame() {
    if (_minimised || _hidden) {
        // Nothing is drawn: wake for the window coming back, or a few times a second for the game.
        SDL_WaitEventTimeout(nullptr, 100);
        return;
    }
    if (!_sleepPacing) return;  // presenting waited for the display
    // A fixed schedule, so sleeping's overshoot does not add up.
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_refreshPeriod));
    const auto now = Clock::now();
    _nextFrameDue += period;
    if (_nextFrameDue < now) {
        _nextFrameDue = now;  // behind: go on at once, and do not rush to catch up
        return;
    }
    // A press starts the next frame at once and the schedule goes on from it: the press is on
    // screen a frame's work later, not up to a whole period later.
    if (sleepUntilPress(_nextFrameDue)) _nextFrameDue = Clock::now();
}

// The result is not null, as both devices are members; toggleMute() relies on that.
engine::AudioDevice* SdlBackend::audio() {
    if (_haveMixer) return &_mixer;
    return &_silent;
}

void SdlBackend::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        engine::Log::warning("cannot open link " + url + ": " + SDL_GetError());
}

void SdlBackend::setLandscapeAllowed(bool left, bool right) {
    _landscapeAllowed = left || right;
}

// Before the window exists this asks about display 0, and a failed index, which is negative, also
// becomes 0. If SDL has no usable figure, 96 is assumed.
float SdlBackend::dpi() const {
    const int display = _window ? SDL_GetWindowDisplayIndex(_window.get()) : 0;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(std::max(display, 0), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    return 96.0f;
}

}  // namespace platform
