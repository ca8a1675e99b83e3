#include "platform/video/MovieFrontEnd.hpp"

#include <SDL_image.h>
#include <chrono>

#include "engine/audio/AudioDevice.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/View.hpp"
#include "platform/sdl/PngFile.hpp"

namespace platform {
namespace {
// A steady clock has an arbitrary zero, so the value serves only to pace animation; clock
// corrections cannot make it jump.
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

engine::Result<void> savePng(SDL_Surface* surface, const std::string& file) {
    if (auto written = writePngFile(surface, file); !written)
        return engine::fail("cannot write the screenshot: " + written.error());
    return {};
}
}  // namespace

std::unique_ptr<engine::Backend> MovieFrontEnd::wrap(std::unique_ptr<engine::Backend> inner, bool headless) {
    FfmpegMoviePlayer* player = FfmpegMoviePlayer::install(headless);
    return std::make_unique<MovieFrontEnd>(std::move(inner), player, headless);
}

MovieFrontEnd::MovieFrontEnd(std::unique_ptr<engine::Backend> inner, FfmpegMoviePlayer* player, bool headless)
    : _inner(std::move(inner)), _player(player), _headless(headless) {}

MovieFrontEnd::~MovieFrontEnd() {
    // The watch holds a raw pointer to this object, so it must not outlive it. shutdown() clears
    // _watching, which keeps the removal from running twice.
    if (_watching) SDL_DelEventWatch(&MovieFrontEnd::watchKeys, this);
}

engine::Result<void> MovieFrontEnd::init(const engine::Options& options) {
    if (auto up = _inner->init(options); !up || _headless) return up;
    _windowBackend = dynamic_cast<SdlBackend*>(_inner.get());
    // The window backend keeps its window to itself; it is the only one, so find it by id.
    for (Uint32 id = 1; id < 64 && !_renderer; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (SDL_Renderer* r = SDL_GetRenderer(w)) {
                _window = w;
                _renderer = r;
            }
    SDL_AddEventWatch(&MovieFrontEnd::watchKeys, this);
    _watching = true;
    return {};
}

// SDL runs this as an event is queued, and ignores the result, so the event still reaches the
// wrapped backend. The flags stay set until render() takes them; two presses within one frame
// count as one.
int MovieFrontEnd::watchKeys(void* self, SDL_Event* event) {
    auto* f = static_cast<MovieFrontEnd*>(self);
    if (event->type == SDL_KEYDOWN && f->_player->isShowing()) {
        if (event->key.keysym.sym == SDLK_LEFT) f->_seekBackward = true;
        if (event->key.keysym.sym == SDLK_RIGHT) f->_seekForward = true;
    }
    return 1;
}

void MovieFrontEnd::pollEvents(engine::InputFrame& frame) {
    _inner->pollEvents(frame);
    // Handled before the isShowing() test, so the player hears of a pause even with no movie on
    // screen.
    if (frame.applicationPause) {
        _applicationPaused = *frame.applicationPause;
        _player->setApplicationPaused(_applicationPaused);
        _gameSoundResumed = !_applicationPaused;
    }
    if (!_player->isShowing()) return;
    // The movie has the screen: its viewer's presses, releases and keys are not the game's.
    // (The held state stays: scripted input keeps it in the same frame.)
    if (frame.pointerPressed && !frame.pointerSynthetic) {
        _taken.pressed = true;
        _windowHeld = true;
    }
    if (frame.pointerReleased) {
        _taken.released = true;
        _windowHeld = false;
    }
    // _taken is emptied every movie frame, so _windowHeld carries a drag from one frame to the
    // next. A press and release in the same poll give pressed and released both true, with held
    // false.
    _taken.held = _windowHeld;
    _taken.position = frame.pointerPosition;
    // Accumulated with |=, so a press survives if several polls come before one render.
    _taken.back |= frame.backPressed;
    _taken.togglePause |= frame.flapPressed;
    frame.pointerPressed = frame.pointerReleased = frame.pointerSynthetic = false;
    frame.backPressed = frame.flapPressed = false;
}

float MovieFrontEnd::frameDelta() {
    _dt = _inner->frameDelta();
    return _dt;
}

// Starts from the view's size and lets the renderer's size in pixels replace it when there is a
// window.
void MovieFrontEnd::outputSize(int& width, int& height) const {
    width = engine::View::screenWidth();
    height = engine::View::screenHeight();
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &width, &height);
}

bool MovieFrontEnd::landscapeMovie() const {
    const engine::Movie* m = _player->movie();
    return m && m->width() > m->height();
}

void MovieFrontEnd::render(const engine::Scene& scene) {
    if (_player->isShowing()) {
        // Scripted input arrives after the window's, straight into the frame's input.
        const engine::InputFrame& script = engine::Input::frame();
        MovieInput in = _taken;
        in.pressed |= script.pointerPressed && !script.pointerSynthetic;
        in.released |= script.pointerReleased;
        if (script.pointerPressed || script.pointerHeld || script.pointerReleased) {
            in.held = script.pointerHeld;
            in.position = script.pointerPosition;
        }
        in.back |= script.backPressed;
        in.togglePause |= script.flapPressed;
        in.seekBackward = _seekBackward;
        in.seekForward = _seekForward;
        _taken = MovieInput{};
        _seekBackward = _seekForward = false;
        int width = 0, height = 0;
        outputSize(width, height);
        _player->update(_dt, in, width, height);
        // The program coming back from the background resumes every sound; the movie's own
        // stay the only ones while it plays.
        if (_gameSoundResumed && _player->isShowing()) engine::Audio::device().setPaused(true);
    }
    _gameSoundResumed = false;
#if defined(__ANDROID__)
    // A phone turns to landscape for a landscape movie. A desktop window stays as the player
    // made it: the movie is fitted into it, letterboxed (or fills the screen when fullscreen).
    if (_window) _orientation.follow(_window, _player->isShowing() && landscapeMovie());
#endif
    if (!_player->isShowing()) {
        _painter.reset();  // the movie's picture, sprites and font go with it
        if (_sceneCovered && !_windowBackend->uncoverScene(kUncoverBudget)) return;
        _sceneCovered = false;
        _inner->render(scene);
        return;
    }
    if (!_sceneCovered && _windowBackend) {
        // The movie covers the scene whole: its textures need not wait beneath it.
        _windowBackend->coverScene();
        _sceneCovered = true;
    }
    if (!_renderer || (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) return;
    if (!_painter) _painter = std::make_unique<MoviePainter>(_renderer);
    int width = 0, height = 0;
    outputSize(width, height);
    _painter->draw(*_player, width, height, wallSeconds());
    SDL_RenderPresent(_renderer);
}

engine::Result<void> MovieFrontEnd::screenshot(const engine::Scene& scene, const std::string& file) {
    if (!_player->isShowing()) return _inner->screenshot(scene, file);
    int width = 0, height = 0;
    outputSize(width, height);
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!surface) return engine::fail(std::string("cannot make the screenshot: ") + SDL_GetError());
    if (_renderer) {
        if (!_painter) _painter = std::make_unique<MoviePainter>(_renderer);
        _painter->draw(*_player, width, height, wallSeconds());
        if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                 surface->pitch) != 0)
            return engine::fail(std::string("cannot read the window: ") + SDL_GetError());
        return savePng(surface.get(), file);
    }
    RendererPtr software{SDL_CreateSoftwareRenderer(surface.get())};
    if (!software) return engine::fail(std::string("cannot draw the screenshot: ") + SDL_GetError());
    {
        MoviePainter painter(software.get(), surface->format->format);
        painter.draw(*_player, width, height, wallSeconds());
        SDL_RenderPresent(software.get());
    }
    return savePng(surface.get(), file);
}

void MovieFrontEnd::shutdown() {
    _player->shutdown();
    // Must come before the inner shutdown, while the window still exists.
    if (_window && _orientation.turned()) {
        _orientation.restore(_window);
        // The window backend keeps the window's size for the next start: let it see this one.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        engine::InputFrame ignored;
        int w = 0, h = 0;
        // A resize can take effect late, so events are pumped until the window is no longer wider
        // than high, for about 250 ms at most.
        do {
            SDL_Delay(5);
            _inner->pollEvents(ignored);
            SDL_GetWindowSize(_window, &w, &h);
        } while (w > h && std::chrono::steady_clock::now() < until);
        _inner->pollEvents(ignored);
    }
    if (_watching) SDL_DelEventWatch(&MovieFrontEnd::watchKeys, this);
    _watching = false;
    _painter.reset();  // its textures before the renderer they belong to
    _inner->shutdown();
    // Forgotten with the backend's window; init() searches only while _renderer is null, so a
    // restart finds the new one.
    _window = nullptr;
    _renderer = nullptr;
}

}  // namespace platform
