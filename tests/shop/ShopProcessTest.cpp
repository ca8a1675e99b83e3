/*
 * Starts the built game as a child process and judges the shop by what the process leaves behind:
 * exit code, log lines, the JSON dump of the scene and the files in the data folder. A test passes
 * a script of timed taps to the game, then takes the output apart with the fixture's helpers. The
 * data folder is the state that runs within one test share, so a purchase carries over to the next
 * run unless the test deletes its files in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/Storage.hpp"
#include "game/data/GameSave.hpp"
#include "services/store/StoreRecord.hpp"
#include "reliability/RunChecks.hpp"
#include "support/Process.hpp"

// The real program, headless, on the shop preview scene: taps from the input script reach the
// shop and the store's sheet, the files of the data folder carry the purchase between runs.
namespace {
const char* kRemoveAds = "com.wumpetgames.flyingwumpet.removeads";

class ShopProcessTest : public ::testing::Test {
protected:
    void SetUp() override { dataDir = test::makeTempDir("fw-shop-run"); }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before a process opens it. Writing a name again replaces the old text, as happens to
    // input.txt on a second run.
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = dataDir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // Script times are in seconds: with "1.0 click confirmButton" and seconds at 2.0, the game
    // runs on for one second after the tap. The data folder is not emptied first, so a second call
    // continues from the first.
    test::ProcessResult run(const std::string& script, double seconds, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--headless",   "--fast",
                                      "--scene",      "Prefabs/Services/ShopPreview",
                                      "--seconds",    std::to_string(seconds),
                                      "--data-dir",   dataDir,
                                      "--input",      writeFile("input.txt", script),
                                      "--dump-scene", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runGame(args);
    }
    // Names under .invalid are reserved and never resolve, so this host stays unreachable even
    // when the test machine is online.
    test::ProcessResult runOffline(const std::string& script, double seconds) {
        return run(script, seconds,
                   {"--config", writeFile("offline.json", R"({"connectivityHost": "nonexistent.invalid"})")});
    }
    // The scene dump shares this stream with the log, so lines starting with '{' are left out.
    // Empty lines are kept, and the order too, which the restore tests need when they read the
    // line before a match.
    static std::vector<std::string> lines(const std::string& out) {
        std::vector<std::string> result;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.empty() || line[0] != '{') result.push_back(line);
        return result;
    }
    static int count(const std::vector<std::string>& log, const std::string& line) {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
    // Parsing without exceptions: text that is not valid JSON becomes a discarded value here
    // instead of a throw.
    static nlohmann::json dumpOf(const test::ProcessResult& r) {
        return nlohmann::json::parse(test::lastJsonLine(r.out), nullptr, false);
    }
    // Texts of live, active objects whose path starts with the prefix.
    static std::vector<std::string> textsUnder(const nlohmann::json& dump, const std::string& prefix) {
        std::vector<std::string> texts;
        // rfind(prefix, 0) can match only at position 0, so comparing it with 0 means "starts
        // with". A prefix ending in a slash, such as "ShopMenu/", takes in the objects below that
        // root but not the root.
        for (const auto& o : dump["objects"])
            if (o["path"].get<std::string>().rfind(prefix, 0) == 0 && o.contains("text") &&
                o["active"] == true)
                texts.push_back(o["text"]);
        return texts;
    }
    // Counts inactive objects too, unlike textsUnder, so false means the object is gone and not
    // just hidden.
    static bool has(const nlohmann::json& dump, const std::string& path) {
        return std::any_of(dump["objects"].begin(), dump["objects"].end(),
                           [&](const nlohmann::json& o) { return o["path"] == path; });
    }
    // A nested object's path begins with its parent, so a bare name matches root objects only.
    // Roots with the same name have equal paths and are counted separately.
    static int roots(const nlohmann::json& dump, const std::string& name) {
        return static_cast<int>(std::count_if(dump["objects"].begin(), dump["objects"].end(),
                                              [&](const nlohmann::json& o) { return o["path"] == name; }));
    }
    static bool contains(const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    }
    // False stands for a missing file, one that does not decode, or a flag that is off. A test
    // expecting false therefore also passes when no save was written.
    bool savedHasRemovedAds() const {
        const auto bytes = engine::Storage::readFile(dataDir + "/gamesave.json");
        const auto save = bytes ? game::GameSave::decodeFile(*bytes) : engine::fail("no file");
        return save && save->hasRemovedAds;
    }
    bool storeFileOwnsRemoveAds() const {
        const auto text = engine::Storage::readFile(dataDir + "/store.json");
        const auto record = text ? services::StoreRecord::parse(*text) : engine::fail("cannot read it");
        return record && record->owns(kRemoveAds);
    }

    std::string dataDir;
};
}  // namespace

TEST_F(ShopProcessTest, BuyConfirmAndOkRemoveTheAdsAndLeaveTheShop) {
    const std::string screenshot = dataDir + "/thanks.png";
    auto thanks = run("0.3 click buyButton\n1.0 click confirmButton\n", 2.0, {"--screenshot", screenshot});
    ASSERT_EQ(thanks.exitCode, 0) << thanks.err;
    EXPECT_TRUE(contains(textsUnder(dumpOf(thanks), "OKMessageOverlay/"), "THANK YOU! ADS ARE REMOVED."));
    EXPECT_GT(std::filesystem::file_size(screenshot), 0u);
    EXPECT_TRUE(savedHasRemovedAds());
    EXPECT_TRUE(storeFileOwnsRemoveAds());

    // These files hold the first run's purchase, so they go before the second run buys again. The
    // folder must be recreated because writeFile opens a file in it, and a stream does not create
    // directories.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    auto left = run("0.3 click buyButton\n1.0 click confirmButton\n2.0 click okButton\n", 2.5);
    ASSERT_EQ(left.exitCode, 0) << left.err;
    const auto log = lines(left.out);
    EXPECT_EQ(count(log, "info: ShopPreview: back to the title screen"), 1);
    const auto dump = dumpOf(left);
    EXPECT_FALSE(has(dump, "ShopMenu"));
    EXPECT_FALSE(has(dump, "OKMessageOverlay"));
    EXPECT_TRUE(savedHasRemovedAds());
}

TEST_F(ShopProcessTest, RestoreInANewRunFindsThePurchaseAfterTheSaveFileIsLost) {
    auto bought = run("0.3 click buyButton\n1.0 click confirmButton\n", 2.0);
    ASSERT_EQ(bought.exitCode, 0) << bought.err;
    ASSERT_TRUE(storeFileOwnsRemoveAds());
    // The backup goes as well, so that the purchase has to come back from store.json.
    for (const char* f : {"gamesave.json", "gamesave.json.bak"})
        std::filesystem::remove(dataDir + "/" + f);

    auto restored = run("0.3 click restoreButton\n", 1.5);
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    const auto log = lines(restored.out);
    const auto finished = std::find(log.begin(), log.end(), "info: SHOPMENU RESTORE TRANSACTIONS FINISHED");
    ASSERT_NE(finished, log.end()) << restored.out;
    ASSERT_NE(finished, log.begin());
    // The line just before the finish line carries the number of purchases given back: 1 here, 0
    // in the test whose purchase could not be stored.
    EXPECT_EQ(*(finished - 1), "info: 1");
    EXPECT_TRUE(savedHasRemovedAds());
    EXPECT_TRUE(textsUnder(dumpOf(restored), "OKMessageOverlay/").empty());
}

TEST_F(ShopProcessTest, OfflineTheShopWaitsForOkAndThenWorksAgain) {
    // Only the first tap may have an effect, which is to open the message box. The taps from 0.6
    // on and the back at 1.2 arrive while it is open and must do nothing.
    const std::string taps =
        "0.3 click buyButton\n"
        "0.6 click buyButton\n"
        "0.8 click restoreButton\n"
        "1.0 click backButton\n"
        "1.2 back\n";
    auto waiting = runOffline(taps, 1.6);
    ASSERT_EQ(waiting.exitCode, 0) << waiting.err;
    auto dump = dumpOf(waiting);
    const auto texts = textsUnder(dump, "OKMessageOverlay/");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "NO INTERNET CONNECTION"), 1);
    EXPECT_EQ(roots(dump, "OKMessageOverlay"), 1) << "one box, never a second";
    EXPECT_TRUE(has(dump, "ShopMenu"));
    EXPECT_FALSE(has(dump, "LoadingOverlay"));
    EXPECT_FALSE(has(dump, "StoreSheet"));
    EXPECT_EQ(count(lines(waiting.out), "info: ShopPreview: back to the title screen"), 0);

    // One return to the title in the whole run shows that the back at 1.2 was ignored and the one
    // at 1.7, after OK closed the box at 1.4, was obeyed.
    auto after = runOffline(taps + "1.4 click okButton\n1.7 back\n", 2.0);
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(count(lines(after.out), "info: ShopPreview: back to the title screen"), 1);
    EXPECT_FALSE(has(dumpOf(after), "OKMessageOverlay"));
}

TEST_F(ShopProcessTest, AScriptedStoreFailureAndACancelShowTheirMessages) {
    // The message at 0.2 has to come before the tap at 0.4 that it makes fail. The failure needs
    // no tap on confirmButton.
    auto failed = run("0.2 message store fail\n0.4 click buyButton\n", 1.5);
    ASSERT_EQ(failed.exitCode, 0) << failed.err;
    auto log = lines(failed.out);
    EXPECT_EQ(count(log, "warning: SHOPMENU PURCHASED FAILED"), 1);
    EXPECT_TRUE(
        contains(textsUnder(dumpOf(failed), "OKMessageOverlay/"),
                 "PURCHASE FAILED. IF YOU HAVE ALREADY PURCHASED THIS ITEM, TAP ON RESTORE PURCHASES."));
    EXPECT_FALSE(savedHasRemovedAds());

    // The failure now comes from the config file, which is passed to this run alone, so the
    // cancelled purchase below meets a working store.
    auto fromSettings = run("0.3 click restoreButton\n", 1.5,
                            {"--config", writeFile("fail.json", R"({"storeFailNext": true})")});
    ASSERT_EQ(fromSettings.exitCode, 0) << fromSettings.err;
    EXPECT_EQ(count(lines(fromSettings.out), "warning: SHOPMENU RESTORE TRANSACTIONS FAILED"), 1);
    EXPECT_TRUE(contains(textsUnder(dumpOf(fromSettings), "OKMessageOverlay/"), "RESTORE PURCHASES FAILED"));

    auto cancelled = run("0.3 click buyButton\n1.0 click cancelButton\n", 2.0);
    ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
    EXPECT_EQ(count(lines(cancelled.out), "info: SHOPMENU PURCHASE CANCELLED"), 1);
    EXPECT_TRUE(contains(textsUnder(dumpOf(cancelled), "OKMessageOverlay/"), "PURCHASE CANCELLED"));
    EXPECT_FALSE(savedHasRemovedAds());
    EXPECT_FALSE(storeFileOwnsRemoveAds());
}

TEST_F(ShopProcessTest, TheShopTemplateRendersOnItsOwn) {
    const std::string screenshot = dataDir + "/shop.png";
    // Calls runGame directly because run() fixes the preview scene. Here the menu prefab itself is
    // the scene, with no input script.
    auto r = test::runGame({"--headless", "--scene", "Prefabs/UI/ShopMenu", "--frames", "5", "--data-dir",
                            dataDir, "--screenshot", screenshot, "--dump-scene", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dump = dumpOf(r);
    for (const char* path : {"ShopMenu/buttons/buyButton", "ShopMenu/buttons/restoreButton",
                             "ShopMenu/buttons/backButton", "ShopMenu/copyright"})
        EXPECT_TRUE(has(dump, path)) << path;
    const auto texts = textsUnder(dump, "ShopMenu/");
    for (const char* t : {"SHOP", "REMOVE ADS", "$1.99", "BUY"})
        EXPECT_TRUE(contains(texts, t)) << t;
    EXPECT_GT(std::filesystem::file_size(screenshot), 0u);
}

TEST_F(ShopProcessTest, APurchaseThatCannotBeStoredFailsAndTakesNothing) {
    // A full disk: no file of the game may grow past 64 bytes. Its output goes through a pipe,
    // which the limit does not reach.
    std::vector<std::string> args{"bash", "-o", "pipefail", "-c", "prlimit --fsize=64 \"$0\" \"$@\" | cat", FW_BINARY,
                                  "--headless",   "--fast",     "--scene",
                                  "Prefabs/Services/ShopPreview", "--seconds", "2",
                                  "--data-dir",   dataDir,      "--input",
                                  writeFile("input.txt", "0.3 click buyButton\n1.0 click confirmButton\n"),
                                  "--dump-scene", "-"};
    const auto full = test::runCommand(args, {}, dataDir, 60);
    ASSERT_FALSE(full.timedOut);
    // Growing a file past the limit raises SIGXFSZ, which ends a process by default, so exit code
    // 0 also shows that the game outlived the failed write.
    ASSERT_EQ(full.exitCode, 0) << full.err;
    const auto texts = textsUnder(nlohmann::json::parse(test::lastJsonLine(full.out), nullptr, false),
                                  "OKMessageOverlay/");
    EXPECT_FALSE(contains(texts, "THANK YOU! ADS ARE REMOVED.")) << full.out;
    EXPECT_TRUE(contains(texts, "PURCHASE FAILED. IF YOU HAVE ALREADY PURCHASED THIS ITEM, TAP ON RESTORE PURCHASES."))
        << full.out;
    EXPECT_NE(full.out.find("the purchase is not completed"), std::string::npos) << full.out;
    EXPECT_FALSE(storeFileOwnsRemoveAds());
    EXPECT_FALSE(savedHasRemovedAds());

    // With room again, a restore finds nothing to give back: nothing was taken.
    auto restored = run("0.3 click restoreButton\n", 1.5);
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    const auto log = lines(restored.out);
    const auto finished = std::find(log.begin(), log.end(), "info: SHOPMENU RESTORE TRANSACTIONS FINISHED");
    ASSERT_NE(finished, log.end()) << restored.out;
    ASSERT_NE(finished, log.begin());
    EXPECT_EQ(*(finished - 1), "info: 0");
    EXPECT_FALSE(savedHasRemovedAds());
}
