/*
 * Digs the X connection and a press's server time out of SDL's window-system structures, and
 * answers -1 or nothing when the window or the message is not X's.
 */
#include "platform/sdl/X11Input.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

int x11Connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

std::optional<std::uint32_t> x11PressTime(const SDL_SysWMmsg& message) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& e = message.msg.x11.event;
    if (e.type == KeyPress) return static_cast<std::uint32_t>(e.xkey.time);
    if (e.type == ButtonPress) return static_cast<std::uint32_t>(e.xbutton.time);
#else
    (void)message;
#endif
    return std::nullopt;
}

}  // namespace platform
