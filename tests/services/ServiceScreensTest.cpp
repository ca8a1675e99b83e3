/*
 * Opens the service's leaderboard and achievements screens over a small game menu and checks their
 * lines, how they close and what the menu beneath sees meanwhile. SetUp creates the menu, installs
 * LocalGameService, signs in and steps a frame, so tests start signed in with the completion
 * delivered. Scores and achievements go in through SocialManager, and the screens are reached
 * through the service or by their path in the scene. Taps and back presses are fed in as harness
 * input frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Button.hpp"
#include "game/social/AchievementIds.hpp"
#include "game/social/LeaderboardIds.hpp"
#include "game/social/SocialManager.hpp"
#include "game/ui/UIMenu.hpp"
#include "services/ServicesFixture.hpp"
#include "services/gameservice/AchievementRow.hpp"
#include "services/gameservice/AchievementsScreen.hpp"
#include "services/gameservice/LeaderboardRow.hpp"
#include "services/gameservice/LeaderboardScreen.hpp"
#include "services/gameservice/LocalGameService.hpp"

using game::AchievementIds;
using game::SocialManager;
using services::LocalGameService;

namespace {
// A screen of the game beneath the service's screens, counting its back-key presses.
class GameScreen : public game::UIMenu {
public:
    void awake() override {
        // The base awake runs first, so the menu is set up before this class adds its own
        // back-button handler.
        UIMenu::awake();
        onBackButtonPressed.subscribe<&GameScreen::onBack>(this);
    }
    void onBack() { ++backPresses; }
    int backPresses = 0;
};

class ServiceScreensTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::View::setScreen(768, 1024);
        // The menu has to exist before a service screen opens, because tests check that it is
        // disabled beneath and enabled again afterwards.
        gameScreen = harness.scene->createObject("GameOverMenu")->addComponent<GameScreen>();
        LocalGameService::install();
        service = LocalGameService::active();
        SocialManager::authenticate();
        harness.frame();
    }
    const std::string& board() const { return game::LeaderboardIds::FlyingWumpetLeaderboard(); }
    engine::GameObject* find(const std::string& path) const { return harness.scene->findByPathSuffix(path); }
    // Presses and releases the pointer on an object, as a finger would.
    void tap(engine::GameObject* target) {
        engine::InputFrame down;
        down.pointerPressed = down.pointerHeld = true;
        down.pointerPosition = engine::View::worldToScreen(target->position().xy());
        harness.frame(down);
        engine::InputFrame up;
        up.pointerReleased = true;
        up.pointerPosition = down.pointerPosition;
        harness.frame(up);
    }
    void back() {
        engine::InputFrame f;
        f.backPressed = true;
        harness.frame(f);
    }

    GameScreen* gameScreen = nullptr;
    LocalGameService* service = nullptr;
};
}  // namespace

TEST_F(ServiceScreensTest, TheLeaderboardListsTheBoardWithThePlayersBestHighlighted) {
    SocialManager::submit(30, board());
    SocialManager::submit(5, board());
    SocialManager::showLeaderboardUI();
    engine::GameObject* root = find("LeaderboardScreen");
    ASSERT_NE(root, nullptr);
    auto* screen = root->getComponent<services::LeaderboardScreen>();
    ASSERT_EQ(screen, service->leaderboardScreen());
    const auto& lines = screen->lines();
    ASSERT_EQ(lines.size(), LocalGameService::seedPilots().size() + 1);
    int highlighted = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->rank(), static_cast<int>(i) + 1);
        if (!lines[i]->isPlayer()) continue;
        ++highlighted;
        EXPECT_EQ(lines[i]->scoreText->string(), "30");
        EXPECT_EQ(lines[i]->nameText->string(), "Pilot");
    }
    EXPECT_EQ(highlighted, 1);
    EXPECT_EQ(screen->footer->string(), "YOUR BEST: 30");
    EXPECT_EQ(screen->boardTitle->string(), "FLYING WUMPET");
}

TEST_F(ServiceScreensTest, APlayerBelowTheShownLinesTakesTheLastLineAtTheirRealRank) {
    SocialManager::submit(1, board());
    SocialManager::showLeaderboardUI();
    auto* screen = service->leaderboardScreen();
    ASSERT_NE(screen, nullptr);
    screen->close();
    harness.frame();
    // Fill the board with better pilots through a file an earlier run left.
    services::GameServiceRecord record = service->record();
    for (int i = 0; i < 12; ++i)
        services::GameServiceRecord::recordScore(record.leaderboards[board()],
                                                 {"rival" + std::to_string(i), "Rival", 100 + i});
    // Otherwise that write could replace the file built here. The service pointer is stale from
    // now until it is fetched again below.
    SocialManager::setService(nullptr);  // its last write lands first
    ASSERT_TRUE(
        engine::Storage::writeFileAtomic(dataDir / LocalGameService::fileName, record.toJson().dump()));
    LocalGameService::install();
    service = LocalGameService::active();
    SocialManager::authenticate();
    SocialManager::showLeaderboardUI();
    harness.frame();
    screen = service->leaderboardScreen();
    ASSERT_NE(screen, nullptr);
    const auto& lines = screen->lines();
    ASSERT_EQ(static_cast<int>(lines.size()), screen->visibleRows);
    EXPECT_FALSE(lines.front()->isPlayer());
    EXPECT_TRUE(lines.back()->isPlayer());
    // The last visible line shows the player's rank on the whole board, not the line's own
    // position in the list.
    EXPECT_EQ(lines.back()->rank(), 20);
    EXPECT_EQ(lines.back()->rankText->string(), "20");
}

TEST_F(ServiceScreensTest, TheLeaderboardClosesWithItsCloseButtonAndTheGameBeneathComesBack) {
    SocialManager::showLeaderboardUI();
    harness.frame();
    EXPECT_FALSE(gameScreen->isEnabled) << "the game's screen waits beneath";
    SocialManager::showLeaderboardUI();
    std::vector<services::LeaderboardScreen*> open;
    // Walks the scene and not the service's pointer, which could name only one screen even if two
    // were open. Destroyed components can still be in the list, so they are skipped.
    for (engine::Component* c : harness.scene->components())
        if (auto* s = dynamic_cast<services::LeaderboardScreen*>(c); s && !s->isDestroyed())
            open.push_back(s);
    EXPECT_EQ(open.size(), 1u) << "a second press while open opens no second screen";
    engine::GameObject* close = find("LeaderboardScreen/panel/closeButton");
    ASSERT_NE(close, nullptr);
    ASSERT_NE(close->getComponent<engine::Button>(), nullptr);
    tap(close);
    EXPECT_EQ(find("LeaderboardScreen"), nullptr);
    EXPECT_EQ(service->leaderboardScreen(), nullptr);
    EXPECT_TRUE(gameScreen->isEnabled);
    SocialManager::showLeaderboardUI();
    EXPECT_NE(find("LeaderboardScreen"), nullptr) << "and it opens again";
}

TEST_F(ServiceScreensTest, TheBackKeyClosesTheTopScreenOnlyAndNotTheGameBeneath) {
    SocialManager::showAchievementsUI();
    harness.frame();
    // The press that closes the screen also brings the menu back. The menu must not count that
    // same press; the second one, a frame later, is its first.
    back();
    EXPECT_EQ(find("AchievementsScreen"), nullptr);
    EXPECT_EQ(gameScreen->backPresses, 0);
    EXPECT_TRUE(gameScreen->isEnabled);
    back();
    EXPECT_EQ(gameScreen->backPresses, 1) << "with the screen gone, the back key is the game's again";
}

TEST_F(ServiceScreensTest, AchievementsShowEveryAchievementLockedOrUnlocked) {
    SocialManager::reportProgress(AchievementIds::RookieWumpet(), 100);
    SocialManager::reportProgress(AchievementIds::WingmanWumpet(), 100);
    SocialManager::reportProgress(AchievementIds::PilotWumpet(), 60);
    SocialManager::showAchievementsUI();
    auto* screen = service->achievementsScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gameObject()->name(), "AchievementsScreen");
    const auto& lines = screen->lines();
    ASSERT_EQ(lines.size(), 5u);
    // 60 is progress without an unlock, so the third line stays locked with the last two.
    const bool unlocked[] = {true, true, false, false, false};
    const char* titles[] = {"Rookie Wumpet", "Wingman Wumpet", "Pilot Wumpet", "Captain Wumpet",
                            "Flying Ace Wumpet"};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(lines[i]->isUnlocked(), unlocked[i]);
        EXPECT_EQ(lines[i]->titleText->string(), titles[i]);
        EXPECT_EQ(lines[i]->tick->activeSelf(), unlocked[i]);
        // rfind with position 0 tests for a prefix. LOCKED therefore can't match the tail of
        // UNLOCKED, and the space after UNLOCKED makes sure the bare word without a date doesn't
        // pass.
        EXPECT_EQ(lines[i]->statusText->string().rfind(unlocked[i] ? "UNLOCKED " : "LOCKED", 0), 0u);
    }
    EXPECT_NE(lines[0]->medal->color, lines[4]->medal->color) << "a locked medal looks different";
    EXPECT_EQ(screen->summary->string(), "2 OF 5 UNLOCKED");
}

TEST(AchievementRow, TheUnlockDayReadsAsADate) {
    // The day has no leading zero: 05-01 becomes 1 MAY. The stamp's own date is kept, so one
    // second before midnight UTC is still 31 DEC, and text that isn't a timestamp gives the bare
    // word.
    EXPECT_EQ(services::AchievementRow::unlockedLabel("2025-05-01T12:00:00Z"), "UNLOCKED 1 MAY 2025");
    EXPECT_EQ(services::AchievementRow::unlockedLabel("2024-12-31T23:59:59Z"), "UNLOCKED 31 DEC 2024");
    EXPECT_EQ(services::AchievementRow::unlockedLabel("yesterday"), "UNLOCKED");
}
