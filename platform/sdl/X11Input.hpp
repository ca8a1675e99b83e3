#pragma once
#include <cstdint>
#include <optional>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform {

// What the frame loop takes from X itself when the window is on X: the connection, to wait on
// between frames for input, and the server's time of a press (when it happened, for the frame
// figures). Elsewhere the first answers -1 and the second nothing.
int x11Connection(SDL_Window* window);
// The server's time in milliseconds of a key or button press; nothing for any other event.
std::optional<std::uint32_t> x11PressTime(const SDL_SysWMmsg& message);

}  // namespace platform
