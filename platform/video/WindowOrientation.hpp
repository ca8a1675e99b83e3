#pragma once
#include <SDL.h>
#include <optional>

namespace platform {

// The desktop's take on screen rotation: while a landscape movie plays and the orientation
// setting allows landscape, a portrait window turns landscape (its sides swapped, centred
// where it was, inside the display); once landscape is no longer allowed it turns back to the
// size and place it had. Fullscreen, maximised and minimised windows are left alone.
class WindowOrientation {
public:
    void follow(SDL_Window* window, bool landscapeMovie);
    // Puts a turned window back at once (program end).
    void restore(SDL_Window* window);
    bool turned() const { return _saved.has_value(); }

private:
    std::optional<SDL_Rect> _saved;
};

}  // namespace platform
