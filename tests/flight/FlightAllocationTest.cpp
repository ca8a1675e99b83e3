#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameMain.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Time.hpp"
#include "engine/net/Http.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/ads/AdManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/controller/Game.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/shop/StoreManager.hpp"
#include "game/social/SocialManager.hpp"
#include "support/AllocationCounter.hpp"
#include "support/GameFrame.hpp"
#include "support/Process.hpp"

// The real game, flown by the autopilot: once the run is under way, a frame allocates nothing,
// the frames that bring in an obstacle (reused from the course's pool), change the score or
// take a sound source made ahead included. Two kinds of frame may, by design, and are counted
// apart: one whose sounds outnumber the sources made ahead (the pool then grows once to its
// peak), and the second after an achievement unlocks (the game service records it and answers,
// five times per installation).
TEST(FlightAllocation, AFrameOfSteadyFlightAllocatesNothing) {
    if (!test::AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    namespace fs = std::filesystem;
    const auto settings =
        engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
    ASSERT_TRUE(settings) << settings.error();
    engine::Settings::set("adsAutoClose", true);
    const std::string dir = test::makeTempDir("fw-alloc");
    engine::Storage::setDataDir(dir);
    engine::View::setScreen(768, 1024);
    engine::Time::reset();
    {
        engine::Scene scene;
        const engine::GameHooks hooks = app::hooks();
        hooks.buildScene(scene);
        engine::InputFrame input;
        // The autopilot stands for the player's hand: it is driven outside the counted frame.
        auto play = [&] {
            input.beginFrame();
            hooks.autopilot(scene, input);
        };
        auto frame = [&] { test::gameFrame(scene, input); };
        game::Game* game = scene.findByPathSuffix("Game")->getComponent<game::Game>();
        for (int i = 0; i < 60 * 20 && !game->gameHUD; ++i) {
            play();
            frame();
        }
        ASSERT_TRUE(game->gameHUD) << "the autopilot did not start a run";
        for (int i = 0; i < 60 * 4; ++i) {  // every sound, sprite and label seen once
            play();
            frame();
        }

        int steadyFrames = 0, spawnFrames = 0, scoreFrames = 0, otherFrames = 0, afterUnlock = 0;
        std::size_t steadyAllocations = 0;
        for (int i = 0; i < 60 * 20 && game->gameHUD; ++i) {
            const std::size_t obstacles = game->obstacleManager->obstacleList().size();
            const int scoreBefore = game->score;
            const std::size_t pool = game::AudioManager::instance()->poolSize();
            play();
            test::AllocationCounter::start();
            frame();
            const std::size_t n = test::AllocationCounter::stop();
            const bool unlock =
                scoreBefore != game->score && (game->score == 5 || game->score == 10 || game->score == 20 ||
                                               game->score == 50 || game->score == 100);
            if (unlock) afterUnlock = 60;
            if (afterUnlock > 0) {
                --afterUnlock;
                continue;
            }
            const std::size_t grown = game::AudioManager::instance()->poolSize();
            if (grown > pool && grown > game::AudioManager::kPrebuiltSources) {
                ++otherFrames;
                continue;
            }
            ++steadyFrames;
            if (game->obstacleManager->obstacleList().size() > obstacles) ++spawnFrames;
            if (game->score != scoreBefore) ++scoreFrames;
            steadyAllocations += n;
            EXPECT_EQ(n, 0u) << "frame " << engine::Time::frameCount() << ", score " << scoreBefore << " -> "
                             << game->score << ", obstacles " << obstacles << " -> "
                             << game->obstacleManager->obstacleList().size();
        }
        EXPECT_GT(steadyFrames, 60 * 8);
        EXPECT_GT(spawnFrames, 3);
        EXPECT_GT(scoreFrames, 3);
        EXPECT_LT(otherFrames, 10);
        EXPECT_EQ(steadyAllocations, 0u);
    }
    app::uninstallServices();  // the local services write on their own threads
    std::error_code ec;
    fs::remove_all(dir, ec);
}
