// A process killed at every point of a save write, then started again: every start must find
// the old record or the new one, never crash, never lose the best score. The writer is a forked
// child traced with ptrace and killed after exactly N bytes or calls (reliability/WriteCut);
// the start is the game's own loader in this process and, for a spread of the cut points (all
// of them with FW_CUT_EVERY_START=1), the real program.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "app/GameMain.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/data/GameSave.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/shop/StoreManager.hpp"
#include "game/social/LeaderboardIds.hpp"
#include "reliability/RunChecks.hpp"
#include "reliability/WriteCut.hpp"
#include "services/gameservice/LocalGameService.hpp"
#include "services/store/LocalStore.hpp"
#include "services/store/StoreSheet.hpp"
#include "support/Harness.hpp"
#include "support/Process.hpp"

namespace {
namespace fs = std::filesystem;
using game::GameSave;
using game::GameSaveManager;

// What a start found in the folder: empty when it is one of the allowed records.
using StartCheck = std::function<std::string(const fs::path& dir)>;

struct Scenario {
    const char* name;
    test::Files before;                          // the folder's files when the write begins
    std::function<int()> write;                  // in the child: the game's code that writes
    StartCheck startHere;                        // the game's loader, in this process
    StartCheck startProgram;                     // what the real program left after a start
    std::vector<std::string> allowedLines = {};  // log lines such a start may rightly write
};

// Real program starts: every this many cut points, and at every cut outside a file's bytes.
constexpr long kProgramStartSpread = 40;

bool everyStartIsTheProgram() {
    const char* v = std::getenv("FW_CUT_EVERY_START");
    return v && *v && std::string(v) != "0";
}

// A kill, unlike a power cut, loses nothing the kernel already holds, so a memory file system
// is as good a place as a disk, and its fsync costs nothing across thousands of cuts.
std::string memoryTempDir() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) {
        std::string tmpl = "/dev/shm/fw-cut-XXXXXX";
        if (mkdtemp(tmpl.data())) return tmpl;
    }
    return test::makeTempDir("fw-cut");
}

class SaveCrash : public ::testing::Test {
protected:
    void SetUp() override {
        const auto settings =
            engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
        ASSERT_TRUE(settings) << settings.error();
        root = memoryTempDir();
        dir = fs::path(root) / "data";
        fs::create_directories(dir);
        engine::Storage::setDataDir(dir);
        GameSaveManager::reset();
    }
    void TearDown() override {
        GameSaveManager::reset();
        app::uninstallServices();
        engine::Log::stopCapture();
        fs::remove_all(root);
    }

    // The program started on the folder, headless for a few frames; "" when it ran cleanly and
    // left what `check` accepts.
    std::string startTheProgram(const StartCheck& check, const std::vector<std::string>& allowedLines) {
        const auto r = test::runGame({"--headless", "--fast", "--frames", "3", "--data-dir", dir.string()});
        if (r.exitCode != 0) return "the program ended with " + std::to_string(r.exitCode) + ": " + r.err;
        const auto errors = test::errorLines(r.out + r.err, allowedLines);
        if (!errors.empty()) return "the program logged: " + errors.front();
        return check(dir);
    }

    // Cuts the scenario's write at every point and starts again after each.
    void cutEverywhere(const Scenario& s) {
        test::resetFolder(dir, s.before);
        const test::CutRun whole = test::runWithCut(dir, -1, s.write);
        if (!whole.traced) GTEST_SKIP() << "ptrace is not permitted here";
        ASSERT_EQ(whole.exitCode, 0) << "the write itself failed";
        ASSERT_EQ(whole.problem, "");
        ASSERT_GT(whole.units, 0);
        const std::string finished = s.startHere(dir);
        ASSERT_EQ(finished, "") << "after the whole write";

        // What each budget cuts: a call before it runs, or a write after so many of its bytes.
        std::vector<std::string> cutAt;
        std::vector<bool> onCall;
        for (const auto& e : whole.events) {
            const bool isWrite = e.rfind("write ", 0) == 0;
            const long n = isWrite ? std::stol(e.substr(e.rfind(' ') + 1)) : 1;
            for (long i = 0; i < n; ++i) {
                cutAt.push_back(i == 0 ? "before " + e : e + " after " + std::to_string(i) + " bytes");
                onCall.push_back(i == 0);
            }
        }
        ASSERT_EQ(static_cast<long>(cutAt.size()), whole.units);

        long programStarts = 0;
        for (long budget = 0; budget < whole.units; ++budget) {
            SCOPED_TRACE(std::string(s.name) + ", cut after " + std::to_string(budget) + " of " +
                         std::to_string(whole.units) + " units: " + cutAt[static_cast<std::size_t>(budget)]);
            test::resetFolder(dir, s.before);
            const test::CutRun cut = test::runWithCut(dir, budget, s.write);
            ASSERT_TRUE(cut.killed) << "exit " << cut.exitCode;
            ASSERT_EQ(cut.units, budget);
            const test::Files left = test::readFiles(dir);
            const std::string here = s.startHere(dir);
            ASSERT_EQ(here, "");
            if (everyStartIsTheProgram() || onCall[static_cast<std::size_t>(budget)] ||
                budget % kProgramStartSpread == 0) {
                test::resetFolder(dir, left);
                ASSERT_EQ(startTheProgram(s.startProgram, s.allowedLines), "");
                ++programStarts;
            }
        }
        std::cout << "[ cut ] " << s.name << ": " << whole.units << " cut points (" << whole.events.size()
                  << " calls), every one started again here, " << programStarts << " by the program\n";
        RecordProperty("cutPoints", std::to_string(whole.units));
        RecordProperty("programStarts", std::to_string(programStarts));
    }

    std::string root;
    fs::path dir;
};

// --- The save file ---------------------------------------------------------------------------

GameSave oldSave() {
    GameSave s;
    s.score = 57;
    s.rewardCap = 2;
    s.hasShownRateUs = true;
    return s;
}
GameSave newSave() {
    GameSave s = oldSave();
    s.score = 58;
    s.hasRemovedAds = true;
    s.hasShownAdInGameOverZone = true;
    return s;
}
std::string saveBytes(const GameSave& s) {
    return GameSave::encodeFile(s);
}

// The loader must find one of the records, and leave a file that holds it.
StartCheck loadsOneOf(std::vector<GameSave> allowed, int bestScore) {
    return [=](const fs::path& dir) -> std::string {
        engine::Storage::setDataDir(dir);
        GameSaveManager::reset();
        engine::Log::startCapture();
        GameSaveManager::loadData();
        const auto log = engine::Log::stopCapture();
        const GameSave* s = GameSaveManager::gameSave();
        if (!s) return "no record after the start";
        if (s->score < bestScore) return "the best score fell to " + std::to_string(s->score);
        if (std::find(allowed.begin(), allowed.end(), *s) == allowed.end())
            return "a record that was never written: " + GameSave::parseGameSaveToJSon(*s);
        const auto bytes = engine::Storage::readFile(GameSaveManager::filePath());
        const auto onDisk = bytes ? GameSave::decodeFile(*bytes) : engine::fail("no file");
        if (!onDisk || !(*onDisk == *s)) return "the file after the start does not hold the record it loaded";
        for (const auto& line : log)
            if (line.find("write failed") != std::string::npos) return line;
        return "";
    };
}
// What the program left: the file holds one of the records' best score and ads flag.
StartCheck programKeepsOneOf(std::vector<GameSave> allowed, int bestScore) {
    return [=](const fs::path& dir) -> std::string {
        const auto bytes = engine::Storage::readFile(dir / GameSaveManager::kFileName);
        const auto s = bytes ? GameSave::decodeFile(*bytes) : engine::fail("no file");
        if (!s) return "no readable save file after the program's start";
        if (s->score < bestScore) return "the best score fell to " + std::to_string(s->score);
        for (const GameSave& a : allowed)
            if (a.score == s->score && a.hasRemovedAds == s->hasRemovedAds) return "";
        return "the program kept a record that was never written: " + GameSave::parseGameSaveToJSon(*s);
    };
}

TEST_F(SaveCrash, ANewBestScoreCutAtEveryPointLeavesTheOldRecordOrTheNew) {
    const test::Files before = {{"gamesave.json", saveBytes(oldSave())},
                                {"gamesave.json.bak", saveBytes(oldSave())}};
    const fs::path data = dir;
    cutEverywhere({"gamesave.json: a new best score", before,
                   [data] {
                       engine::Storage::setDataDir(data);
                       GameSaveManager::setGameSave(newSave());
                       return GameSaveManager::saveData() ? 0 : 1;
                   },
                   loadsOneOf({oldSave(), newSave()}, oldSave().score),
                   programKeepsOneOf({oldSave(), newSave()}, oldSave().score)});
}

TEST_F(SaveCrash, TheFirstStartCutAtEveryPointStartsWithANewRecord) {
    const fs::path data = dir;
    cutEverywhere({"gamesave.json: the first start",
                   {},
                   [data] {
                       engine::Storage::setDataDir(data);
                       GameSaveManager::loadData();
                       return GameSaveManager::isInit() ? 0 : 1;
                   },
                   loadsOneOf({GameSave{}}, 0),
                   programKeepsOneOf({GameSave{}}, 0)});
}

TEST_F(SaveCrash, TheRepairOfABrokenFileCutAtEveryPointKeepsTheLastGoodRecord) {
    // A save file broken by something other than our writes (a disk, a hand edit); the last
    // good copy beside it. The start that repairs it writes, and can be cut too.
    const std::string broken = saveBytes(newSave()).substr(0, 40);
    const test::Files before = {{"gamesave.json", broken}, {"gamesave.json.bak", saveBytes(oldSave())}};
    const fs::path data = dir;
    cutEverywhere({"gamesave.json: repairing a broken file",
                   before,
                   [data] {
                       engine::Storage::setDataDir(data);
                       GameSaveManager::loadData();
                       return GameSaveManager::isInit() ? 0 : 1;
                   },
                   loadsOneOf({oldSave()}, oldSave().score),
                   programKeepsOneOf({oldSave()}, oldSave().score),
                   {"; kept it as gamesave.json.bad and restored the last good copy"}});
}

// --- The game service's file -----------------------------------------------------------------

const std::string& board() {
    return game::LeaderboardIds::FlyingWumpetLeaderboard();
}
services::LocalGameService::Options serviceOptions(const fs::path& dir) {
    return {dir / services::LocalGameService::fileName, "Pilot",
            services::GameServiceCatalogue::flyingWumpet()};
}
std::string serviceFile(int64_t score) {
    services::GameServiceRecord r;
    r.playerId = services::LocalGameService::localPlayerId;
    r.leaderboards[board()] = services::LocalGameService::seedPilots();
    services::GameServiceRecord::recordScore(r.leaderboards[board()], {r.playerId, "Pilot", score});
    r.achievements["rookie"].progress = 100;
    r.achievements["rookie"].unlockedAt = "2025-05-01T12:00:00Z";
    return r.toJson().dump(2) + "\n";
}
std::optional<int64_t> playerScore(const services::GameServiceRecord& r) {
    const auto it = r.leaderboards.find(board());
    if (it == r.leaderboards.end()) return std::nullopt;
    for (const auto& e : it->second)
        if (e.playerId == services::LocalGameService::localPlayerId) return e.score;
    return std::nullopt;
}
std::string scoreIsOneOf(const std::optional<int64_t>& score, std::initializer_list<int64_t> allowed) {
    if (!score) return "the player's score is gone";
    for (int64_t a : allowed)
        if (*score == a) return "";
    return "the player's score is " + std::to_string(*score);
}

TEST_F(SaveCrash, AGameServiceScoreCutAtEveryPointLeavesTheOldBestOrTheNew) {
    const fs::path data = dir;
    cutEverywhere(
        {"gameservice.json: a new best score",
         {{services::LocalGameService::fileName, serviceFile(57)}},
         [data] {
             services::LocalGameService service(serviceOptions(data));
             service.authenticate(nullptr);
             service.reportScore(58, board(), nullptr);
             service.flush();
             return playerScore(service.record()) == 58 ? 0 : 1;
         },
         [](const fs::path& d) -> std::string {
             engine::Log::startCapture();
             std::optional<int64_t> score;
             {
                 services::LocalGameService service(serviceOptions(d));
                 score = playerScore(service.record());
             }
             const auto log = engine::Log::stopCapture();
             if (!log.empty()) return log.front();
             return scoreIsOneOf(score, {57, 58});
         },
         [](const fs::path& d) -> std::string {
             const auto r =
                 services::GameServiceRecord::parse(test::readText(d / services::LocalGameService::fileName));
             if (!r) return "the game service's file is unreadable after the program's start: " + r.error();
             return scoreIsOneOf(playerScore(*r), {57, 58});
         }});
}

// --- The store's file ------------------------------------------------------------------------

const char* kEarlierProduct = "com.wumpetgames.flyingwumpet.earlier";

std::string storeFile(bool withRemoveAds) {
    services::StoreRecord r;
    r.add({kEarlierProduct, "2025-04-01T09:00:00Z"});
    if (withRemoveAds) r.add({game::StoreManager::removeAdsProduct().id, "2025-05-01T12:00:00Z"});
    return r.toJson().dump(2) + "\n";
}
services::LocalStore::Options storeOptions(const fs::path& dir) {
    return {dir / services::LocalStore::fileName, game::StoreManager::removeAdsProduct(), false, 0};
}
std::string purchasesAreOneOf(const services::StoreRecord& r) {
    if (!r.owns(kEarlierProduct)) return "the earlier purchase is gone";
    if (r.purchases.size() > 2) return std::to_string(r.purchases.size()) + " purchases";
    return "";
}

TEST_F(SaveCrash, APurchaseCutAtEveryPointLeavesTheOldPurchasesOrTheNew) {
    const fs::path data = dir;
    cutEverywhere({"store.json: a purchase",
                   {{services::LocalStore::fileName, storeFile(false)}},
                   [data] {
                       test::SceneHarness harness;
                       services::LocalStore store(storeOptions(data));
                       store.purchase(game::StoreManager::removeAdsProduct().id);
                       if (!store.sheet()) return 2;
                       store.sheet()->confirm();
                       for (int i = 0; i < 60 && store.busy(); ++i)
                           harness.frame();
                       store.flush();
                       return store.record().owns(game::StoreManager::removeAdsProduct().id) ? 0 : 1;
                   },
                   [](const fs::path& d) -> std::string {
                       engine::Log::startCapture();
                       services::StoreRecord record;
                       {
                           services::LocalStore store(storeOptions(d));
                           record = store.record();
                       }
                       const auto log = engine::Log::stopCapture();
                       if (!log.empty()) return log.front();
                       return purchasesAreOneOf(record);
                   },
                   [](const fs::path& d) -> std::string {
                       const auto r =
                           services::StoreRecord::parse(test::readText(d / services::LocalStore::fileName));
                       if (!r)
                           return "the store's file is unreadable after the program's start: " + r.error();
                       return purchasesAreOneOf(*r);
                   }});
}

}  // namespace
