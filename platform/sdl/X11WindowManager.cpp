/*
 * Asks the X server, over a short connection of its own, whether the root window carries the
 * window manager's mark, calling Xlib through the copy already in the process. Whatever keeps it
 * from asking leaves the answer true; only a server it has reached can turn it to false.
 */
#include "platform/sdl/X11WindowManager.hpp"

#include <SDL.h>

#include <string_view>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#endif

namespace platform {

bool x11WindowManagerRunning() {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return true;
    // The Xlib SDL loaded for itself: the program does not link X.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already loaded, and that handle still
    // counts as a reference, which the dlclose below gives back.
    if (!x11) return true;
    const auto find = [x11](const char* name) { return dlsym(x11, name); };
    auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(find("XOpenDisplay"));
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(find("XInternAtom"));
    auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(find("XGetWindowProperty"));
    auto rootWindow = reinterpret_cast<decltype(&XDefaultRootWindow)>(find("XDefaultRootWindow"));
    auto freeData = reinterpret_cast<decltype(&XFree)>(find("XFree"));
    auto closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(find("XCloseDisplay"));
    bool running = true;
    if (openDisplay && internAtom && getProperty && rootWindow && freeData && closeDisplay) {
        if (Display* display = openDisplay(nullptr)) {
            // True means "only if it exists": when no client has ever used the name the atom is
            // None, and the answer stays false.
            const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
            running = false;
            if (check != None) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                // A missing property also returns Success, but with type None and count 0, hence
                // the test of both.
                if (getProperty(display, rootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                &count, &after, &data) == Success)
                    running = type == XA_WINDOW && count == 1;
                if (data) freeData(data);
            }
            closeDisplay(display);
        }
    }
    dlclose(x11);
    return running;
#else
    return true;
#endif
}

}  // namespace platform
