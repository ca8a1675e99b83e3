#pragma once
#include <string>

namespace game {

// An example listener of the attribution facade: logs the install-conversion data. Nothing in
// the game constructs it.
class AppsFlyerUsageExample {
public:
    // Subscribes conversionDataSuccess, then calls AppsFlyerLayer::Init and GetConversionData.
    AppsFlyerUsageExample();
    ~AppsFlyerUsageExample();
    AppsFlyerUsageExample(const AppsFlyerUsageExample&) = delete;
    AppsFlyerUsageExample& operator=(const AppsFlyerUsageExample&) = delete;

    void conversionDataSuccess(const std::string& data);
};

}  // namespace game
