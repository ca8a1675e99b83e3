#pragma once
#include "engine/core/Context.hpp"
#include <memory>
#include <string>
#include <string_view>

namespace game {

// What an analytics adapter does behind the facade. Neither call waits on the disk or the
// network.
class AnalyticsProvider {
public:
    virtual ~AnalyticsProvider() = default;
    // Starts the service with the key chosen for this build; the key never goes to the log.
    virtual void start(const std::string& apiKey) = 0;
    virtual void logEvent(std::string_view event) = 0;
};

// The analytics facade: the event names and the one operation that reports an event.
class FlurryController {
public:
    static constexpr const char* HOME_AD = "Home ADzone Shown";
    static constexpr const char* HOME_AD_CLICK = "Home ADzone Clicked";
    static constexpr const char* HOME_AD_FAIL = "Home ADzone Failed";
    static constexpr const char* VIDEO_AD = "Videos ADzone Shown";
    static constexpr const char* VIDEO_AD_CLICK = "Videos ADzone Clicked";
    static constexpr const char* VIDEO_AD_FAIL = "Videos ADzone Failed";
    static constexpr const char* GAME_OVER_AD = "Game Over ADzone Shown";
    static constexpr const char* GAME_OVER_AD_CLICK = "Game Over ADzone Clicked";
    static constexpr const char* GAME_OVER_AD_FAIL = "Game Over ADzone Failed";
    // A prefix: a started video reports VIDEO joined directly to its title.
    static constexpr const char* VIDEO = "Video : ";
    static constexpr const char* START = "App Launched";
    static constexpr const char* GAME_OVER = "Game Over";
    static constexpr const char* SHOP_CLICK = "Shop Opened";
    static constexpr const char* PURCHASE_FAIL = "Purchase Failed";

    // Hands one event to the analytics adapter; without one it is dropped.
    static void logEvent(std::string_view _event);

    static void setProvider(std::unique_ptr<AnalyticsProvider> provider);
    static AnalyticsProvider* provider();

private:
    struct State {
        std::unique_ptr<AnalyticsProvider> provider;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
