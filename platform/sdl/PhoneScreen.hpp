#pragma once
#include <string_view>

namespace platform {

// What the machine has to point with. Linux lists input devices in /proc/bus/input/devices;
// every pointer (mouse, touchpad, pen tablet, touch screen) gets a mouse handler there, and a
// touch screen also says its device is direct (INPUT_PROP_DIRECT, bit 1 of PROP).
struct PointerDevices {
    int touchScreens = 0;
    int otherPointers = 0;
    bool known = false;  // the list was read; otherwise nothing is known about the pointers
};

PointerDevices pointerDevicesFrom(std::string_view procBusInputDevices);
// The machine's own list; unknown where there is none (not Linux, a sandbox hiding /proc).
PointerDevices machinePointerDevices();

// A phone-shaped screen opens the game fullscreen: a portrait display whose short side is
// under 800 pixels, or a touch screen as the only pointer (a phone or tablet on its side).
bool isPhoneScreen(int displayWidth, int displayHeight, const PointerDevices& pointers);

}  // namespace platform
