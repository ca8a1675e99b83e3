#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "game/ads/AdManager.hpp"
#include "services/ads/InHouseAdScreen.hpp"

namespace services {

// The ad network of the desktop game: our own rewarded ad and interstitial screens. Every
// rewarded or video request ends in exactly one close report on the main thread, never inside
// the request itself: onRewardedKeepFlyingHidden for the keep-flying zone, then
// onRewardedAdHidden. When a screen cannot be shown, or the `adsAutoClose` setting is on,
// the close comes in the next frame.
class InHouseAds : public engine::Component {
public:
    static constexpr float kRewardedCountdown = 5.0f;

    // Creates the adapter's object in the scene and puts it behind the ads facade.
    static InHouseAds* install(engine::Scene& scene);

    void showRewarded(const std::string& zone);
    void showInterstitial(const std::string& zone);

    void update() override;
    void onDestroy() override;

    InHouseAdScreen* screen() const { return _screen.get(); }
    std::size_t pendingCloses() const { return _dueNextFrame.size(); }

private:
    void showScreen(const std::string& resourcePath, float countdown, const std::string& zone, bool rewarded);
    void closed(const std::string& zone, bool rewarded);
    static void report(const std::string& zone);

    engine::Ref<InHouseAdScreen> _screen;
    std::vector<std::string> _waitingZones;  // rewarded requests answered by the screen up now
    std::vector<std::string> _dueNextFrame;
    uint64_t _queuedFrame = 0;
};

}  // namespace services
