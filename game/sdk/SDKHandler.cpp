/*
 * Starts the push and analytics services through the providers held in the shared state.
 * StartOneSignal and StartFlurry store different analytics keys, Android and iOS, and both finish
 * in startAnalytics, which reads the stored key; a service without a provider is skipped.
 */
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
    s().googleProjectId = GameConfig::googleProjectNumber();
    s().flurry = FLURRY_ID_ANDROID();
    engine::Log::info("OneSignal initialized?");
    if (s().push) s().push->start(ONE_SIGNAL_ID(), *s().googleProjectId, &OneSignalController::HandleNotification);
    startAnalytics();
}

void SDKHandler::StartFlurry() {
    s().flurry = FLURRY_ID_IOS();
    startAnalytics();
}

// Callers must store the key first, since it is dereferenced here without a check.
void SDKHandler::startAnalytics() {
    if (auto* analytics = FlurryController::provider()) analytics->start(*s().flurry);
}

void SDKHandler::setPushProvider(std::unique_ptr<PushProvider> provider) {
    s().push = std::move(provider);
}

PushProvider* SDKHandler::pushProvider() {
    return s().push.get();
}


}  // namespace game
