#pragma once
#include <string>
#include <string_view>

#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"

namespace game {

// Receives the attribution service's messages by handler name; each logs its line and hands
// the text on to the matching AppsFlyerLayer callback. Lives for the whole run on an object of
// its own name, which the service addresses its messages to.
class AppsFlyerTrackerCallbacks : public engine::Component {
public:
    static constexpr const char* objectName = "AppsFlyerTrackerCallbacks";

    // Logs "AppsFlyerTrackerCallbacks: Started".
    void start() override;

    void didReceiveConversionData(const std::string& conversionData);
    void didReceiveConversionDataWithError(const std::string& error);
    void didFinishValidateReceipt(const std::string& validateResult);
    void didFinishValidateReceiptWithError(const std::string& error);
    void onAppOpenAttribution(const std::string& validateResult);
    void onAppOpenAttributionFailure(const std::string& error);
    void onInAppBillingSuccess();
    void onInAppBillingFailure(const std::string& error);

    void print(std::string_view msg);

    // Calls the handler of that name with the text (ignored by onInAppBillingSuccess); false,
    // with nothing called, when there is no such handler.
    bool receiveMessage(std::string_view handler, const std::string& text);
    // Delivers a message to the tracker of the current scene, as the service's client does;
    // logs one line when there is no tracker or no such handler.
    static void sendMessage(const std::string& handler, const std::string& text);
};

}  // namespace game
