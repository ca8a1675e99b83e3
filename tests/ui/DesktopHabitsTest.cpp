/*
 * Plays the game through keys and window sizes and checks which screen answers a press and whether
 * pictures stay in view. Tests move the game on with run(), tap() and key(), then read the screens
 * it holds at that moment. Much of it rests on one press having one effect: a back press that
 * closes something must not also reach the title beneath and raise the quit question.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.hpp"
#include "engine/platform/Device.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "game/flight/Player.hpp"
#include "game/shop/ShopMenu.hpp"
#include "game/video/TobbinTVMenu.hpp"
#include "game/ui/RateUs.hpp"
#include "game/ui/ScreenDimension.hpp"
#include "services/ads/InHouseAdScreen.hpp"
#include "support/GameScene.hpp"

namespace {
using engine::Key;

class DesktopHabits : public test::GameScene {
protected:
    // Sends the key in one frame and follows it with an empty one, so the press has ended and its
    // effects have had a frame to show before the test looks. HTTP answers are polled around the
    // first frame, so those already waiting are delivered as well.
    void key(Key k) {
        engine::InputFrame f;
        f.key(k);
        engine::Http::poll();
        h.frame(f);
        engine::Http::poll();
        h.frame();
    }
    void back() { key(Key::Escape); }
    // No taps: the plane falls to the ground and the game-over screen comes up.
    void crash() {
        // Gives the fall at most 600 steps of 1/60 s, ten seconds of game time. Either screen ends
        // the wait, since a good score brings the rating dialog first.
        for (int i = 0; i < 600 && !game->postGameMenu && !game->rateUs; ++i)
            run(1.0 / 60);
        // An ASSERT in a helper leaves the helper alone; the calling test carries on after a
        // failure here.
        ASSERT_TRUE(game->postGameMenu || game->rateUs) << "no game over";
    }
    // The menu object may exist while hidden under another screen, so being active in the
    // hierarchy is what counts.
    bool titleShown() const { return game->titleMenu && game->titleMenu->gameObject()->activeInHierarchy(); }
    // Counts yes/no boxes of any kind. Destroyed ones can still be in the scene's list, so they
    // are skipped; otherwise a box just closed would count as open.
    int quitBoxes() const {
        int n = 0;
        for (auto* c : h.scene->components())
            if (dynamic_cast<game::YesNoMessageOverlay*>(c) && !c->isDestroyed()) ++n;
        return n;
    }
    void resize(int w, int hgt) {
        engine::View::setScreen(w, hgt);
        h.scene->screenResized();  // what the frame loop does when the window's size changes
    }
    // Every drawn picture under the object lies inside the visible world.
    void expectWholeOnScreen(const engine::GameObject& root, const std::string& what) {
        // The world is centred on the origin, so half the visible size gives the edges on both
        // sides.
        const float half = engine::View::visibleWidth() / 2, top = engine::View::visibleHeight() / 2;
        int checked = 0;
        std::function<void(const engine::GameObject&)> walk = [&](const engine::GameObject& o) {
            // An inactive object hides its whole subtree, so the walk stops here.
            if (!o.activeInHierarchy()) return;
            engine::Quad q;
            bool have = false;
            // A GUI image is preferred and a world sprite is the fallback. An object with neither
            // is not measured, but its children still are.
            if (auto* img = o.getComponent<engine::Image>(); img && !img->displayedSprite().empty()) {
                q = img->spriteQuad();
                have = true;
            } else if (auto* s = o.getComponent<engine::SpriteRenderer>(); s && !s->sprite.empty()) {
                q = s->worldQuad();
                have = true;
            }
            if (have) {
                ++checked;
                // A mirrored picture may have a negative size, hence the absolute values. Half a
                // unit of overhang is allowed on each side.
                const float w = std::abs(q.size.x) / 2, hh = std::abs(q.size.y) / 2;
                EXPECT_GE(q.center.x - w, -half - 0.5f) << what << ": " << o.name();
                EXPECT_LE(q.center.x + w, half + 0.5f) << what << ": " << o.name();
                EXPECT_LE(q.center.y + hh, top + 0.5f) << what << ": " << o.name();
                EXPECT_GE(q.center.y - hh, -top - 0.5f) << what << ": " << o.name();
            }
            for (const auto& c : o.children())
                walk(*c);
        };
        walk(root);
        // Without this a tree with nothing drawn would pass.
        EXPECT_GT(checked, 0) << what;
    }
};

// Runs pause and resume in one flight for both keys, so the second round also shows that a resumed
// game can be paused again.
TEST_F(DesktopHabits, InFlightBackAndPPauseAndTheSameKeyResumes) {
    startRun();
    game::Player* plane = game->player.get();
    for (Key k : {Key::Escape, Key::P}) {
        key(k);
        ASSERT_TRUE(game->gameHUD->isPause) << static_cast<int>(k);
        // Copied, not referenced, so it keeps the height at the moment of the pause. The later
        // comparisons are exact: a single step of flight would show.
        const engine::Vec3 at = plane->gameObject()->position();
        run(0.5);
        EXPECT_EQ(plane->gameObject()->position().y, at.y) << "the flight stands still";
        key(k);
        // The same key starts the 3-2-1; the flight goes on when it ends.
        ASSERT_TRUE(game->pauseMenu) << static_cast<int>(k);
        EXPECT_TRUE(game->pauseMenu->isCountingDown());
        EXPECT_EQ(plane->gameObject()->position().y, at.y);
        // Three counts plus a small margin, so the check falls just after the countdown's end.
        run(game::PauseMenu::kCountStepSeconds * 3 + 0.05);
        EXPECT_FALSE(game->gameHUD->isPause);
        EXPECT_FALSE(game->isPaused());
        run(0.2);
        EXPECT_NE(plane->gameObject()->position().y, at.y) << "and goes on";
    }
}

// Needs two game overs, because Enter uses up the first one. The second is reached from the ready
// overlay by waiting, tapping and falling again.
TEST_F(DesktopHabits, OnGameOverBackGoesToTheTitleAndEnterPlaysAgain) {
    startRun();
    crash();
    run(0.5);
    key(Key::Return);
    EXPECT_FALSE(game->postGameMenu);
    EXPECT_TRUE(game->readyOverlay) << "Enter is Again";
    run(1.6);
    tap();
    crash();
    run(0.5);
    back();
    EXPECT_FALSE(game->postGameMenu);
    EXPECT_FALSE(game->player);
    EXPECT_TRUE(titleShown());
    EXPECT_EQ(quitBoxes(), 0) << "the same press does not reach the title";
}

// Space goes first, while the title is untouched, so that Enter is then tried on the same title
// and a failure of either key can be told apart.
TEST_F(DesktopHabits, EnterOnTheTitlePlaysAndSpacePressesNoButton) {
    key(Key::Space);
    EXPECT_TRUE(titleShown());
    EXPECT_FALSE(game->readyOverlay);
    key(Key::Return);
    EXPECT_FALSE(titleShown());
    EXPECT_TRUE(game->readyOverlay);
}

// The box count tells the steps apart: 1 after back, still 1 after Enter, 0 after the next back. A
// press that closed the box and also reached the title would leave 1 there instead of 0.
TEST_F(DesktopHabits, TheQuitQuestionAnswersBackWithNoAndEnterNeverQuits) {
    back();
    ASSERT_EQ(quitBoxes(), 1);
    key(Key::Return);
    EXPECT_FALSE(engine::Device::quitRequested());
    EXPECT_EQ(quitBoxes(), 1);
    back();
    EXPECT_EQ(quitBoxes(), 0) << "back is No";
    EXPECT_FALSE(engine::Device::quitRequested());
    back();
    EXPECT_EQ(quitBoxes(), 1) << "and the title asks again at the next press";
}

class DesktopHabitsWithAds : public DesktopHabits {
protected:
    // With adsAutoClose off, the ad is still up when the test comes to press back.
    void configure() override { engine::Settings::set("adsAutoClose", false); }
    // Passes over ads already destroyed but still listed, so null means that no ad is open.
    services::InHouseAdScreen* adScreen() const {
        for (auto* c : h.scene->components())
            if (auto* s = dynamic_cast<services::InHouseAdScreen*>(c); s && !s->isDestroyed()) return s;
        return nullptr;
    }
};

// The first back closes the ad and must leave the count of quit boxes at 0; the second finds the
// title on top and raises one.
TEST_F(DesktopHabitsWithAds, AnInterstitialOverTheTitleTakesTheBackPressAlone) {
    game::AdManager::showInterstitial(game::Game::kTitleAdZone);
    run(0.1);
    ASSERT_NE(adScreen(), nullptr);
    back();
    EXPECT_EQ(adScreen(), nullptr);
    EXPECT_EQ(quitBoxes(), 0);
    back();
    EXPECT_EQ(quitBoxes(), 1);
}

TEST_F(DesktopHabits, BackOnTheRateUsDialogClosesItAsNotNow) {
    startRun();
    // Reaching this score is what makes the crash end in the rating dialog. crash() accepts either
    // screen, so the next assertion makes sure which one came.
    game->setScore(game::Game::kRateUsScore);
    crash();
    ASSERT_TRUE(game->rateUs);
    EXPECT_FALSE(game->postGameMenu);
    back();
    EXPECT_FALSE(game->rateUs);
    EXPECT_TRUE(game->postGameMenu) << "the game-over screen follows";
    // Closing with back must still record that the dialog was shown.
    EXPECT_TRUE(save().hasShownRateUs);
}

// Back leaves the video channel and the shop as their back buttons do, while loading too, and
// the title under them does not hear the same press.
TEST_F(DesktopHabits, BackLeavesTheVideoChannelAndTheShop) {
    // Round 0 opens the video channel and round 1 the shop. Both pointers are checked each time,
    // so neither screen may linger.
    for (int screen = 0; screen < 2; ++screen) {
        if (screen == 0)
            game->onTobbinTVButtonClick();
        else
            game->onShopButtonClick();
        run(1.0 / 60);
        // Proves that the title was covered; otherwise finding it shown at the end would mean
        // nothing.
        ASSERT_FALSE(titleShown()) << screen;
        back();
        run(0.1);
        EXPECT_FALSE(game->videoMenu) << screen;
        EXPECT_FALSE(game->shopMenu) << screen;
        EXPECT_TRUE(titleShown()) << screen;
        EXPECT_EQ(quitBoxes(), 0) << screen;
    }
}

TEST_F(DesktopHabits, TheSoundButtonFollowsAMuteFromAnywhereAtOnce) {
    engine::AudioDevice& audio = engine::Audio::device();
    // The audio device is shared by the process, so its state is remembered here and put back
    // below. Starting from whichever state it has, the test works muted or not.
    const bool before = audio.muted();
    engine::Image* icon = game->titleMenu->soundButton->button()->target();
    ASSERT_NE(icon, nullptr);
    // A copy, since the icon's sprite name is changed in place.
    const std::string shown = icon->sprite;
    audio.setMuted(!before);  // what M does at the mixer
    run(1.0 / 60);
    EXPECT_NE(icon->sprite, shown);
    audio.setMuted(before);
    run(1.0 / 60);
    EXPECT_EQ(icon->sprite, shown);
}

// The title's sound button stays inside the visible width at every portrait aspect, and
// moves when the window changes.
TEST_F(DesktopHabits, TheSoundButtonIsOnScreenAtEveryAspect) {
    // Width over height runs from 0.75 down to about 0.46. The same title is resized from one to
    // the next, so the button has to move and not merely be built in the right place.
    for (auto [w, hgt] : {std::pair{768, 1024}, {576, 1024}, {473, 1024}, {540, 1170}}) {
        resize(w, hgt);
        expectWholeOnScreen(*game->titleMenu->soundButton->gameObject(), std::to_string(w) + "x" + std::to_string(hgt));
    }
}

// Goes from an aspect of 0.75 to about 0.47 in mid-flight and back, then narrows again before the
// crash so that the game-over panel is built in the narrow window.
TEST_F(DesktopHabits, AWindowNarrowedInFlightKeepsThePlaneThePauseButtonAndThenTheGameOverPanel) {
    resize(540, 720);
    startRun();
    run(0.3);
    resize(400, 860);
    run(0.1);
    expectWholeOnScreen(*game->player->gameObject(), "plane");
    expectWholeOnScreen(*game->gameHUD->pauseButton->gameObject(), "pause button");
    // Widened again the plane keeps its distance from the left edge.
    const float fromEdge = game->player->gameObject()->position().x + engine::View::visibleWidth() / 2;
    // The distance was measured in the narrow window. The left edge moves outwards here, so the
    // plane's x must change by the same amount to keep it.
    resize(540, 720);
    EXPECT_NEAR(game->player->gameObject()->position().x + engine::View::visibleWidth() / 2, fromEdge, 0.5f);
    resize(400, 860);
    crash();
    run(1.0);
    expectWholeOnScreen(*game->postGameMenu->gameObject()->findChild("Panel"), "game-over panel");
}

}  // namespace
