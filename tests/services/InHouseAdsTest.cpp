/*
 * Plays rewarded ads and interstitials in a scene harness and checks when the screen closes and
 * which events come back. Requests go in through the AdManager facade, InHouseAds puts up the
 * screen, and the facade's two rewarded events land in CloseSpy, which counts them and notes the
 * frame of each hidden report. The fixture removes earlier services before it installs the ads on
 * the harness scene, then subscribes the spy. Tests step the harness themselves, so a rewarded
 * ad's countdown has to be run out before its close button can be clicked.
 */
#include <gtest/gtest.h>

#include "app/GameMain.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Settings.hpp"
#include "game/ads/AdManager.hpp"
#include "services/ads/InHouseAds.hpp"
#include "support/Harness.hpp"

using game::AdManager;
using services::InHouseAds;

namespace {
struct CloseSpy {
    int keepFlying = 0;
    int hidden = 0;
    std::vector<uint64_t> frames;
    void onKeepFlying() { ++keepFlying; }
    void onHidden() {
        ++hidden;
        frames.push_back(engine::Time::frameCount());
    }
};

class InHouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::View::setScreen(768, 1024);
        engine::Settings::set("adsAutoClose", false);
        app::uninstallServices();
        ads = InHouseAds::install(*h.scene);
        AdManager::onRewardedKeepFlyingHidden().subscribe<&CloseSpy::onKeepFlying>(&spy);
        AdManager::onRewardedAdHidden().subscribe<&CloseSpy::onHidden>(&spy);
    }
    void TearDown() override {
        app::uninstallServices();
        engine::Settings::set("adsAutoClose", false);
    }
    // A click takes two frames, one with the pointer pressed and held and one with it released at
    // the same spot. The button has to exist already: during a countdown the ASSERT fails, which
    // ends this helper but not the calling test.
    void clickClose() {
        auto* button = h.scene->findByPathSuffix("closeButton");
        ASSERT_NE(button, nullptr);
        engine::InputFrame f;
        f.pointerPosition = engine::View::worldToScreen(button->position().xy());
        f.pointerPressed = f.pointerHeld = true;
        h.frame(f);
        f.pointerPressed = f.pointerHeld = false;
        f.pointerReleased = true;
        h.frame(f);
    }
    test::SceneHarness h;
    InHouseAds* ads = nullptr;
    CloseSpy spy;
};
}  // namespace

TEST_F(InHouseAdsTest, ARewardedAdCountsDownThenClosesWithOneReportOfEachEvent) {
    AdManager::showRewarded("gamover_continue_rewarded");
    ASSERT_NE(ads->screen(), nullptr);
    h.frame();
    EXPECT_EQ(h.scene->findByPathSuffix("closeButton"), nullptr);  // hidden during the countdown
    engine::InputFrame back;
    back.backPressed = true;
    h.frame(back);
    EXPECT_NE(ads->screen(), nullptr);  // the back key waits for the countdown too
    h.runUntil(5.2);
    EXPECT_NE(h.scene->findByPathSuffix("closeButton"), nullptr);
    EXPECT_EQ(spy.hidden, 0);
    clickClose();
    EXPECT_EQ(spy.keepFlying, 1);
    EXPECT_EQ(spy.hidden, 1);
    h.frames(3);
    EXPECT_EQ(ads->screen(), nullptr);
    EXPECT_EQ(spy.hidden, 1);
}

TEST_F(InHouseAdsTest, OtherRewardedZonesOnlyReportHiddenAndTheBackKeyClosesAfterTheCountdown) {
    AdManager::showRewarded("video_load_rewarded");
    h.runUntil(5.2);
    engine::InputFrame back;
    back.backPressed = true;
    h.frame(back);
    // Keep-flying belongs to the continue zone; this zone reports hidden alone.
    EXPECT_EQ(spy.keepFlying, 0);
    EXPECT_EQ(spy.hidden, 1);
}

TEST_F(InHouseAdsTest, TwoRequestsWhileOneScreenIsUpEachGetTheirClose) {
    AdManager::showRewarded("gamover_continue_rewarded");
    h.frame();
    // This request arrives while the first screen is still counting down, so one click has to
    // answer both: two of each event.
    AdManager::showRewarded("gamover_continue_rewarded");
    h.runUntil(5.2);
    clickClose();
    EXPECT_EQ(spy.keepFlying, 2);
    EXPECT_EQ(spy.hidden, 2);
}

TEST_F(InHouseAdsTest, AnAdThatCannotBeShownOrClosesItselfReportsInTheNextFrame) {
    // A missing template stands for missing art.
    const auto saved = engine::Templates::assetRoot();
    engine::Templates::setAssetRoot("/nonexistent-assets");
    AdManager::showRewarded("gamover_continue_rewarded");
    // The real root returns straight after the request, so the auto-close case below shows no
    // screen because of the setting and not because of a missing template.
    engine::Templates::setAssetRoot(saved);
    EXPECT_EQ(spy.hidden, 0);  // never inside the request
    const uint64_t asked = engine::Time::frameCount();
    h.frame();
    EXPECT_EQ(spy.keepFlying, 1);
    ASSERT_EQ(spy.frames.size(), 1u);
    // The count was read before the step, so asked + 1 is the very next frame.
    EXPECT_EQ(spy.frames[0], asked + 1);
    engine::Settings::set("adsAutoClose", true);
    AdManager::showRewarded("gamover_continue_rewarded");
    EXPECT_EQ(ads->screen(), nullptr);
    h.frame();
    EXPECT_EQ(spy.keepFlying, 2);
}

TEST_F(InHouseAdsTest, AnInterstitialClosesAtOnceAndReportsNothing) {
    AdManager::showInterstitial("gameover_zone");
    ASSERT_NE(ads->screen(), nullptr);
    h.frame();
    EXPECT_NE(h.scene->findByPathSuffix("closeButton"), nullptr);
    clickClose();
    EXPECT_EQ(ads->screen(), nullptr);
    EXPECT_EQ(spy.hidden, 0);
}

TEST(AdManagerFacade, CallbackFlagsAndTheBannerGuard) {
    app::uninstallServices();
    AdManager::setCallbacks();
    AdManager::setCallbacks();
    EXPECT_TRUE(AdManager::adsCallbackSet());
    EXPECT_TRUE(AdManager::rewardedCallbackSet());
    EXPECT_FALSE(AdManager::bannerCallbackSet());
    engine::Log::startCapture();
    AdManager::showBanner("top", "home_top_banner");
    AdManager::hideBanner();
    auto lines = engine::Log::stopCapture();
    // The whole capture is compared, so one extra line fails the test. The position "top" isn't
    // part of the expected text, and the arrow is followed by two spaces.
    EXPECT_EQ(lines, (std::vector<std::string>{"SHOW BANNER ->  home_top_banner", "HIDE BANNER"}));
    app::uninstallServices();
}
