#include "game/sdk/SDKHandler.hpp"

#include "engine/core/Log.hpp"
#include "game/data/GameConfig.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/sdk/OneSignalController.hpp"

namespace game {

// One value per identifier: the push app id and the analytics keys are those GameConfig holds.
const std::string& SDKHandler::ONE_SIGNAL_ID() {
    return GameConfig::gameThriveAppId();
}
const std::string& SDKHandler::FLURRY_ID_IOS() {
    return GameConfig::flurryIosApiKey();
}
const std::string& SDKHandler::FLURRY_ID_ANDROID() {
    return GameConfig::flurryAndroidApiKey();
}

void SDKHandler::StartOneSignal() {
    googleProjectId = GameConfig::googleProjectNumber();
    flurry = FLURRY_ID_ANDROID();
    engine::Log::info("OneSignal initialized?");
    if (_push) _push->start(ONE_SIGNAL_ID(), *googleProjectId, &OneSignalController::HandleNotification);
    startAnalytics();
}

void SDKHandler::StartFlurry() {
    flurry = FLURRY_ID_IOS();
    startAnalytics();
}

void SDKHandler::startAnalytics() {
    if (auto* analytics = FlurryController::provider()) analytics->start(*flurry);
}

void SDKHandler::setPushProvider(std::unique_ptr<PushProvider> provider) {
    _push = std::move(provider);
}

PushProvider* SDKHandler::pushProvider() {
    return _push.get();
}

void SDKHandler::resetForTests() {
    _push.reset();
    googleProjectId.reset();
    flurry.reset();
}

}  // namespace game
