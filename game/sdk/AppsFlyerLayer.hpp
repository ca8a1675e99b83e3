#pragma once
#include "engine/core/Context.hpp"
#include <memory>
#include <string>

#include "engine/core/Event.hpp"

namespace game {

// What an install-attribution adapter does behind the facade. Its results come back as
// messages to AppsFlyerTrackerCallbacks, on the main thread, between frames.
class AttributionProvider {
public:
    virtual ~AttributionProvider() = default;
    // The key and the app id never go to the log.
    virtual void start(const std::string& devKey, const std::string& appId, bool isDebug) = 0;
    virtual void requestConversionData() = 0;
};

// The install-attribution facade: each callback raises the event of its own name.
class AppsFlyerLayer {
public:
    static constexpr bool logginEnabled = true;
    // False until Init runs; the game controller sets it at its creation.


    // Sets isInit() and starts the attribution adapter with the Android key and app id.
    static void Init();
    // Asks the adapter for the install-conversion data.
    static void GetConversionData();

    static void ConversionSuccessCallback(const std::string& conversionData);
    static void ConversionFailureCallback(const std::string& errorMsg);
    static void ReceiptValidatedCallback(const std::string& validationResult);
    static void ReceiptFailureCallback(const std::string& validationError);
    static void AppOpenSuccessCallback(const std::string& result);
    static void AppOpenFailureCallback(const std::string& errorMsg);
    static void InAppBillingFailureCallback(const std::string& billingError);
    static void InAppBillingSuccessCallback();

    static void setProvider(std::unique_ptr<AttributionProvider> provider);
    static AttributionProvider* provider();

private:
    static const std::string& iOSKey();
    static const std::string& AndroidKey();
    static const std::string& iOSAppID();
    static const std::string& AndroidAppID();
    static constexpr bool isDebug = true;
    // The Android build takes its app id from the package manifest, hence the empty AndroidAppID.
    static constexpr bool isUsingManifest = true;

public:
    static bool& isInit() { return s().isInit; }
    static engine::Event<const std::string&>& OnConversionDataSuccess() { return s().OnConversionDataSuccess; }
    static engine::Event<const std::string&>& OnConversionDataFailed() { return s().OnConversionDataFailed; }
    static engine::Event<const std::string&>& OnReceiptValidationSuccess() { return s().OnReceiptValidationSuccess; }
    static engine::Event<const std::string&>& OnReceiptValidationFailed() { return s().OnReceiptValidationFailed; }
    static engine::Event<const std::string&>& OnAppOpenAttributionSuccess() { return s().OnAppOpenAttributionSuccess; }
    static engine::Event<const std::string&>& OnAppOpenAttributionFailed() { return s().OnAppOpenAttributionFailed; }
    static engine::Event<const std::string&>& OnInAppBillingFailed() { return s().OnInAppBillingFailed; }
    static engine::Event<>& OnInAppBillingSuccess() { return s().OnInAppBillingSuccess; }
private:
    struct State {
        bool isInit = false;
        engine::Event<const std::string&> OnConversionDataSuccess;
        engine::Event<const std::string&> OnConversionDataFailed;
        engine::Event<const std::string&> OnReceiptValidationSuccess;
        engine::Event<const std::string&> OnReceiptValidationFailed;
        engine::Event<const std::string&> OnAppOpenAttributionSuccess;
        engine::Event<const std::string&> OnAppOpenAttributionFailed;
        engine::Event<const std::string&> OnInAppBillingFailed;
        engine::Event<> OnInAppBillingSuccess;
        std::unique_ptr<AttributionProvider> provider;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
