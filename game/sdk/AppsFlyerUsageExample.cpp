#include "game/sdk/AppsFlyerUsageExample.hpp"

#include "engine/core/Log.hpp"
#include "game/sdk/AppsFlyerLayer.hpp"

namespace game {

AppsFlyerUsageExample::AppsFlyerUsageExample() {
    AppsFlyerLayer::OnConversionDataSuccess().subscribe<&AppsFlyerUsageExample::conversionDataSuccess>(this);
    AppsFlyerLayer::Init();
    AppsFlyerLayer::GetConversionData();
}

// Not a scene object, so nothing else would drop the subscription when it goes.
AppsFlyerUsageExample::~AppsFlyerUsageExample() {
    AppsFlyerLayer::OnConversionDataSuccess().unsubscribe<&AppsFlyerUsageExample::conversionDataSuccess>(this);
}

void AppsFlyerUsageExample::conversionDataSuccess(const std::string& data) {
    engine::Log::info(data);
}

}  // namespace game
