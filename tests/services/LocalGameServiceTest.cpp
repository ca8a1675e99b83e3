/*
 * Checks a game service that keeps scores and achievements on the local machine, from the facade
 * call down to the JSON file. Calls go through SocialManager to the installed LocalGameService;
 * its record can be read at once, while completion events reach the spy in the next harness frame.
 * The record is saved to a file, so a test calls flush before it reads that file or starts a
 * second service on it. The last two tests leave the service out and exercise GameServiceRecord's
 * table rules and JSON round trip directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Storage.hpp"
#include "game/social/AchievementIds.hpp"
#include "game/social/LeaderboardIds.hpp"
#include "game/social/SocialManager.hpp"
#include "services/ServicesFixture.hpp"
#include "services/gameservice/GameServiceRecord.hpp"
#include "services/gameservice/LeaderboardScreen.hpp"
#include "services/gameservice/LocalGameService.hpp"
#include "social/FakeGameService.hpp"

using game::AchievementIds;
using game::LeaderboardIds;
using game::SocialManager;
using services::GameServiceRecord;
using services::LeaderboardEntry;
using services::LocalGameService;

namespace {
// testClock is handed to the service by address and carries no state of its own, so the time it
// gives lives here. Moving this variable moves the service's clock; SetUp resets it for each test.
std::chrono::system_clock::time_point clockNow;
std::chrono::system_clock::time_point testClock() {
    return clockNow;
}

class LocalGameServiceTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        clockNow =
            std::chrono::system_clock::time_point(std::chrono::seconds(1746100800));  // 2025-05-01 12:00 UTC
    }
    // A service on the test's data folder, installed behind the facade.
    LocalGameService* install(const std::string& playerName = "Pilot") {
        auto s = std::make_unique<LocalGameService>(LocalGameService::Options{
            file(), playerName, services::GameServiceCatalogue::flyingWumpet(), &testClock});
        // Taken before the move, which leaves s null. The pointer is borrowed: the facade owns the
        // service, and a later setService replaces it.
        LocalGameService* raw = s.get();
        SocialManager::setService(std::move(s));
        return raw;
    }
    std::filesystem::path file() const { return dataDir / LocalGameService::fileName; }
    // A missing file gives a null JSON value. Text that doesn't parse gives a discarded value
    // instead of an exception, because the third argument turns exceptions off.
    nlohmann::json fileJson() const {
        auto text = engine::Storage::readFile(file());
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }
    const std::string& board() const { return LeaderboardIds::FlyingWumpetLeaderboard(); }
    // Points into the service's table, or is null when the player has no entry. Read it before the
    // next submit, which may move or drop entries.
    const LeaderboardEntry* entryOf(LocalGameService& s, const std::string& playerId) {
        for (const auto& e : s.leaderboard(board()))
            if (e.playerId == playerId) return &e;
        return nullptr;
    }
};

// Calls the facade from its own per-frame step, once.
class Submitter : public engine::Component {
public:
    void update() override {
        if (done) return;
        done = true;
        SocialManager::submit(9, LeaderboardIds::FlyingWumpetLeaderboard());
    }
    bool done = false;
};
}  // namespace

TEST_F(LocalGameServiceTest, CompletionsArriveOnceInTheFrameAfterTheCall) {
    install();
    test::SocialEventSpy spy;
    SocialManager::authenticate();
    EXPECT_EQ(spy.total(), 0) << "never inside the call";
    EXPECT_TRUE(SocialManager::isAuthenticated());
    harness.frame();
    EXPECT_EQ(spy.authenticationComplete, 1);
    SocialManager::reportProgress(AchievementIds::RookieWumpet(), 100);
    SocialManager::submit(3, board());
    EXPECT_EQ(spy.total(), 1);
    harness.frame();
    EXPECT_EQ(spy.reportProgressComplete, 1);
    EXPECT_EQ(spy.reportScoreComplete, 1);
    harness.frames(5);
    EXPECT_EQ(spy.total(), 3) << "each once";
}

TEST_F(LocalGameServiceTest, ACallMadeDuringAFrameIsAnsweredInTheNextWhereverTheCallerSits) {
    install();
    SocialManager::authenticate();
    harness.frame();
    // One caller created before the service's runner would be, one after it.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "caller after the runner" : "caller before a new runner");
        if (order == 1) {
            // The first round ran with the runner made by the sign-in. Destroying it and the old
            // caller, and stepping a frame so both are gone, lets the second caller join the scene
            // first; its own submit then has to bring up a new runner.
            harness.scene->destroy(harness.scene->findByPathSuffix("GameService"));
            harness.scene->destroy(harness.scene->findByPathSuffix("caller"));
            harness.frame();
        }
        test::SocialEventSpy spy;
        harness.scene->createObject("caller")->addComponent<Submitter>();
        harness.frame();  // it calls in its first frame
        ASSERT_TRUE(harness.scene->findByPathSuffix("caller")->getComponent<Submitter>()->done);
        EXPECT_EQ(spy.reportScoreComplete, 0);
        harness.frame();
        EXPECT_EQ(spy.reportScoreComplete, 1);
    }
}

TEST_F(LocalGameServiceTest, TheLeaderboardSignedOutSignsInOnceAndOpensInTheNextFrame) {
    LocalGameService* s = install();
    // This one call has to start the sign-in and then open the screen by itself when the
    // completion arrives in the next frame.
    SocialManager::showLeaderboardUI();
    EXPECT_EQ(s->leaderboardScreen(), nullptr) << "the sign-in answers first";
    harness.frame();
    ASSERT_NE(s->leaderboardScreen(), nullptr);
    EXPECT_EQ(s->leaderboardScreen()->gameObject()->name(), "LeaderboardScreen");
    EXPECT_EQ(logLinesWith("Social auth"), 1);
    // The handler that waited for the sign-in has to be gone; left in place, it would run again at
    // a later sign-in.
    EXPECT_TRUE(SocialManager::onAuthenticationComplete().empty());
}

TEST_F(LocalGameServiceTest, SignInGivesALocalProfileNamedFromTheSettingsOrPilot) {
    for (const std::string name : {"", "Ace Amelia"}) {
        SCOPED_TRACE("playerName \"" + name + "\"");
        // Keeps the second round from reading the profile saved by the first. Removing a file that
        // isn't there is no error.
        std::filesystem::remove(file());
        engine::Settings::set("playerName", name);
        LocalGameService::install();
        auto* s = LocalGameService::active();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->playerName(), name.empty() ? "Pilot" : name);
        SocialManager::authenticate();
        SocialManager::submit(12, board());
        const LeaderboardEntry* mine = entryOf(*s, LocalGameService::localPlayerId);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->name, s->playerName());
        // Dropping the service lets its last write land before the next round removes the file.
        SocialManager::setService(nullptr);
    }
}

TEST_F(LocalGameServiceTest, ReportsFailWhileSignedOutOrForIdsTheServiceDoesNotKnow) {
    LocalGameService* s = install();
    test::SocialEventSpy spy;
    SocialManager::reportProgress(AchievementIds::RookieWumpet(), 100);
    SocialManager::submit(40, board());
    harness.frame();
    EXPECT_EQ(spy.reportProgressFailed, 1);
    EXPECT_EQ(spy.reportScoreFailed, 1);
    EXPECT_EQ(entryOf(*s, LocalGameService::localPlayerId), nullptr);
    SocialManager::authenticate();
    SocialManager::reportProgress("CgkIunknownIdEAIQz", 100);
    // NaN is false in every ordered comparison, so a plain range check such as progress < 0 ||
    // progress > 100 would let it through.
    SocialManager::reportProgress(AchievementIds::RookieWumpet(), std::nanf(""));
    SocialManager::submit(40, "CgkIunknownIdEAIQz");
    harness.frame();
    // One failure while signed out plus the unknown id and the NaN make three; scores have one
    // signed out and one unknown board, so two.
    EXPECT_EQ(spy.reportProgressFailed, 3);
    EXPECT_EQ(spy.reportScoreFailed, 2);
    EXPECT_TRUE(s->record().achievements.empty());
}

TEST_F(LocalGameServiceTest, ProgressOfHundredUnlocksAndKeepsTheFirstUnlockTimeAcrossRuns) {
    LocalGameService* s = install();
    SocialManager::authenticate();
    SocialManager::reportProgress(AchievementIds::WingmanWumpet(), 40);
    EXPECT_FALSE(s->record().achievements.at(AchievementIds::WingmanWumpet()).unlocked());
    SocialManager::reportProgress(AchievementIds::WingmanWumpet(), 100);
    // Thirty hours on is 2025-05-02 18:00 UTC, so a repeated unlock that wrote the time again
    // would show a different day. The report of 10 that follows must not lower the 100 either.
    clockNow += std::chrono::hours(30);
    SocialManager::reportProgress(AchievementIds::WingmanWumpet(), 100);
    SocialManager::reportProgress(AchievementIds::WingmanWumpet(), 10);
    const auto& state = s->record().achievements.at(AchievementIds::WingmanWumpet());
    EXPECT_EQ(state.unlockedAt, "2025-05-01T12:00:00Z");
    EXPECT_EQ(state.progress, 100);
    // A new run reads the same from the file.
    s->flush();
    LocalGameService* again = install();
    const auto& reread = again->record().achievements.at(AchievementIds::WingmanWumpet());
    EXPECT_EQ(reread.unlockedAt, "2025-05-01T12:00:00Z");
    EXPECT_FALSE(again->isAuthenticated()) << "each run signs in anew";
}

TEST_F(LocalGameServiceTest, EveryScoreIsAcceptedAndTheServiceKeepsTheBest) {
    LocalGameService* s = install();
    test::SocialEventSpy spy;
    SocialManager::authenticate();
    for (int64_t score : {30, 10, 30, 2})
        SocialManager::submit(score, board());
    harness.frame();
    // A lower or equal score still counts as a success for the caller, though the table stays at
    // 30: four completions, one row.
    EXPECT_EQ(spy.reportScoreComplete, 4);
    ASSERT_NE(entryOf(*s, LocalGameService::localPlayerId), nullptr);
    EXPECT_EQ(entryOf(*s, LocalGameService::localPlayerId)->score, 30);
    s->flush();
    const auto rows = fileJson()["leaderboards"][board()];
    int mine = 0;
    for (const auto& row : rows) {
        if (row["playerId"] != LocalGameService::localPlayerId) continue;
        ++mine;
        EXPECT_EQ(row["score"], 30);
    }
    EXPECT_EQ(mine, 1);
}

TEST_F(LocalGameServiceTest, ANewLeaderboardStartsWithFriendlyPilotsBestFirst) {
    LocalGameService* s = install();
    const auto& table = s->leaderboard(board());
    ASSERT_GE(table.size(), 5u);
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_GE(table[i - 1].score, table[i].score);
    SocialManager::authenticate();
    SocialManager::submit(20, board());
    // table refers to the service's live table, so it has grown by the player's row as well. The
    // next line pins the size: the seed pilots plus one.
    EXPECT_EQ(s->leaderboard(board()).size(), table.size());
    EXPECT_EQ(s->leaderboard(board()).size(), LocalGameService::seedPilots().size() + 1);
}

TEST_F(LocalGameServiceTest, ACorruptFileStartsAnEmptyServiceWithOneLineAndIsReplacedByAGoodOne) {
    // Four kinds of damage: JSON cut short, valid JSON that isn't an object, bytes that aren't
    // JSON, and an object with text where a progress number belongs.
    for (const std::string bad :
         {"{\"version\": 1, \"playerId\": ", "[1, 2, 3]", "\x89PNG\r\n",
          R"({"version":1,"playerId":"p","achievements":{"a":{"progress":"lots"}},"leaderboards":{}})"}) {
        SCOPED_TRACE(bad);
        // Starts a new capture each round, so the count of one covers this round's install alone.
        engine::Log::startCapture();
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << bad;
        LocalGameService* s = install();
        EXPECT_EQ(engine::Log::captured().size(), 1u);
        EXPECT_EQ(logLinesWith("Game service: gameservice.json is unusable"), 1);
        EXPECT_TRUE(s->record().achievements.empty());
        SocialManager::authenticate();
        SocialManager::reportProgress(AchievementIds::RookieWumpet(), 100);
        // Also keeps this round's write from landing on top of the next round's bad file.
        s->flush();
        auto reread = GameServiceRecord::parse(*engine::Storage::readFile(file()));
        ASSERT_TRUE(reread) << reread.error();
        EXPECT_TRUE(reread->achievements.at(AchievementIds::RookieWumpet()).unlocked());
    }
}

TEST_F(LocalGameServiceTest, AFailedWriteIsLoggedOnTheMainThreadAndPlayGoesOn) {
    // A regular file stands where the save folder should be, so the folder can't be created and
    // the write fails whatever rights the user running the test has.
    std::filesystem::create_directories(dataDir / "blocked");
    std::ofstream(dataDir / "blocked" / "x") << "a file where the folder should be";
    auto s = std::make_unique<LocalGameService>(
        LocalGameService::Options{dataDir / "blocked" / "x" / LocalGameService::fileName, "Pilot",
                                  services::GameServiceCatalogue::flyingWumpet(), &testClock});
    LocalGameService* raw = s.get();
    SocialManager::setService(std::move(s));
    test::SocialEventSpy spy;
    SocialManager::authenticate();
    // Gets the write tried before the frame below, which is where its failure is logged.
    raw->flush();
    harness.frame();
    EXPECT_EQ(logLinesWith("Game service: cannot save"), 1);
    EXPECT_EQ(spy.authenticationComplete, 1);
}

TEST(GameServiceRecord, TheTableKeepsOneBestPerPlayerAndTheTwentyBest) {
    std::vector<LeaderboardEntry> table;
    for (int i = 0; i < 25; ++i)
        GameServiceRecord::recordScore(table, {"p" + std::to_string(i), "P" + std::to_string(i), i * 10});
    ASSERT_EQ(table.size(), GameServiceRecord::kTableSize);
    EXPECT_EQ(table.front().score, 240);
    EXPECT_EQ(table.back().score, 50);
    // A newcomer below the table is not kept; one above it pushes the last out.
    EXPECT_FALSE(GameServiceRecord::recordScore(table, {"late", "Late", 10}));
    // 55 beats the last score of 50, so p5 drops out and the newcomer ends the table.
    EXPECT_TRUE(GameServiceRecord::recordScore(table, {"late", "Late", 55}));
    EXPECT_EQ(table.back().playerId, "late");
    // A lower score changes nothing; a higher one moves the player up, never twice in the table.
    EXPECT_FALSE(GameServiceRecord::recordScore(table, {"p9", "P9", 1}));
    // p9 stood at 90. Its old entry has to go when 500 goes in, or one player would hold two
    // places.
    EXPECT_TRUE(GameServiceRecord::recordScore(table, {"p9", "P9", 500}));
    EXPECT_EQ(table.front().playerId, "p9");
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const auto& e) { return e.playerId == "p9"; }), 1);
    EXPECT_EQ(table.size(), GameServiceRecord::kTableSize);
    // A tie keeps the earlier holder ahead.
    EXPECT_TRUE(GameServiceRecord::recordScore(table, {"tie", "Tie", 500}));
    EXPECT_EQ(table[0].playerId, "p9");
    EXPECT_EQ(table[1].playerId, "tie");
}

TEST(GameServiceRecord, ARecordSurvivesItsFile) {
    GameServiceRecord r;
    r.playerId = "local-player";
    r.achievements["a"] = {100, "2025-05-01T12:00:00Z"};
    r.achievements["b"] = {40, ""};
    GameServiceRecord::recordScore(r.leaderboards["board"], {"local-player", "Pilot", 17});
    // Goes through text, as a saved file does, and not just through the JSON object.
    auto back = GameServiceRecord::parse(r.toJson().dump());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->playerId, "local-player");
    EXPECT_TRUE(back->achievements.at("a").unlocked());
    EXPECT_FALSE(back->achievements.at("b").unlocked());
    EXPECT_EQ(back->achievements.at("b").progress, 40);
    ASSERT_EQ(back->leaderboards.at("board").size(), 1u);
    EXPECT_EQ(back->leaderboards.at("board")[0].score, 17);
}
