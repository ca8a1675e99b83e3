/*
 * Gathers small helpers for screen size, connectivity, argument lists and pings, plus one cached
 * value, the UI layer mask, which lives in the current engine context and not in a global.
 */
#include "game/util/Util.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/net/Connectivity.hpp"
#include "engine/net/Ping.hpp"
#include "engine/scene/Layers.hpp"
#include "game/util/DisplayMetricsAndroid.hpp"
#include "game/util/LayerNames.hpp"

namespace game {

bool Util::isTablet() {
    return isTabletScreen(DisplayMetricsAndroid::WidthPixels(), DisplayMetricsAndroid::HeightPixels(),
                          DisplayMetricsAndroid::XDPI(), DisplayMetricsAndroid::YDPI());
}

// Turns pixels into inches per axis, then takes the diagonal. 1200 x 1920 at 320 dpi is 3.75 x 6
// inches, about 7.1 across, so a tablet; 1080 x 1920 at 480 dpi is 2.25 x 4, about 4.6, so not.
bool Util::isTabletScreen(int widthPixels, int heightPixels, float xdpi, float ydpi) {
    if (xdpi <= 0 || ydpi <= 0) return false;  // no metrics (off Android): a phone-sized layout
    const float w = static_cast<float>(widthPixels) / xdpi;
    const float h = static_cast<float>(heightPixels) / ydpi;
    return std::sqrt(w * w + h * h) >= 6.0f;
}

bool Util::HasInternet() {
    return engine::Connectivity::online();
}

int32_t Util::uiLayerMask() {
    // Zero can mark the mask as not yet computed, because a single shifted bit is never zero.
    if (s().uiLayerMask == 0) {
        // An unknown layer is -1, whose low five bits make the mask the sign bit.
        const int layer = engine::Layers::nameToLayer(LayerNames::UI);
        s().uiLayerMask = static_cast<int32_t>(uint32_t{1} << (static_cast<uint32_t>(layer) & 31u));
    }
    return s().uiLayerMask;
}

std::optional<std::map<std::string, std::string>> Util::createDictionary(std::span<const std::string> args) {
    if (args.size() % 2 != 0) {
        engine::Log::error("Util Error: createDictionary requires an even number of arguments!");
        return std::nullopt;
    }
    std::map<std::string, std::string> dictionary;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        // emplace leaves an existing key alone and reports false, which is how a repeat is
        // noticed.
        if (!dictionary.emplace(args[i], args[i + 1]).second) {
            engine::Log::error("Util Error: createDictionary got the key \"" + args[i] + "\" twice!");
            return std::nullopt;
        }
    }
    return dictionary;
}

engine::Routine Util::PingServer(std::string ip, std::function<void(bool)> onIsDone) {
    engine::Ping ping(ip);
    float elapsed = 0;
    while (!ping.isDone() && elapsed < kPingTimeLimit) {
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    // Time decides, not the ping: an echo first seen in the frame that reaches the limit still
    // counts as false.
    onIsDone(elapsed < kPingTimeLimit);
}

}  // namespace game
