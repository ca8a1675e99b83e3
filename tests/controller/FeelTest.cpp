#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioDevice.hpp"
#include "engine/render/View.hpp"
#include "engine/ui/Button.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/flight/UserController.hpp"
#include "game/ui/ScreenDimension.hpp"
#include "services/gameservice/AchievementToast.hpp"
#include "services/gameservice/LocalGameService.hpp"
#include "support/GameScene.hpp"
#include "support/RecordingAudio.hpp"

// How the game answers the player: the climb of the first tap, the tilt, the point, the crash,
// the new best, the unlock banner, the pause screen and the marker above the top edge.
class Feel : public test::GameScene {
protected:
    void configure() override { engine::Audio::setDevice(&audio); }
    void TearDown() override {
        GameScene::TearDown();
        engine::Audio::setDevice(nullptr);
    }
    // A press and a release on the centre of `o`, as a player's finger would.
    void click(engine::GameObject* o) {
        ASSERT_NE(o, nullptr);
        engine::InputFrame f;
        f.pointerPosition = engine::View::worldToScreen({o->position().x, o->position().y});
        f.pointerPressed = f.pointerHeld = true;
        engine::Http::poll();
        h.frame(f);
        f.pointerPressed = f.pointerHeld = false;
        f.pointerReleased = true;
        engine::Http::poll();
        h.frame(f);
    }
    void pass(int n) {
        for (int i = 0; i < n; ++i) game->obstacleManager->onObstaclePassed.raise();
    }
    int plays(const std::string& clip) const {
        return static_cast<int>(std::count(audio.events.begin(), audio.events.end(), "play " + clip));
    }
    float planeY() { return game->player->gameObject()->position().y; }

    test::RecordingAudio audio;
};

TEST_F(Feel, TheTapThatStartsARunIsItsFirstClimbForANewGameAndAContinue) {
    for (const bool continuing : {false, true}) {
        if (!continuing) {
            game->onPlayButtonClick();
        } else {
            game->player->crash();
            run(0.1);
            ASSERT_TRUE(game->postGameMenu);
            game->keepPlaying();
        }
        run(1.6);
        const float before = planeY();
        tap();
        run(0.1);
        EXPECT_GT(planeY(), before + 20) << (continuing ? "continue" : "new game");
        EXPECT_GT(game->player->controller()->speedY, 0);
    }
}

TEST_F(Feel, ThePlaneTiltsWithItsClimbWithinItsLimitsAndTheColliderStaysLevel) {
    startRun();
    run(0.1);
    const float climbing = game->player->tilt();
    EXPECT_GT(climbing, 5);
    run(1.2);  // no more taps: a long fall
    const float falling = game->player->tilt();
    EXPECT_LT(falling, -20);
    EXPECT_GE(falling, -32.01f);
    for (int i = 0; i < 3; ++i) {  // a burst of taps climbs hard, yet the nose stops at its limit
        tap();
        run(0.05);
        EXPECT_LE(game->player->tilt(), 24.01f);
    }
    EXPECT_FLOAT_EQ(game->player->gameObject()->localRotation(), 0);
    EXPECT_FLOAT_EQ(game->player->gameObject()->findChild("Tilt")->localRotation(), game->player->tilt());
}

TEST_F(Feel, APointPopsTheScoreAndPlaysThePointSound) {
    startRun();
    game::GameHUD* hud = game->gameHUD.get();
    EXPECT_FLOAT_EQ(hud->scoreScale(), 1);
    pass(1);
    EXPECT_EQ(plays("Audio/Point"), 1);
    run(0.05);
    EXPECT_GT(hud->scoreLabel->gameObject()->localScale().x, 1.1f);
    run(0.5);
    EXPECT_FLOAT_EQ(hud->scoreLabel->gameObject()->localScale().x, 1);
    EXPECT_EQ(hud->scoreLabel->string(), "1");
}

TEST_F(Feel, AHitFlashesAndShakesAndTheGameOverPanelTakesTapsOnlyOnceItHasLanded) {
    startRun();
    game->player->fall();
    run(0.05);
    EXPECT_NE(h.scene->findByPathSuffix("CrashFlash"), nullptr);
    ASSERT_TRUE(game->screenShake);
    EXPECT_TRUE(game->screenShake->isShaking());
    run(0.5);
    EXPECT_EQ(h.scene->findByPathSuffix("CrashFlash"), nullptr);  // gone by itself
    EXPECT_FALSE(game->screenShake->isShaking());
    game->player->crash();
    run(0.05);
    game::PostGameMenu* menu = game->postGameMenu.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->hasLanded());
    click(menu->mainMenuButton->gameObject());  // mid-slide: nothing happens
    EXPECT_TRUE(game->postGameMenu);
    run(game::PostGameMenu::kSlideSeconds + 0.1);
    EXPECT_TRUE(menu->hasLanded());
    EXPECT_NEAR(menu->panel->localPosition().y, 120, 0.01);  // where the template puts it
    EXPECT_TRUE(menu->playAgainButton->isActive());  // not greyed: it only waited
    click(menu->mainMenuButton->gameObject());
    EXPECT_FALSE(game->postGameMenu);
    EXPECT_TRUE(game->titleMenu->gameObject()->activeSelf());
}

TEST_F(Feel, ANewBestGetsItsMomentAndTheTitleShowsTheBest) {
    struct Case {
        int best;
        int score;
        bool newBest;
    };
    // A first run of 0 is no best at all; a tie is not a new one.
    for (const Case c : {Case{0, 0, false}, Case{0, 3, true}, Case{3, 3, false}, Case{3, 7, true}}) {
        save().score = c.best;
        audio.events.clear();
        startRun();
        pass(c.score);
        game->player->crash();
        run(game::PostGameMenu::kSlideSeconds + 0.2);
        game::PostGameMenu* menu = game->postGameMenu.get();
        ASSERT_NE(menu, nullptr);
        const int best = std::max(c.best, c.score);
        EXPECT_EQ(menu->isShowingNewBest(), c.newBest) << c.best << " " << c.score;
        EXPECT_EQ(plays("Audio/NewBest"), c.newBest ? 1 : 0);
        EXPECT_EQ(menu->bestCrown->activeSelf(), best > 0);
        game->onPostGameMainMenuButtonClick();
        run(0.1);
        game::TitleMenu* title = game->titleMenu.get();
        EXPECT_EQ(title->bestScore->activeInHierarchy(), best > 0);
        if (best > 0) {
            EXPECT_EQ(title->bestScoreLabel->string(), "BEST " + std::to_string(best));
        }
    }
}

TEST_F(Feel, ScoreFiveAnnouncesTheUnlockWithoutTakingTheTapOrPausingTheFlight) {
    startRun();
    pass(5);
    run(0.1);  // the service answers in the next frame
    services::LocalGameService* service = services::LocalGameService::active();
    ASSERT_NE(service, nullptr);
    services::AchievementToast* toast = service->toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isShowing());
    EXPECT_EQ(toast->headingText->string(), "ACHIEVEMENT UNLOCKED");
    EXPECT_FALSE(toast->currentTitle().empty());
    EXPECT_EQ(plays("Audio/Achievement"), 1);
    // A tap on the banner itself still flies the plane, and nothing paused.
    const float before = planeY();
    engine::InputFrame f;
    f.pointerPressed = f.pointerHeld = true;
    f.pointerPosition = engine::View::worldToScreen({0, toast->banner->position().y});
    engine::Http::poll();
    h.frame(f);
    run(0.1);
    EXPECT_GT(planeY(), before);
    EXPECT_FALSE(game->isPaused());
    // The plane hovers while the banner runs its course, so the run is still on for the next.
    game->player->controller()->setActive(false);
    game->player->controller()->speedY = 0;
    run(services::AchievementToast::kSlideSeconds * 2 + services::AchievementToast::kHoldSeconds);
    EXPECT_FALSE(toast->isShowing());
    pass(5);  // the next unlock (10) uses the same banner again
    run(0.1);
    EXPECT_EQ(service->toast(), toast);
    EXPECT_TRUE(toast->isShowing());
}

TEST_F(Feel, PauseDimsTheWorldCountsThreeTwoOneOnResumeAndHomeLeavesForTheTitle) {
    startRun();
    pass(2);
    game->pause();
    ASSERT_TRUE(game->isPaused());
    game::PauseMenu* menu = game->pauseMenu.get();
    EXPECT_EQ(h.scene->findByPathSuffix("PauseMenu/Panel/title")->getComponent<engine::TextLabel>()->string(),
              "PAUSED");
    EXPECT_FALSE(game->player->engineLoopAudio);  // the engine hum stops with the game
    const float y = planeY();
    run(1.0);
    EXPECT_FLOAT_EQ(planeY(), y);
    game->pause();  // already paused: nothing more
    EXPECT_EQ(game->pauseMenu.get(), menu);

    game->resume();
    game->resume();  // a second press while counting changes nothing
    std::vector<std::string> digits;
    while (game->isPaused() && digits.size() < 10) {
        const std::string& d = menu->countdownLabel->string();
        if (menu->isCountingDown() && (digits.empty() || digits.back() != d)) digits.push_back(d);
        EXPECT_FLOAT_EQ(planeY(), y);  // the plane waits for the count
        run(0.05);
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(plays("Audio/Countdown"), 3);
    EXPECT_FALSE(game->gameHUD->isPause);
    EXPECT_TRUE(game->player->engineLoopAudio);
    run(0.3);
    EXPECT_NE(planeY(), y);

    game->pause();
    click(game->pauseMenu->homeButton->gameObject());
    run(0.1);
    EXPECT_FALSE(game->isPaused());
    EXPECT_FALSE(game->player);
    EXPECT_FALSE(game->gameHUD);
    EXPECT_TRUE(game->titleMenu->gameObject()->activeSelf());
    EXPECT_EQ(save().score, 2);  // the best reached still counts
    game->onPlayButtonClick();  // and a new game starts cleanly from there
    run(1.6);
    tap();
    EXPECT_TRUE(game->gameHUD);
}

TEST_F(Feel, AMarkerOnTheTopEdgeFollowsThePlaneWhileItIsAboveTheScreen) {
    startRun();
    game::GameHUD* hud = game->gameHUD.get();
    run(0.05);
    EXPECT_FALSE(hud->isMarkerShown());
    engine::GameObject* plane = game->player->gameObject();
    const float top = game::ScreenDimension::screenTop();
    struct Case {
        float y;
        bool shown;
    };
    // Half out is still seen; wholly out gets the marker.
    for (const Case c : {Case{top, false}, Case{top + 100, true}, Case{top + 400, true}, Case{0, false}}) {
        plane->setPosition({plane->position().x, c.y, 0});
        game->player->controller()->speedY = 0;
        h.frame();
        EXPECT_EQ(hud->isMarkerShown(), c.shown) << c.y;
        if (c.shown) {
            EXPECT_NEAR(hud->topMarker->position().x, plane->position().x, 0.01);
            EXPECT_NEAR(hud->topMarker->position().y, top, 0.01);
        }
    }
}

TEST_F(Feel, WithAdsRemovedTheGameOverServiceRowClosesUpAboutTheMiddle) {
    save().hasRemovedAds = true;
    startRun();
    game->player->crash();
    run(0.1);
    game::PostGameMenu* menu = game->postGameMenu.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->shopButton->gameObject()->activeSelf());
    const float left = menu->leaderboardButton->gameObject()->localPosition().x;
    const float right = menu->achievementButton->gameObject()->localPosition().x;
    EXPECT_FLOAT_EQ(left, -right);
    EXPECT_FLOAT_EQ(right - left, game::PostGameMenu::kBottomRowSpacing);
}

// The rate-us question comes first at a run of 20 or more; an ad due at that game over waits.
class FeelAds : public Feel {
protected:
    void configure() override {
        Feel::configure();
        engine::Settings::set("adsAutoClose", false);
    }
};

TEST_F(FeelAds, AnInterstitialWaitsForTheRateUsDialogToClose) {
    game::GameDataManager::instance()->loadDefaultGameData();  // the game-over zone fires at once
    startRun();
    pass(20);
    game->player->crash();
    run(0.1);
    ASSERT_TRUE(game->rateUs);
    EXPECT_EQ(h.scene->findByPathSuffix("Interstitial"), nullptr);
    game->rateUs->onViewClosed.raise();
    run(0.1);
    EXPECT_FALSE(game->rateUs);
    EXPECT_TRUE(game->postGameMenu);
    EXPECT_NE(h.scene->findByPathSuffix("Interstitial"), nullptr);
}
