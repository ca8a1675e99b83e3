/*
 * Covers the time before flight: the title menu, its row of buttons and banner, and the wait for
 * the first tap. Starting from the title makes a ready overlay, and it yields to the HUD once
 * there has been a tap and the plane has arrived. Most tests depend on elapsed time, so the
 * lengths of the runs are part of what they check.
 */
#include <gtest/gtest.h>

#include "game/data/GameConfig.hpp"
#include "game/data/GameDataManager.hpp"
#include "support/GameScene.hpp"

class TitleAndReady : public test::GameScene {};

TEST_F(TitleAndReady, ATapDuringTheEntryStartsTheRunOnceThePlaneIsReady) {
    game->onPlayButtonClick();
    run(0.3);
    // An early tap is remembered, not dropped. About 1.3 s after play the overlay still waits for
    // the plane, and by about 1.7 s the run has begun without a second tap.
    tap();  // long before the plane has flown in
    EXPECT_TRUE(game->readyOverlay);
    run(1.0);
    EXPECT_TRUE(game->readyOverlay);  // the plane is not ready yet
    run(0.4);
    EXPECT_FALSE(game->readyOverlay);
    EXPECT_TRUE(game->gameHUD);
}

TEST_F(TitleAndReady, WithoutATapNothingStartsAndTheBackKeyDoesNothing) {
    game->onPlayButtonClick();
    engine::InputFrame back;
    back.backPressed = true;
    // The back key goes in while the overlay waits. It may neither leave the game nor open the
    // yes/no box looked for at the end.
    run(0.2, back);
    run(4.0);
    EXPECT_TRUE(game->readyOverlay);
    EXPECT_EQ(game->readyOverlay->readyLabel->string(), "Tap when ready!");
    EXPECT_FALSE(game->gameHUD);
    EXPECT_EQ(h.scene->findByPathSuffix("YesNoMessageOverlay"), nullptr);
}

TEST_F(TitleAndReady, TheTitleShowsAtEightyFivePercentAndBackgroundingItChangesNothing) {
    const engine::Vec3 s = game->titleMenu->gameObject()->localScale();
    EXPECT_FLOAT_EQ(s.x, 0.85f);
    EXPECT_FLOAT_EQ(s.y, 0.85f);
    h.scene->applicationPause(true);
    h.scene->applicationPause(false);
    run(0.2);
    EXPECT_TRUE(game->titleMenu->gameObject()->activeSelf());
    EXPECT_FALSE(game->player);
    EXPECT_TRUE(game->titleMenu->playButton->isActive());
}

TEST_F(TitleAndReady, WithAdsRemovedTheShopGoesAndTheRowClosesUpAboutTheMiddle) {
    game::TitleMenu* title = game->titleMenu.get();
    const float y = title->tobbinTVButton->gameObject()->localPosition().y;
    game::GameSaveManager::gameSave()->hasRemovedAds = true;
    title->showRemoveAdButton();
    title->showRemoveAdButton();  // applied again on every showing: the same place
    EXPECT_FALSE(title->shopButton->gameObject()->activeSelf());
    const engine::Vec3 more = title->moreAppsButton->gameObject()->localPosition();
    const engine::Vec3 video = title->tobbinTVButton->gameObject()->localPosition();
    // Two buttons remain, so centring puts them at minus and plus half of kRowSpacing. Closing up
    // changes x alone; both keep the row's height.
    EXPECT_FLOAT_EQ(more.x, -video.x);
    EXPECT_FLOAT_EQ(video.x - more.x, game::TitleMenu::kRowSpacing);
    EXPECT_FLOAT_EQ(more.y, y);
    EXPECT_FLOAT_EQ(video.y, y);
}

TEST_F(TitleAndReady, CrossPromotionStaysHiddenWhenOffAndShowsAfterTheEntryWhenOn) {
    game::CrossPromotion* banner = game->titleMenu->crossPromo.get();
    ASSERT_NE(banner, nullptr);
    auto shown = [&] { return banner->images[0]->enabled(); };
    EXPECT_FALSE(shown());  // the shipped tuning keeps it off
    // Goes to the game and back so that the title is shown a second time; returning must not bring
    // the banner out while it is switched off.
    game->onPlayButtonClick();
    game->onPostGameMainMenuButtonClick();
    run(3.0);
    EXPECT_FALSE(shown());
    // Copies the current tuning and changes one switch, so all other values stay as loaded.
    game::GameData on = game::GameDataManager::current();
    on.showCrossPromotion = true;
    game::GameDataManager::instance()->setGameDataForTests(on);
    game->titleMenu->gameObject()->setActive(false);
    game->titleMenu->gameObject()->setActive(true);  // shown again: the entry replays
    // The banner is due 1.75 s after the title is shown: 1.6 s is just short of it and 1.9 s just
    // past.
    run(1.0 + 0.6);
    EXPECT_FALSE(shown());  // the entry takes 1 s, then 0.75 s
    run(0.3);
    EXPECT_TRUE(shown());
}
