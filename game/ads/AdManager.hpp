#pragma once
#include "engine/core/Context.hpp"
#include <memory>
#include <string>

#include "engine/core/Event.hpp"

namespace game {

// What an ad network adapter does behind the facade. Every close event is raised once, on the
// main thread, also when an ad cannot be shown, so no caller waits forever.
class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual void showInterstitial(const std::string& zone) = 0;
    virtual void showVideo(const std::string& zone) = 0;
    virtual void showRewarded(const std::string& zone) = 0;
    virtual void showBanner(const std::string& position, const std::string& zone) = 0;
    virtual void clearBanner() = 0;
};

// The static facade every part of the game talks to for advertisements.
class AdManager {
public:
    enum class adType { STATIC = 0, BANNER = 1, REWARDED = 2, VIDEO = 3 };
    enum class AdZones {
        home_top_banner = 0,
        game_top_banner = 1,
        gameover_top_banner = 2,
        removeads_top_banner = 3,
        gamover_continue_rewarded = 4,
    };
    static const char* zoneName(AdZones zone);


    static void setCallbacks();
    static void callbackSet();
    static void showInterstitial(const std::string& _adzone);
    static void showVideo(const std::string& _adzone);
    static void showBanner(const std::string& _position, AdZones _adzone);
    static void showBanner(const std::string& _position, const std::string& _adzone);
    static void showRewarded(const std::string& _adzone);
    static void forceShowAD(adType type, const std::string& _adzone);
    static void hideBanner();
    static void clearBanner();

    // The adapter behind the facade (the in-house one in the game); none means nothing is shown.
    static void setProvider(std::unique_ptr<AdProvider> provider);
    static AdProvider* provider();
public:
    static engine::Event<>& onRewardedAdFinished() { return s().onRewardedAdFinished; }
    static engine::Event<>& onRewardedAdHidden() { return s().onRewardedAdHidden; }
    static engine::Event<>& onRewardedKeepFlyingHidden() { return s().onRewardedKeepFlyingHidden; }
    // The player asked, from an ad, to have the ads removed: raised before that ad's close.
    static engine::Event<>& onRemoveAdsChosen() { return s().onRemoveAdsChosen; }
    static bool& bannerCallbackSet() { return s().bannerCallbackSet; }
    static bool& adsCallbackSet() { return s().adsCallbackSet; }
    static bool& rewardedCallbackSet() { return s().rewardedCallbackSet; }
private:
    struct State {
        engine::Event<> onRewardedAdFinished;
        engine::Event<> onRewardedAdHidden;
        engine::Event<> onRewardedKeepFlyingHidden;
        engine::Event<> onRemoveAdsChosen;
        bool bannerCallbackSet = false;
        bool adsCallbackSet = false;
        bool rewardedCallbackSet = false;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

// A record of an ad zone; nothing in the game creates one.
struct Adzone {
    engine::Event<> onLoaded;
    std::string tag;
    float time_out = 0;
    void setCallback() {}
};

}  // namespace game
