/*
 * Routes a named message to its handler: sendMessage finds the tracker among the current scene's
 * root objects, receiveMessage matches the name, and the handler logs and calls AppsFlyerLayer,
 * which raises the event. Nothing is queued, so a message that finds no tracker or no handler is
 * lost with a warning.
 */
#include "game/sdk/AppsFlyerTrackerCallbacks.hpp"

#include <array>

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/sdk/AppsFlyerLayer.hpp"

namespace game {

namespace {
// Pairs a message name with the member to call. The entries share one signature, so a handler
// without a text parameter can't be listed and is matched apart in receiveMessage.
struct Handler {
    std::string_view name;
    void (AppsFlyerTrackerCallbacks::*withText)(const std::string&);
};
// The count must match the list: an entry missing from it would be left with an empty name and a
// null member pointer, which an empty message name would then match.
constexpr std::array<Handler, 7> kHandlers{{
    {"didReceiveConversionData", &AppsFlyerTrackerCallbacks::didReceiveConversionData},
    {"didReceiveConversionDataWithError", &AppsFlyerTrackerCallbacks::didReceiveConversionDataWithError},
    {"didFinishValidateReceipt", &AppsFlyerTrackerCallbacks::didFinishValidateReceipt},
    {"didFinishValidateReceiptWithError", &AppsFlyerTrackerCallbacks::didFinishValidateReceiptWithError},
    {"onAppOpenAttribution", &AppsFlyerTrackerCallbacks::onAppOpenAttribution},
    {"onAppOpenAttributionFailure", &AppsFlyerTrackerCallbacks::onAppOpenAttributionFailure},
    {"onInAppBillingFailure", &AppsFlyerTrackerCallbacks::onInAppBillingFailure},
}};
}  // namespace

void AppsFlyerTrackerCallbacks::start() {
    print("AppsFlyerTrackerCallbacks: Started");
}

// The log line comes before the callback, so it precedes whatever the event's listeners log; the
// other handlers keep this order.
void AppsFlyerTrackerCallbacks::didReceiveConversionData(const std::string& conversionData) {
    print("AppsFlyerTrackerCallbacks: got conversion data = " + conversionData);
    AppsFlyerLayer::ConversionSuccessCallback(conversionData);
}

void AppsFlyerTrackerCallbacks::didReceiveConversionDataWithError(const std::string& error) {
    print("AppsFlyerTrackerCallbacks: got conversion data error = " + error);
    AppsFlyerLayer::ConversionFailureCallback(error);
}

void AppsFlyerTrackerCallbacks::didFinishValidateReceipt(const std::string& validateResult) {
    print("AppsFlyerTrackerCallbacks: got didFinishValidateReceipt  = " + validateResult);
    AppsFlyerLayer::ReceiptValidatedCallback(validateResult);
}

void AppsFlyerTrackerCallbacks::didFinishValidateReceiptWithError(const std::string& error) {
    print("AppsFlyerTrackerCallbacks: got idFinishValidateReceiptWithError error = " + error);
    AppsFlyerLayer::ReceiptFailureCallback(error);
}

void AppsFlyerTrackerCallbacks::onAppOpenAttribution(const std::string& validateResult) {
    print("AppsFlyerTrackerCallbacks: got onAppOpenAttribution  = " + validateResult);
    AppsFlyerLayer::AppOpenSuccessCallback(validateResult);
}

void AppsFlyerTrackerCallbacks::onAppOpenAttributionFailure(const std::string& error) {
    print("AppsFlyerTrackerCallbacks: got onAppOpenAttributionFailure error = " + error);
    AppsFlyerLayer::AppOpenFailureCallback(error);
}

void AppsFlyerTrackerCallbacks::onInAppBillingSuccess() {
    print("AppsFlyerTrackerCallbacks: got onInAppBillingSuccess succcess");
    AppsFlyerLayer::InAppBillingSuccessCallback();
}

void AppsFlyerTrackerCallbacks::onInAppBillingFailure(const std::string& error) {
    print("AppsFlyerTrackerCallbacks: got onInAppBillingFailure error = " + error);
    AppsFlyerLayer::InAppBillingFailureCallback(error);
}

void AppsFlyerTrackerCallbacks::print(std::string_view msg) {
    engine::Log::info(msg);
}

// Names must match in full, case included: "onAppOpenAttributionFailure" passes over the shorter
// "onAppOpenAttribution" and reaches its own entry, so the text goes to AppOpenFailureCallback.
bool AppsFlyerTrackerCallbacks::receiveMessage(std::string_view handler, const std::string& text) {
    if (handler == "onInAppBillingSuccess") {
        onInAppBillingSuccess();
        return true;
    }
    for (const Handler& h : kHandlers) {
        if (h.name == handler) {
            (this->*h.withText)(text);
            return true;
        }
    }
    return false;
}

namespace {
// Looks at root objects only, so a tracker placed under another object isn't found. A root of the
// right name without the component doesn't end the search.
AppsFlyerTrackerCallbacks* findTracker(const engine::Scene& scene) {
    for (const auto& root : scene.roots()) {
        if (root->isDestroyed() || root->name() != AppsFlyerTrackerCallbacks::objectName) continue;
        if (auto* tracker = root->getComponent<AppsFlyerTrackerCallbacks>()) return tracker;
    }
    return nullptr;
}
}  // namespace

void AppsFlyerTrackerCallbacks::sendMessage(const std::string& handler, const std::string& text) {
    engine::Scene* scene = engine::Scene::current();
    // No current scene counts as no tracker, so both cases end in the warning below.
    AppsFlyerTrackerCallbacks* tracker = scene ? findTracker(*scene) : nullptr;
    if (!tracker) {
        engine::Log::warning("Attribution message " + handler + " dropped: no " + objectName + " object");
        return;
    }
    if (!tracker->receiveMessage(handler, text))
        engine::Log::warning("Attribution message dropped: " + std::string(objectName) + " has no handler " +
                             handler);
}

}  // namespace game
