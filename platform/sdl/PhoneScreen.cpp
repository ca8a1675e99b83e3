/*
 * Tells a phone or tablet from a desktop, first by the shape of the display and then by the
 * pointing devices. The device list is read whole from /proc and parsed line by line into two
 * counts, which the final decision uses only when the list could be read.
 */
#include "platform/sdl/PhoneScreen.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {
constexpr int kPhoneShortSide = 800;
constexpr unsigned long kPropDirect = 1UL << 1;

bool hasMouseHandler(std::string_view handlers) {
    std::size_t at = 0;
    while ((at = handlers.find("mouse", at)) != handlers.npos) {
        // "mouse0", "mouse12", never "mousedev" or part of another word
        const bool wordStart = at == 0 || handlers[at - 1] == ' ' || handlers[at - 1] == '=';
        // Stepping past the word first leaves `at` on the character that must be a digit, and
        // keeps the loop moving when the match is refused.
        at += 5;
        if (wordStart && at < handlers.size() && handlers[at] >= '0' && handlers[at] <= '9') return true;
    }
    return false;
}
}  // namespace

PointerDevices pointerDevicesFrom(std::string_view text) {
    PointerDevices result;
    result.known = true;
    bool pointer = false;
    unsigned long props = 0;
    // A device is counted when its block ends, because the handler and property lines are both
    // needed. Resetting them makes a repeated call count nothing.
    const auto finish = [&] {
        if (pointer) ++((props & kPropDirect) ? result.touchScreens : result.otherPointers);
        pointer = false;
        props = 0;
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == text.npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Each device is a block of "X: ..." lines, blocks apart by a blank line.
        if (line.empty())
            finish();
        else if (line.rfind("H: Handlers=", 0) == 0)
            pointer = hasMouseHandler(line.substr(12));
        else if (line.rfind("B: PROP=", 0) == 0)
            props = std::strtoul(std::string(line.substr(8)).c_str(), nullptr, 16);
        start = end + 1;
    }
    // The last block may end without a blank line after it.
    finish();
    return result;
}

PointerDevices machinePointerDevices() {
    std::ifstream in("/proc/bus/input/devices");
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return pointerDevicesFrom(text.str());
}

bool isPhoneScreen(int displayWidth, int displayHeight, const PointerDevices& pointers) {
    // A 720x1280 display passes here, while 1280x720 depends on the pointers.
    if (displayWidth > 0 && displayHeight > displayWidth &&
        std::min(displayWidth, displayHeight) < kPhoneShortSide)
        return true;
    return pointers.known && pointers.touchScreens > 0 && pointers.otherPointers == 0;
}

}  // namespace platform
