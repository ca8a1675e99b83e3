/*
 * Passes requests to the attribution provider and brings results back as events: Init and
 * GetConversionData call the provider, and the callbacks raise the events that listeners subscribe
 * to. Provider, events and the isInit flag share one State in the current engine context. A
 * request made while no provider is set is dropped, so setProvider has to come first.
 */
#include "game/sdk/AppsFlyerLayer.hpp"

#include "game/data/SettingsId.hpp"

namespace game {

// One developer key serves both stores.
const std::string& AppsFlyerLayer::iOSKey() {
    return SettingsId::get("appsFlyerDevKey");
}

const std::string& AppsFlyerLayer::AndroidKey() {
    return iOSKey();
}

const std::string& AppsFlyerLayer::iOSAppID() {
    return SettingsId::get("appsFlyerIosAppId");
}

const std::string& AppsFlyerLayer::AndroidAppID() {
    return SettingsId::get("appsFlyerAndroidAppId");
}

void AppsFlyerLayer::Init() {
    // Records that Init ran, not that a provider started: it turns true without one as well, and
    // setting a provider later doesn't start it.
    isInit() = true;
    if (s().provider) s().provider->start(AndroidKey(), isUsingManifest ? AndroidAppID() : iOSAppID(), isDebug);
}

void AppsFlyerLayer::GetConversionData() {
    if (s().provider) s().provider->requestConversionData();
}

void AppsFlyerLayer::ConversionSuccessCallback(const std::string& conversionData) {
    OnConversionDataSuccess().raise(conversionData);
}

void AppsFlyerLayer::ConversionFailureCallback(const std::string& errorMsg) {
    OnConversionDataFailed().raise(errorMsg);
}

void AppsFlyerLayer::ReceiptValidatedCallback(const std::string& validationResult) {
    OnReceiptValidationSuccess().raise(validationResult);
}

void AppsFlyerLayer::ReceiptFailureCallback(const std::string& validationError) {
    OnReceiptValidationFailed().raise(validationError);
}

void AppsFlyerLayer::AppOpenSuccessCallback(const std::string& result) {
    OnAppOpenAttributionSuccess().raise(result);
}

void AppsFlyerLayer::AppOpenFailureCallback(const std::string& errorMsg) {
    OnAppOpenAttributionFailed().raise(errorMsg);
}

void AppsFlyerLayer::InAppBillingFailureCallback(const std::string& billingError) {
    OnInAppBillingFailed().raise(billingError);
}

void AppsFlyerLayer::InAppBillingSuccessCallback() {
    OnInAppBillingSuccess().raise();
}

// Takes ownership; the provider held before is destroyed, and pointers got from provider() go with
// it.
void AppsFlyerLayer::setProvider(std::unique_ptr<AttributionProvider> provider) {
    s().provider = std::move(provider);
}

AttributionProvider* AppsFlyerLayer::provider() {
    return s().provider.get();
}


}  // namespace game
