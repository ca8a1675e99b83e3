/*
 * Passes the game's ad requests on to the one installed provider and drops them when there is
 * none. The provider, the events and the callback flags all live in the current engine::Context,
 * so a new context starts without a provider and needs setProvider again. Banner requests also
 * stop here once the save records that ads were removed; the other kinds do not look at the save.
 */
#include "game/ads/AdManager.hpp"

#include "engine/core/Context.hpp"

#include "engine/core/Log.hpp"
#include "game/data/GameSaveManager.hpp"

namespace game {
namespace {
// A type of its own for the pointer, because the context hands out its state by type.
struct ProviderSlotState {
    std::unique_ptr<AdProvider> value;
};
std::unique_ptr<AdProvider>& providerSlot() { return engine::Context::current().get<ProviderSlotState>().value; }
// While no save is loaded this answers false, so banners are let through.
bool hasRemovedAds() {
    const GameSave* save = GameSaveManager::gameSave();
    return save && save->hasRemovedAds;
}
}  // namespace

// The switch has no default, so a compiler can warn about an enumerator left out; the empty string
// is reached only by a value outside the enumeration.
const char* AdManager::zoneName(AdZones zone) {
    switch (zone) {
        case AdZones::home_top_banner:
            return "home_top_banner";
        case AdZones::game_top_banner:
            return "game_top_banner";
        case AdZones::gameover_top_banner:
            return "gameover_top_banner";
        case AdZones::removeads_top_banner:
            return "removeads_top_banner";
        case AdZones::gamover_continue_rewarded:
            return "gamover_continue_rewarded";
    }
    return "";
}

// Takes ownership and destroys the provider installed before, so a pointer kept from provider()
// must not be used after this call.
void AdManager::setProvider(std::unique_ptr<AdProvider> provider) {
    providerSlot() = std::move(provider);
}
AdProvider* AdManager::provider() {
    return providerSlot().get();
}

void AdManager::setCallbacks() {
    if (!adsCallbackSet()) adsCallbackSet() = true;
    if (!rewardedCallbackSet()) rewardedCallbackSet() = true;
}

void AdManager::callbackSet() {
    if (!adsCallbackSet()) adsCallbackSet() = true;
}

void AdManager::showInterstitial(const std::string& _adzone) {
    callbackSet();
    engine::Log::info(_adzone);
    if (AdProvider* p = provider()) p->showInterstitial(_adzone);
}

void AdManager::showVideo(const std::string& _adzone) {
    callbackSet();
    if (AdProvider* p = provider()) p->showVideo(_adzone);
}

void AdManager::showBanner(const std::string& _position, AdZones _adzone) {
    // Tested before the flag is raised: with ads removed, neither the flag nor the provider sees
    // the request.
    if (hasRemovedAds()) return;
    if (!bannerCallbackSet()) bannerCallbackSet() = true;
    if (AdProvider* p = provider()) p->showBanner(_position, zoneName(_adzone));
}

void AdManager::showBanner(const std::string& _position, const std::string& _adzone) {
    // Logged ahead of the test, so the log also shows banner requests that are then suppressed.
    engine::Log::info("SHOW BANNER ->  " + _adzone);
    if (hasRemovedAds()) return;
    if (!bannerCallbackSet()) bannerCallbackSet() = true;
    if (AdProvider* p = provider()) p->showBanner(_position, _adzone);
}

void AdManager::showRewarded(const std::string& _adzone) {
    setCallbacks();
    if (AdProvider* p = provider()) p->showRewarded(_adzone);
}

void AdManager::forceShowAD(adType, const std::string&) {}

void AdManager::hideBanner() {
    engine::Log::info("HIDE BANNER");
}

void AdManager::clearBanner() {
    if (AdProvider* p = provider()) p->clearBanner();
}


}  // namespace game
