/*
 * Drives the game's own menu handlers and checks which screens exist, which one is active and
 * which is reported as shown. Each test starts on the title, opens the shop or the video channel,
 * and lets time run before it looks at the scene, so that a closed screen has had frames in which
 * to leave it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameMain.hpp"
#include "engine/core/Time.hpp"
#include "engine/net/Http.hpp"
#include "engine/render/View.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/ShownScreen.hpp"
#include "game/controller/Game.hpp"
#include "game/shop/ShopMenu.hpp"
#include "game/video/TobbinTVMenu.hpp"
#include "support/GameScene.hpp"

class Navigation : public test::GameScene {};

TEST_F(Navigation, FromTheVideoChannelTheShopLeadsBackToTheTitleNotTheChannel) {
    game->onTobbinTVButtonClick();
    ASSERT_TRUE(game->videoMenu);
    EXPECT_FALSE(game->titleMenu->gameObject()->activeSelf());
    run(0.5);
    game->onTobbinTVGoToShopMenu();
    run(0.1);
    EXPECT_FALSE(game->videoMenu);
    EXPECT_EQ(h.scene->findByPathSuffix("TobbinTVMenu"), nullptr);
    ASSERT_TRUE(game->shopMenu);
    // No frame runs between this click and the checks below, so the click itself has to clear the
    // shop and bring the title back.
    game->shopMenu->backButton->onButtonClick();
    EXPECT_FALSE(game->shopMenu);
    EXPECT_TRUE(game->titleMenu->gameObject()->activeSelf());
    EXPECT_TRUE(game->bushHack->activeSelf());
}

TEST_F(Navigation, AtMostOneShopAndOneChannelAndTheShopFromTheTitleEndsNothing) {
    game->onShopButtonClick();
    game->onShopButtonClick();
    run(0.1);
    int shops = 0;
    // Roots are counted by name, and one already marked destroyed is left out because it may still
    // be in the list. The bool adds 0 or 1.
    for (const auto& root : h.scene->roots())
        shops += !root->isDestroyed() && root->name() == "ShopMenu";
    EXPECT_EQ(shops, 1);
    game->onShopMenuBackButtonClick();
    game->onTobbinTVButtonClick();
    game->onTobbinTVButtonClick();
    run(0.1);
    int channels = 0;
    for (const auto& root : h.scene->roots())
        channels += !root->isDestroyed() && root->name() == "TobbinTVMenu";
    EXPECT_EQ(channels, 1);
}

// The screen the frame figures are split by is the one on top: named when it opens, and the
// one under it again when it closes.
TEST_F(Navigation, TheShownScreenIsTheTopmostOneAsScreensOpenAndClose) {
    run(0.1);
    EXPECT_EQ(engine::ShownScreen::name(), "TitleMenu");
    game->onShopButtonClick();
    run(0.1);
    EXPECT_EQ(engine::ShownScreen::name(), "ShopMenu");
    game->shopMenu->backButton->onButtonClick();
    run(0.1);
    EXPECT_EQ(engine::ShownScreen::name(), "TitleMenu");
    game->onTobbinTVButtonClick();
    run(0.5);
    EXPECT_EQ(engine::ShownScreen::name(), "TobbinTVMenu");
}
