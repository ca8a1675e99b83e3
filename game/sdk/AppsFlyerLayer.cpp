#include "game/sdk/AppsFlyerLayer.hpp"

#include "game/social/SettingsId.hpp"

namespace game {

// One developer key serves both stores.
const std::string& AppsFlyerLayer::iOSKey() {
    static SettingsId key("appsFlyerDevKey");
    return key.get();
}

const std::string& AppsFlyerLayer::AndroidKey() {
    return iOSKey();
}

const std::string& AppsFlyerLayer::iOSAppID() {
    static SettingsId id("appsFlyerIosAppId");
    return id.get();
}

const std::string& AppsFlyerLayer::AndroidAppID() {
    static SettingsId id("appsFlyerAndroidAppId");
    return id.get();
}

void AppsFlyerLayer::Init() {
    isInit = true;
    if (_provider) _provider->start(AndroidKey(), isUsingManifest ? AndroidAppID() : iOSAppID(), isDebug);
}

void AppsFlyerLayer::GetConversionData() {
    if (_provider) _provider->requestConversionData();
}

void AppsFlyerLayer::ConversionSuccessCallback(const std::string& conversionData) {
    OnConversionDataSuccess.raise(conversionData);
}

void AppsFlyerLayer::ConversionFailureCallback(const std::string& errorMsg) {
    OnConversionDataFailed.raise(errorMsg);
}

void AppsFlyerLayer::ReceiptValidatedCallback(const std::string& validationResult) {
    OnReceiptValidationSuccess.raise(validationResult);
}

void AppsFlyerLayer::ReceiptFailureCallback(const std::string& validationError) {
    OnReceiptValidationFailed.raise(validationError);
}

void AppsFlyerLayer::AppOpenSuccessCallback(const std::string& result) {
    OnAppOpenAttributionSuccess.raise(result);
}

void AppsFlyerLayer::AppOpenFailureCallback(const std::string& errorMsg) {
    OnAppOpenAttributionFailed.raise(errorMsg);
}

void AppsFlyerLayer::InAppBillingFailureCallback(const std::string& billingError) {
    OnInAppBillingFailed.raise(billingError);
}

void AppsFlyerLayer::InAppBillingSuccessCallback() {
    OnInAppBillingSuccess.raise();
}

void AppsFlyerLayer::setProvider(std::unique_ptr<AttributionProvider> provider) {
    _provider = std::move(provider);
}

AttributionProvider* AppsFlyerLayer::provider() {
    return _provider.get();
}

void AppsFlyerLayer::resetForTests() {
    _provider.reset();
    isInit = false;
    for (auto* e : {&OnConversionDataSuccess, &OnConversionDataFailed, &OnReceiptValidationSuccess,
                    &OnReceiptValidationFailed, &OnAppOpenAttributionSuccess, &OnAppOpenAttributionFailed,
                    &OnInAppBillingFailed})
        e->clear();
    OnInAppBillingSuccess.clear();
}

}  // namespace game
