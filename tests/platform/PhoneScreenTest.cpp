#include <gtest/gtest.h>

#include "platform/sdl/PhoneScreen.hpp"

using platform::PointerDevices;

namespace {
// Blocks as a PinePhone and a laptop list them (trimmed to the lines that matter).
constexpr const char* kPhone =
    "I: Bus=0019 Vendor=0001 Product=0001 Version=0100\n"
    "N: Name=\"1c21800.lradc\"\n"
    "H: Handlers=kbd event0 \n"
    "B: PROP=0\n"
    "B: EV=3\n"
    "\n"
    "I: Bus=0018 Vendor=416 Product=1001 Version=1060\n"
    "N: Name=\"Goodix Capacitive TouchScreen\"\n"
    "H: Handlers=kbd mouse0 event3 \n"
    "B: PROP=2\n"
    "B: EV=b\n"
    "\n";
constexpr const char* kLaptop =
    "N: Name=\"AT Translated Set 2 keyboard\"\n"
    "H: Handlers=sysrq kbd leds event0 \n"
    "B: PROP=0\n"
    "\n"
    "N: Name=\"SYNA2393:00 06CB:7A13 Touchpad\"\n"
    "H: Handlers=mouse1 event6 \n"
    "B: PROP=5\n"
    "\n"
    "N: Name=\"ELAN Touchscreen\"\n"
    "H: Handlers=mouse2 event7 \n"
    "B: PROP=2\n";
}  // namespace

TEST(PhoneScreen, InputDeviceListsTellTouchScreensFromOtherPointers) {
    struct Case {
        const char* name;
        const char* text;
        int touch, other;
    } cases[] = {
        {"phone: keys and a touch screen", kPhone, 1, 0},
        {"laptop: touchpad and touch screen, last block unterminated", kLaptop, 1, 1},
        {"a USB mouse, CRLF lines", "N: Name=\"Mouse\"\r\nH: Handlers=event4 mouse3\r\nB: PROP=0\r\n\r\n", 0,
         1},
        {"keys only; mousedev is no pointer", "H: Handlers=kbd mousedev event1\nB: PROP=0\n\n", 0, 0},
        {"a pointer with no PROP line is not direct", "H: Handlers=mouse0 event2\n\n", 0, 1},
        {"empty (a container)", "", 0, 0},
    };
    for (const auto& c : cases) {
        const PointerDevices p = platform::pointerDevicesFrom(c.text);
        EXPECT_TRUE(p.known) << c.name;
        EXPECT_EQ(p.touchScreens, c.touch) << c.name;
        EXPECT_EQ(p.otherPointers, c.other) << c.name;
    }
}

TEST(PhoneScreen, PortraitUnder800OrATouchScreenAloneIsAPhone) {
    const PointerDevices none{0, 0, true}, mouse{0, 1, true}, touchOnly{1, 0, true}, touchAndPad{1, 1, true},
        unknown{};
    struct Case {
        int w, h;
        PointerDevices pointers;
        bool phone;
    } cases[] = {
        {720, 1440, mouse, true},          // PinePhone, even with a mouse plugged in
        {799, 1280, none, true},           // short side just under
        {800, 1280, mouse, false},         // portrait monitor, short side 800
        {1080, 1920, mouse, false},        // a rotated desktop monitor
        {1440, 720, mouse, false},         // small but landscape
        {1920, 1080, touchOnly, true},     // a tablet on its side: touch is the only pointer
        {1920, 1080, touchAndPad, false},  // a touch laptop
        {1920, 1080, none, false},         // nothing to point with: not a touch device
        {1920, 1080, unknown, false},      // no device list
        {600, 600, mouse, false},          // square is not portrait
        {0, 0, unknown, false},            // no display mode
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::isPhoneScreen(c.w, c.h, c.pointers), c.phone) << c.w << "x" << c.h;
}
