#pragma once
#include "engine/core/Context.hpp"
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

// What a push-notification adapter does behind the facade.
class PushProvider {
public:
    using NotificationHandler = void (*)(const std::string& message,
                                         const std::map<std::string, nlohmann::json>& additionalData,
                                         bool isActive);
    virtual ~PushProvider() = default;
    // The ids never go to the log. Notifications, if any, reach the handler on the main thread.
    virtual void start(const std::string& appId, const std::string& googleProjectId,
                       NotificationHandler handler) = 0;
};

// Starts the push-notification and analytics services and hands them their identifiers,
// which come from the settings.
class SDKHandler {
public:
    // Chooses the Google project number and the Android analytics key, logs
    // "OneSignal initialized?", then starts push notifications and analytics.
    static void StartOneSignal();
    // Chooses the iOS analytics key and starts analytics with it.
    static void StartFlurry();
    static void startGameCentre() {}

    static void setPushProvider(std::unique_ptr<PushProvider> provider);
    static PushProvider* pushProvider();

private:
    static const std::string& ONE_SIGNAL_ID();
    static const std::string& FLURRY_ID_IOS();
    static const std::string& FLURRY_ID_ANDROID();
    static void startAnalytics();

private:
    struct State {
        std::optional<std::string> googleProjectId;
        std::optional<std::string> flurry;
        std::unique_ptr<PushProvider> push;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
