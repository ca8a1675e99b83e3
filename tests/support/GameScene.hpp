#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Time.hpp"
#include "engine/net/Http.hpp"
#include "engine/render/View.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "app/GameMain.hpp"
#include "game/ads/AdManager.hpp"
#include "game/controller/Game.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/sdk/AppsFlyerLayer.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/sdk/SDKHandler.hpp"
#include "game/shop/StoreManager.hpp"
#include "game/social/SocialManager.hpp"
#include "support/Harness.hpp"
#include "support/Process.hpp"

namespace test {

// The whole game scene in a fresh data folder, stepped like the program does, with the
// controller's handlers at hand. Ads close by themselves unless a test says otherwise.
class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto settings =
            engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
        ASSERT_TRUE(settings) << settings.error();
        engine::Settings::set("adsAutoClose", true);
        configure();
        engine::Storage::setDataDir(dir);
        engine::View::setScreen(screenWidth, 1024);
        const auto hooks = app::hooks();
        hooks.start();
        hooks.buildScene(*h.scene);
        game = h.scene->findByPathSuffix("Game")->getComponent<game::Game>();
        run(1.5);  // the title is live
    }
    void TearDown() override {
        h.scene.reset();
        // The local services write on their own threads: let them finish before the folder goes.
        app::uninstallServices();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Settings a fixture changes before the game starts.
    virtual void configure() {}
    void run(double seconds, const engine::InputFrame& input = {}) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() + 1e-6 < end) {
            engine::Http::poll();
            h.frame(input);
        }
    }
    void tap() {
        engine::InputFrame f;
        f.pointerPressed = f.pointerHeld = true;
        f.pointerPosition = {384, 700};
        engine::Http::poll();
        h.frame(f);
        engine::Http::poll();
        h.frame();
    }
    // Play, wait for the plane, tap: the run is under way.
    void startRun() {
        game->onPlayButtonClick();
        run(1.6);
        tap();
        ASSERT_TRUE(game->gameHUD) << "the run did not start";
    }
    game::GameSave& save() { return *game::GameSaveManager::gameSave(); }

    std::string dir = makeTempDir("fw-scene");
    int screenWidth = 768;
    SceneHarness h;
    game::Game* game = nullptr;
};

}  // namespace test
