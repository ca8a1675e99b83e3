/*
 * Answers the game's ad requests with in-house screens and reports their close through the ads
 * facade's events. A rewarded zone waits in _waitingZones while its screen is up, or in
 * _dueNextFrame when there is no screen to wait for; closed() and update() empty these lists
 * through report(). The facade owns a Provider that reaches the component through a Ref, so it can
 * outlive the component.
 */
#include "services/ads/InHouseAds.hpp"

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Settings.hpp"
#include "game/ui/UIManager.hpp"

namespace services {
namespace {
constexpr const char* kKeepFlyingZone = "gamover_continue_rewarded";
// The ad before a clip of the video channel, which offers the way to the shop.
constexpr const char* kVideoLoadZone = "videoload_video";

// The facade's adapter interface, forwarding to the component while it lives.
class Provider : public game::AdProvider {
public:
    explicit Provider(InHouseAds* ads) : _ads(ads) {}
    void showInterstitial(const std::string& zone) override {
        if (auto* a = _ads.get()) a->showInterstitial(zone);
    }
    // A video counts as a rewarded ad, so its caller also waits for a close.
    void showVideo(const std::string& zone) override { showRewarded(zone); }
    void showRewarded(const std::string& zone) override {
        if (auto* a = _ads.get())
            a->showRewarded(zone);
        else
            game::AdManager::onRewardedAdHidden().raise();  // no adapter left: never leave a caller waiting
    }
    void showBanner(const std::string&, const std::string&) override {}
    void clearBanner() override {}

private:
    engine::Ref<InHouseAds> _ads;
};
}  // namespace

InHouseAds* InHouseAds::install(engine::Scene& scene) {
    auto* ads = scene.createObject("InHouseAds")->addComponent<InHouseAds>();
    game::AdManager::setProvider(std::make_unique<Provider>(ads));
    return ads;
}

void InHouseAds::onDestroy() {
    if (game::AdManager::provider()) game::AdManager::setProvider(nullptr);
}

void InHouseAds::showRewarded(const std::string& zone) {
    if (engine::Settings::boolean("adsAutoClose")) {
        // Queued and not reported here, so the caller is not called back from inside its own
        // request.
        _dueNextFrame.push_back(zone);
        _queuedFrame = engine::Time::frameCount();
        return;
    }
    if (InHouseAdScreen* s = _screen.get()) {  // one screen answers every request made while it is up
        _waitingZones.push_back(zone);
        (void)s;
        return;
    }
    showScreen("Prefabs/Services/RewardedAd", kRewardedCountdown, zone, true);
}

void InHouseAds::showInterstitial(const std::string& zone) {
    // Dropped without a report: nothing is queued for an interstitial.
    if (engine::Settings::boolean("adsAutoClose") || _screen) return;
    showScreen("Prefabs/Services/Interstitial", 0, zone, false);
}

void InHouseAds::showScreen(const std::string& resourcePath, float countdown, const std::string& zone,
                            bool rewarded) {
    _screen = game::UIManager::instantiate<InHouseAdScreen>(resourcePath);
    InHouseAdScreen* s = _screen.get();
    if (!s) {
        engine::Log::error("InHouseAds: cannot show the ad \"" + zone + "\"; closing it");
        if (rewarded) {
            _dueNextFrame.push_back(zone);
            _queuedFrame = engine::Time::frameCount();
        }
        return;
    }
    // Added only once the screen exists; a zone whose screen failed is already in _dueNextFrame
    // and would otherwise be reported twice.
    if (rewarded) _waitingZones.push_back(zone);
    // The callbacks hold a Ref and not this, as the component may be gone when the screen closes.
    engine::Ref<InHouseAds> self = this;
    s->show(countdown, [self, zone, rewarded] {
        if (InHouseAds* a = self.get()) a->closed(zone, rewarded);
    });
    if (zone == kVideoLoadZone)
        s->offerRemoveAds([self, zone, rewarded] {
            // Tested here and again after the event, since a listener may destroy the component.
            if (!self.get()) return;
            game::AdManager::onRemoveAdsChosen().raise();
            // The ad is over all the same: every caller still hears its close.
            if (InHouseAds* a = self.get()) a->closed(zone, rewarded);
        });
}

void InHouseAds::closed(const std::string&, bool rewarded) {
    // Let go before the reports, so a listener that asks for another ad gets a new screen and does
    // not join the closed one.
    _screen.reset();
    if (!rewarded) return;
    // Looping over a local list lets listeners add new requests to the member without disturbing
    // the loop.
    auto zones = std::move(_waitingZones);
    _waitingZones.clear();
    for (const auto& z : zones)
        report(z);
}

void InHouseAds::report(const std::string& zone) {
    if (zone == kKeepFlyingZone) game::AdManager::onRewardedKeepFlyingHidden().raise();
    game::AdManager::onRewardedAdHidden().raise();
}

void InHouseAds::update() {
    // A request queued in frame 10 is reported from frame 11 on. The frame number is shared, so a
    // newer request also holds back older ones still in the list.
    if (_dueNextFrame.empty() || engine::Time::frameCount() <= _queuedFrame) return;
    auto zones = std::move(_dueNextFrame);
    _dueNextFrame.clear();
    for (const auto& z : zones)
        report(z);
}

}  // namespace services
