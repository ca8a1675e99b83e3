#pragma once

namespace platform {

// Whether a window manager runs on the X screen SDL is on (it names itself on the root window,
// as every current one does). Without one, nobody answers a fullscreen request and SDL waits a
// tenth of a second for the answer before the first picture; the window is sized to the screen
// instead. Anywhere but X (or when it cannot tell) it answers true.
bool x11WindowManagerRunning();

}  // namespace platform
