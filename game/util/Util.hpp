#pragma once
#include "engine/core/Context.hpp"
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Random.hpp"
#include "engine/routine/Routine.hpp"

namespace game {

// Small helpers the rest of the game leans on.
class Util {
public:
    // A screen of 6 inches or more across; false without display metrics (off Android).
    static bool isTablet();
    static bool isTabletScreen(int widthPixels, int heightPixels, float xdpi, float ydpi);

    static constexpr float rayDistance = 150.0f;
    static constexpr float kPingTimeLimit = 1.5f;

    // Whether the connectivityHost setting resolved at the last look-up, which the network side
    // makes off the main thread (at start, every few seconds and after each request). Never blocks.
    static bool HasInternet();

    // One element of a non-empty set, each with equal chance, from the shared generator.
    template <class T>
    static T randomValueInSet(std::span<const T> set) {
        assert(!set.empty() && "randomValueInSet needs at least one element");
        return set[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(set.size())))];
    }
    template <class T, std::size_t N>
    static T randomValueInSet(const T (&set)[N]) {
        return randomValueInSet(std::span<const T>(set, N));
    }

    // The mask with the one bit of the "UI" layer; computed at the first read, then cached.
    static int32_t uiLayerMask();

    // Alternating keys and values into a dictionary. An odd count logs
    // "Util Error: createDictionary requires an even number of arguments!" and gives none;
    // so does a repeated key, with its own line.
    static std::optional<std::map<std::string, std::string>> createDictionary(
        std::span<const std::string> args);

    // A routine that pings ip and calls onIsDone once: true when the echo came back before
    // 1.5 s of summed frame time, false otherwise. Start it on a component.
    static engine::Routine PingServer(std::string ip, std::function<void(bool)> onIsDone);

    // The packaged read-only assets inside an Android application.
    static std::string_view streamingAssetsPath() { return "file:///android_asset/"; }

private:
    struct State {
        int32_t uiLayerMask = 0;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
