/*
 * Turns an upright window to landscape for a landscape movie and back, with _saved holding the
 * earlier rectangle and also marking the window as turned.
 */
#include "platform/video/WindowOrientation.hpp"

#include <algorithm>

#include "engine/video/ScreenOrientation.hpp"

namespace platform {

void WindowOrientation::follow(SDL_Window* window, bool landscapeMovie) {
    if (!window) return;
    const bool allowed = engine::ScreenOrientation::landscapeAllowed();
    // Once turned, the window ignores landscapeMovie: it goes back when landscape is no longer
    // allowed or restore() is called, not when the movie ends.
    if (_saved) {
        if (!allowed) restore(window);
        return;
    }
    if (!allowed || !landscapeMovie) return;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_Rect r;
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
    if (r.w >= r.h) return;  // already landscape
    int w = r.h, h = r.w;
    SDL_Rect usable{0, 0, w, h};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (w > usable.w || h > usable.h)) {
        // One factor for both sides keeps the shape: 2000x1000 in a usable 1000x800 becomes
        // 1000x500.
        const double s = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
        w = static_cast<int>(w * s);
        h = static_cast<int>(h * s);
    }
    // Keeps the window's centre, then moves it inside the usable area.
    int x = r.x + r.w / 2 - w / 2, y = r.y + r.h / 2 - h / 2;
    if (usable.w > 0 && usable.h > 0) {
        x = std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.w - w));
        y = std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.h - h));
    }
    _saved = r;
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, x, y);
}

void WindowOrientation::restore(SDL_Window* window) {
    if (!_saved || !window) return;
    const SDL_Rect r = *_saved;
    // Cleared so that a second call does nothing.
    _saved.reset();
    SDL_SetWindowSize(window, r.w, r.h);
    SDL_SetWindowPosition(window, r.x, r.y);
}

}  // namespace platform
