/*
 * Plays runs from take-off through crash, continue, replay and return to the title, and checks
 * score, save record, ads and screens on the way. A run goes startRun, pass, crash, then one of
 * the game-over handlers. After play again or a continue, the tests wait and tap before flight
 * resumes. The tests raise events and press buttons from code, except where real taps through the
 * hit test are the point. The save record and the game counter outlive a single run, so
 * expectations late in a test build on its earlier runs.
 */
#include <gtest/gtest.h>

#include "engine/storage/Settings.hpp"
#include "engine/ui/UIHit.hpp"
#include "game/ads/AdManager.hpp"
#include "game/data/GameConfig.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/ui/MessageBus.hpp"
#include "game/shop/ShopMenu.hpp"
#include "game/ui/TitleMenu.hpp"
#include "support/GameScene.hpp"

using game::PostGameMenu;

class RunLifecycle : public test::GameScene {
protected:
    // Passes n obstacles as the course would report them.
    void pass(int n) {
        // Raises the event itself, so the score moves without any obstacle being flown past, and
        // no frame has to run.
        for (int i = 0; i < n; ++i)
            game->obstacleManager->onObstaclePassed.raise();
    }
    // Runs frames after the crash because the game-over screen need not exist when the player's
    // crash() returns. Tests that must stop at the very frame that makes it call the player
    // directly.
    void crash() {
        game->player->crash();
        run(0.1);
    }
    // Reads the label, not a score variable, so a display that lags behind fails too. It needs a
    // live HUD, which a crash removes: call it in flight.
    std::string scoreShown() { return game->gameHUD->scoreLabel->string(); }
};

TEST_F(RunLifecycle, AFreshGameCountsFromZeroAndAContinueResumesFromTheCrashScore) {
    startRun();
    EXPECT_EQ(scoreShown(), "0");
    pass(7);
    EXPECT_EQ(scoreShown(), "7");
    crash();
    ASSERT_TRUE(game->postGameMenu);
    EXPECT_EQ(game->postGameMenu->yourScoreLabel->string(), "7");
    ASSERT_TRUE(game->postGameMenu->keepFlyingButton->gameObject()->activeSelf());
    game->keepPlaying();
    game->keepPlaying();  // pressed twice: one subscription, one continue
    EXPECT_EQ(game::AdManager::onRewardedKeepFlyingHidden().countFor(game), 1u);
    run(0.1);
    EXPECT_FALSE(game->postGameMenu);
    // The allowance starts at 3, so one continue leaves 2. A second press that counted would leave
    // 1.
    EXPECT_EQ(save().rewardCap, 2);
    ASSERT_TRUE(game->readyOverlay);
    EXPECT_EQ(game->readyOverlay->readyLabel->string(), "Tap to keep flying!");
    // The ready overlay gives way only when the plane has flown in, so the wait comes before the
    // tap. The HUD must then exist as soon as tap() returns.
    run(1.6);
    tap();
    EXPECT_EQ(scoreShown(), "7");
    pass(1);
    EXPECT_EQ(scoreShown(), "8");
    crash();
    ASSERT_TRUE(game->postGameMenu);
    EXPECT_FALSE(game->postGameMenu->keepFlyingButton->gameObject()->activeSelf());  // once per run
    game->onPlayAgainButtonClick();
    run(1.6);
    tap();
    EXPECT_EQ(scoreShown(), "0");
    crash();
    EXPECT_TRUE(game->postGameMenu->keepFlyingButton->gameObject()->activeSelf());  // play again re-arms it
}

TEST_F(RunLifecycle, OnlyAHigherScoreIsSavedAndBeforeTheScreenShowsIt) {
    // The first run ties with the stored best, 5 against 5, and leaves it alone. The second run's
    // 6 beats it and has to reach the record, the label and the file.
    save().score = 5;
    startRun();
    pass(5);
    crash();
    EXPECT_EQ(save().score, 5);
    EXPECT_EQ(game->postGameMenu->bestScoreLabel->string(), "5");
    game->onPlayAgainButtonClick();
    run(1.6);
    tap();
    pass(6);
    crash();
    EXPECT_EQ(save().score, 6);
    EXPECT_EQ(game->postGameMenu->bestScoreLabel->string(), "6");
    // Decodes the file instead of asking the manager, so a best score held only in memory would
    // fail here.
    const auto onDisk =
        game::GameSave::decodeFile(*engine::Storage::readFile(game::GameSaveManager::filePath()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->score, 6);
}

TEST_F(RunLifecycle, TheGameOverZoneComesDueAtTheFirstGameOverThenEveryFifth) {
    game::GameDataManager::instance()->loadDefaultGameData();  // the built-in rhythm, not the shipped one
    std::vector<int> due;
    for (int i = 1; i <= 11; ++i) {
        const bool before = save().hasShownAdInGameOverZone;
        const int counter = game::GameConfig::numGames();
        startRun();
        crash();
        // A miss raises the counter and a firing sets it to 0, so 0 after a crash suggests a
        // firing. The second half rules out a counter that merely stayed at 0 once the zone had
        // fired before. Game 1 counts because the flag was still false, games 2 to 5 leave 1 to 4,
        // and game 6 finds 4 and returns to 0.
        if (game::GameConfig::numGames() == 0 && (counter != 0 || !before)) due.push_back(i);
        game->onPostGameMainMenuButtonClick();
        run(0.1);
    }
    EXPECT_EQ(due, (std::vector<int>{1, 6, 11}));
    EXPECT_TRUE(save().hasShownAdInGameOverZone);
}

TEST_F(RunLifecycle, WithAdsRemovedNoGameOverIsCounted) {
    save().hasRemovedAds = true;
    // The counter is static and may hold counts from earlier tests. From a known 0, a 0 after the
    // crash shows that this game over was not counted.
    game::GameConfig::numGames() = 0;
    startRun();
    crash();
    EXPECT_EQ(game::GameConfig::numGames(), 0);
    EXPECT_FALSE(save().hasShownAdInGameOverZone);
    EXPECT_FALSE(game->postGameMenu->shopButton->gameObject()->activeSelf());
}

TEST_F(RunLifecycle, ACrashStraightFromFlightRemovesTheHudAndTheCompanionDoesNotFall) {
    startRun();
    crash();
    EXPECT_FALSE(game->gameHUD);
    EXPECT_EQ(h.scene->findByPathSuffix("GameHUD"), nullptr);
    // No fall() came before this crash, so the companion must still be in its idle state. The next
    // test takes the other route.
    EXPECT_EQ(game->flimbo->animator->currentState(), "Idle");
    EXPECT_TRUE(game->bushHack->activeSelf());
}

TEST_F(RunLifecycle, AFallStopsTheCourseAndTheCompanionFallsBeforeTheCrash) {
    startRun();
    // No frame runs before the next checks, so removing the HUD, stopping the course and starting
    // the companion's fall must all happen inside this call. The crash itself comes later, at the
    // ground.
    game->player->fall();
    EXPECT_FALSE(game->gameHUD);
    EXPECT_FALSE(game->obstacleManager->isActive());
    EXPECT_EQ(game->flimbo->animator->currentState(), "Fall");
    run(2.0);  // down to the ground
    EXPECT_TRUE(game->postGameMenu);
}

TEST_F(RunLifecycle, PauseAndResumeThroughTheHudKeepScoreObstaclesAndSpeed) {
    startRun();
    for (int i = 0; i < 5; ++i) {  // keep flying until the first obstacle is out
        run(0.2);
        tap();
    }
    pass(3);
    ASSERT_FALSE(game->obstacleManager->obstacleList().empty());
    // Index 0 names the same obstacle before and after the pause, as nothing may be added or
    // removed while the course stands still.
    const float x = game->obstacleManager->obstacleList()[0]->position().x;
    game->gameHUD->onPauseButtonClick();
    // Read after pausing and compared straight after resuming, with no flying frame in between.
    // Gravity therefore has no chance to change it, and the comparison covers the pause alone.
    const float speed = game->player->controller()->speedY;
    run(1.0);
    EXPECT_FLOAT_EQ(game->obstacleManager->obstacleList()[0]->position().x, x);
    EXPECT_EQ(game->gameHUD->pauseButton->button()->target()->sprite, "Sprites/UI/Buttons/Resume");
    game->gameHUD->onPauseButtonClick();
    EXPECT_EQ(game->gameHUD->pauseButton->button()->target()->sprite, "Sprites/UI/Buttons/Pause");
    EXPECT_FLOAT_EQ(game->player->controller()->speedY, speed);
    EXPECT_EQ(scoreShown(), "3");
    // Pausing and resuming must not subscribe the game again, or one later pause message would be
    // handled more than once.
    EXPECT_EQ(game::MessageBus::onPause().countFor(game), 1u);
}

TEST_F(RunLifecycle, NoKeepFlyingWithoutAllowanceAndPlayAgainMovesOver) {
    // Plays one whole game with the allowance intact to measure where the play again button
    // normally sits. This has to come before rewardCap is set to 0, which moves the button.
    const float templateX = [&] {
        startRun();
        crash();
        const float xs = game->postGameMenu->playAgainButton->gameObject()->localPosition().x;
        game->onPostGameMainMenuButtonClick();
        return xs;
    }();
    save().rewardCap = 0;
    startRun();
    crash();
    EXPECT_FALSE(game->postGameMenu->keepFlyingButton->gameObject()->activeSelf());
    // With keep flying hidden, play again shifts by 120 units from its measured place, so the test
    // holds even if the template's position changes.
    EXPECT_FLOAT_EQ(game->postGameMenu->playAgainButton->gameObject()->localPosition().x, templateX + 120);
}

TEST_F(RunLifecycle, WhileTheMessageBoxIsUpFiveButtonsIgnoreTapsButKeepFlyingWorks) {
    startRun();
    crash();
    PostGameMenu* menu = game->postGameMenu.get();
    // Puts the message box up without a real connection failure. The menu reports itself disabled,
    // yet keep flying is left out of the buttons that go inactive.
    menu->showNoConnectionOverlay();
    for (auto* b : {menu->playAgainButton.get(), menu->shopButton.get(), menu->mainMenuButton.get(),
                    menu->leaderboardButton.get(), menu->achievementButton.get()})
        EXPECT_FALSE(b->isActive());
    EXPECT_TRUE(menu->keepFlyingButton->isActive());
    EXPECT_FALSE(menu->isEnabled);
    menu->onNoConnectionOverlayOkButtonClick();
    EXPECT_TRUE(menu->playAgainButton->isActive());
    // Calling init on a menu already shown rewrites both labels from its arguments, whatever the
    // run before had scored.
    menu->init(7, 42);
    EXPECT_EQ(menu->yourScoreLabel->string(), "7");
    EXPECT_EQ(menu->bestScoreLabel->string(), "42");
}

TEST_F(RunLifecycle, WithTheMessageBoxUpATapOnKeepFlyingContinuesAndTapsOnTheOthersDoNothing) {
    // Real taps through the scene's hit test, on the centre of each button as drawn.
    auto tapOn = [&](engine::GameObject* o) {
        engine::InputFrame f;
        f.pointerPressed = f.pointerHeld = true;
        f.pointerPosition = engine::View::worldToScreen(o->position().xy());
        h.frame(f);
        engine::InputFrame up;
        up.pointerReleased = true;
        up.pointerPosition = f.pointerPosition;
        h.frame(up);
        run(0.1);
    };
    startRun();
    crash();
    PostGameMenu* menu = game->postGameMenu.get();
    menu->showNoConnectionOverlay();
    for (auto* b : {menu->playAgainButton.get(), menu->shopButton.get(), menu->mainMenuButton.get(),
                    menu->leaderboardButton.get(), menu->achievementButton.get()}) {
        SCOPED_TRACE(b->gameObject()->name());
        // Where the box's own OK button lies over one of them, a tap there is the box's.
        const auto at = engine::View::worldToScreen(b->gameObject()->position().xy());
        if (engine::UIHit::buttonAt(*h.scene, at) == menu->okMessageOverlay->okButton->button()) continue;
        tapOn(b->gameObject());
        // Had a tap closed or replaced the screen, menu and the remaining buttons in the list
        // would dangle. The assert ends the test before they are used again.
        ASSERT_EQ(game->postGameMenu.get(), menu);
        EXPECT_TRUE(menu->okMessageOverlay);
        EXPECT_FALSE(game->titleMenu->gameObject()->activeSelf());
        EXPECT_FALSE(game->shopMenu);
    }
    tapOn(menu->keepFlyingButton->gameObject());
    run(0.2);
    EXPECT_FALSE(game->postGameMenu) << "keep flying did not react under the box";
    EXPECT_EQ(save().rewardCap, 2);
    ASSERT_TRUE(game->readyOverlay);
    EXPECT_EQ(game->readyOverlay->readyLabel->string(), "Tap to keep flying!");
}

TEST_F(RunLifecycle, AScoreOfTwentyShowsRateUsOnceThenTheGameOverScreen) {
    startRun();
    pass(20);
    crash();
    EXPECT_FALSE(game->postGameMenu);
    ASSERT_TRUE(game->rateUs);
    EXPECT_TRUE(save().hasShownRateUs);
    // The score of 20 brings up the rating panels in place of the game-over screen, which appears
    // only after they are closed. Answering no leads to the third panel, whose close button ends
    // them.
    game->rateUs->panel1_no->onButtonClick();
    game->rateUs->panel3_close->onButtonClick();
    run(0.1);
    ASSERT_TRUE(game->postGameMenu);
    EXPECT_EQ(game->postGameMenu->yourScoreLabel->string(), "20");
    game->onPlayAgainButtonClick();
    run(1.6);
    tap();
    // 25 is above the threshold as well, so the flag saved in the first run is what keeps the
    // panels away.
    pass(25);
    crash();
    EXPECT_FALSE(game->rateUs);  // once per installation
    EXPECT_TRUE(game->postGameMenu);
}

TEST_F(RunLifecycle, MainMenuReturnsToALiveTitleAndANewGameMakesANewPlane) {
    startRun();
    crash();
    // Kept for its address alone. The player is given up on the way to the main menu, so this
    // pointer must not be dereferenced afterwards.
    engine::GameObject* oldPlane = game->player->gameObject();
    game->onPostGameMainMenuButtonClick();
    run(0.1);
    EXPECT_TRUE(game->titleMenu->gameObject()->activeSelf());
    EXPECT_FALSE(game->player);
    EXPECT_FALSE(game->flimbo);
    EXPECT_TRUE(game->obstacleManager->obstacleList().empty());
    // The play button was pressed to start the first run, so it has to accept taps again on
    // return.
    EXPECT_TRUE(game->titleMenu->playButton->isActive());
    game->onPlayButtonClick();
    ASSERT_TRUE(game->player);
    EXPECT_NE(game->player->gameObject(), oldPlane);
    EXPECT_TRUE(game->flimbo);
}

TEST_F(RunLifecycle, ALateRewardAfterLeavingTheGameOverScreenGrantsNothing) {
    // With automatic closing off, the ad stays up until the test raises the close event, which
    // puts that event after the player has left.
    engine::Settings::set("adsAutoClose", false);
    startRun();
    crash();
    game->keepPlaying();                    // the rewarded ad is up...
    game->onPostGameMainMenuButtonClick();  // ...and the player leaves anyway
    EXPECT_EQ(game::AdManager::onRewardedKeepFlyingHidden().countFor(game), 0u);
    // The game unsubscribed on leaving, so this reaches no handler of its own: no plane, no
    // overlay, and the allowance stays at 3.
    game::AdManager::onRewardedKeepFlyingHidden().raise();  // a late close
    run(0.1);
    EXPECT_FALSE(game->player);
    EXPECT_FALSE(game->readyOverlay);
    EXPECT_EQ(save().rewardCap, 3);
}

class RunLifecycleNarrow : public RunLifecycle {
protected:
    // A narrow screen moves the side edges inwards but leaves the top where it was, which shows
    // whether the HUD follows the real edge.
    void configure() override { screenWidth = 576; }
};

TEST_F(RunLifecycleNarrow, TheHudPinsItsPauseButtonToTheTopLeftCorner) {
    startRun();
    const engine::Vec3 anchor = game->gameHUD->pauseButtonHandler->position();
    // The left edge lies at -512 * 0.5625 = -288, half of the 576 width. The top edge stays at
    // 512.
    EXPECT_NEAR(anchor.x, -512 * 0.5625f, 1e-3);
    EXPECT_NEAR(anchor.y, 512, 1e-3);
    EXPECT_NEAR(game->gameHUD->scoreHandler->position().y, 512, 1e-3);
    game->gameHUD->updateScore(123);
    EXPECT_EQ(scoreShown(), "123");
}

// A screen made during a frame has started before that frame is drawn: its first picture is
// the one its start sets up, never the template's raw state.
TEST_F(RunLifecycle, ScreensMadeDuringAFrameAreDrawnOnlyAsTheirStartLeavesThem) {
    // Whole frames (a finished request may make the screen before the scene steps), ending
    // with the one that made the screen: what it leaves is what that frame draws.
    auto frameUntil = [&](auto&& made) {
        // The limit turns a screen that never comes into a failed assert instead of an endless
        // loop.
        for (int i = 0; i < 600; ++i) {
            engine::Http::poll();
            h.frame();
            if (made()) return true;
        }
        return false;
    };
    startRun();
    // Calls the player's crash() and not the fixture's, which would run further frames and step
    // past the one under test.
    game->player->crash();
    ASSERT_TRUE(frameUntil([&] { return static_cast<bool>(game->postGameMenu); }));
    // The frame that made the game-over screen is the one about to be drawn.
    auto* promo = game->postGameMenu->crossPromo.get();
    ASSERT_NE(promo, nullptr);
    for (auto& image : promo->images) {
        // An entry may hold no image; those have nothing to hide.
        if (auto* i = image.get()) {
            EXPECT_FALSE(i->enabled()) << "cross-promotion drawn before its start hid it";
        }
    }

    game->onPlayAgainButtonClick();
    run(1.6);
    tap();
    pass(20);
    game->player->crash();
    ASSERT_TRUE(frameUntil([&] { return static_cast<bool>(game->rateUs); }));
    // The first panel alone may show. The other two must already be off in the frame that made
    // them, or they would flash up once.
    EXPECT_TRUE(game->rateUs->panel1->activeInHierarchy());
    EXPECT_FALSE(game->rateUs->panel2->activeInHierarchy());
    EXPECT_FALSE(game->rateUs->panel3->activeInHierarchy());
}
