/*
 * Runs the game as a separate process and judges it by its exit code, its output, the scene it
 * dumps as JSON and the files it leaves behind. Each test owns a temporary data folder that is
 * removed afterwards. A test may first write a saved record or an input script there; run then
 * adds the shared arguments, and dumpOf and textsUnder turn the output into the texts on a given
 * screen. Test and program share no memory, so input goes in by arguments and files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/gameservice/GameServiceRecord.hpp"
#include "support/Process.hpp"

// The real program, headless: the service screens over the game with the data folder's
// scores, the attribution tracker fed from the input script, and a log free of identifiers.
namespace {
class ServicesProcessTest : public ::testing::Test {
protected:
    void SetUp() override { dataDir = test::makeTempDir("fw-services-run"); }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // A data folder as an earlier run leaves it: the player third on the board, two medals won.
    void writeServiceFile() {
        services::GameServiceRecord r;
        r.playerId = "local-player";
        r.achievements["CgkI9f3Kx2wQEAIQAQ"] = {100, "2025-05-01T12:00:00Z"};
        r.achievements["CgkI9f3Kx2wQEAIQAg"] = {100, "2025-05-03T09:30:00Z"};
        auto& board = r.leaderboards["CgkI9f3Kx2wQEAIQBg"];
        // recordScore keeps the table sorted by score, so Skye's 64 is at index 0, Baron's 41 at 1
        // and the player's 33 at 2. The test that spoils a file relies on Baron being at index 1.
        for (const auto& [id, name, score] :
             std::vector<std::tuple<std::string, std::string, int>>{{"seed-skye", "Skye Hopper", 64},
                                                                    {"seed-baron", "Baron Breeze", 41},
                                                                    {"local-player", "Pilot", 33}})
            services::GameServiceRecord::recordScore(board, {id, name, score});
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program starts.
        std::ofstream(dataDir + "/gameservice.json") << r.toJson().dump(2);
    }
    // Keeps one script per data folder: a second call overwrites the first. The path lies in the
    // folder the game saves to, so code that clears the folder has to spare it.
    std::string writeScript(const std::string& text) {
        const std::string path = dataDir + "/input.txt";
        std::ofstream(path) << text;
        return path;
    }
    // Paced runs keep game time and the wall clock together, as a player's device does, so a
    // script's times land in the same screens however busy the machine is.
    test::ProcessResult run(std::vector<std::string> args, bool paced = false) {
        // The final order is --headless, then --fast unless paced, then the caller's arguments,
        // then the data folder, which callers leave out.
        args.insert(args.begin(), "--headless");
        if (!paced) args.insert(args.begin() + 1, "--fast");
        args.push_back("--data-dir");
        args.push_back(dataDir);
        return test::runGame(args);
    }
    // Logs and the dump share standard output, so the last JSON line is taken. Text that doesn't
    // parse gives a discarded value, not an exception.
    static nlohmann::json dumpOf(const test::ProcessResult& r) {
        return nlohmann::json::parse(test::lastJsonLine(r.out), nullptr, false);
    }
    // Texts of live objects whose path starts with the prefix.
    static std::vector<std::string> textsUnder(const nlohmann::json& dump, const std::string& prefix) {
        std::vector<std::string> texts;
        // rfind at position 0 tests for a prefix. With the trailing slash callers give, the root
        // object itself isn't matched, just what is below it. The dump has to hold an objects
        // list, since operator[] on a const value doesn't add a missing key.
        for (const auto& o : dump["objects"])
            if (o["path"].get<std::string>().rfind(prefix, 0) == 0 && o.contains("text") &&
                o["active"] == true)
                texts.push_back(o["text"]);
        return texts;
    }
    static bool contains(const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    }
    std::string dataDir;
};
}  // namespace

TEST_F(ServicesProcessTest, TheLeaderboardOpensWithTheLocalScoresAndClosesWithItsButton) {
    writeServiceFile();
    const std::string screenshot = dataDir + "/leaderboard.png";
    auto open = run({"--scene", "Prefabs/Services/LeaderboardPreview", "--frames", "10", "--dump-scene", "-",
                     "--screenshot", screenshot});
    ASSERT_EQ(open.exitCode, 0) << open.err;
    const auto dump = dumpOf(open);
    ASSERT_FALSE(dump.is_discarded()) << open.out;
    const auto texts = textsUnder(dump, "LeaderboardScreen/");
    for (const char* t : {"LEADERBOARD", "Skye Hopper", "64", "Pilot", "33", "YOUR BEST: 33"})
        EXPECT_TRUE(contains(texts, t)) << t;
    // file_size throws when the file is missing, so this covers both a missing and an empty
    // screenshot.
    EXPECT_TRUE(std::filesystem::file_size(screenshot) > 0);

    auto closed = run({"--scene", "Prefabs/Services/LeaderboardPreview", "--frames", "30", "--dump-scene",
                       "-", "--input", writeScript("0.2 click LeaderboardScreen/panel/closeButton\n")});
    ASSERT_EQ(closed.exitCode, 0) << closed.err;
    // A click without a target is logged and the run goes on. Without this check a screen that
    // never opened would pass for one that closed.
    EXPECT_EQ(closed.out.find("no active object"), std::string::npos) << "the button was there to click";
    EXPECT_TRUE(textsUnder(dumpOf(closed), "LeaderboardScreen/").empty());
    const auto after = dumpOf(closed);
    EXPECT_TRUE(std::any_of(after["objects"].begin(), after["objects"].end(), [](const nlohmann::json& o) {
        return o["path"] == "LeaderboardPreview/PreviewBackdrop/GUI/gameOverPanel";
    })) << "the game beneath stays";
}

TEST_F(ServicesProcessTest, TheAchievementsOpenLockedAndUnlockedAndCloseWithTheBackKey) {
    writeServiceFile();
    auto open =
        run({"--scene", "Prefabs/Services/AchievementsPreview", "--frames", "10", "--dump-scene", "-"});
    ASSERT_EQ(open.exitCode, 0) << open.err;
    const auto texts = textsUnder(dumpOf(open), "AchievementsScreen/");
    for (const char* t : {"ACHIEVEMENTS", "2 OF 5 UNLOCKED", "Rookie Wumpet", "UNLOCKED 1 MAY 2025",
                          "Flying Ace Wumpet", "LOCKED"})
        EXPECT_TRUE(contains(texts, t)) << t;

    auto closed = run({"--scene", "Prefabs/Services/AchievementsPreview", "--frames", "30", "--dump-scene",
                       "-", "--input", writeScript("0.2 back\n")});
    ASSERT_EQ(closed.exitCode, 0) << closed.err;
    EXPECT_TRUE(textsUnder(dumpOf(closed), "AchievementsScreen/").empty());
}

TEST_F(ServicesProcessTest, ScriptedAttributionMessagesReachTheTrackerInOrder) {
    // The handler in the last line doesn't exist; the run still has to end with code 0.
    const std::string script = writeScript(
        "1 message didReceiveConversionData {\"af_status\":\"Organic\"}\n"
        "1.5 message didReceiveConversionDataWithError network timeout\n"
        "2 message onInAppBillingSuccess\n"
        "2.2 message noSuchHandler x\n");
    auto r = run({"--seconds", "3", "--input", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The texts must match the log letter for letter, including the three c's in succcess.
    const std::vector<std::string> expected{
        "AppsFlyerTrackerCallbacks: Started",
        "AppsFlyerTrackerCallbacks: got conversion data = {\"af_status\":\"Organic\"}",
        "AppsFlyerTrackerCallbacks: got conversion data error = network timeout",
        "AppsFlyerTrackerCallbacks: got onInAppBillingSuccess succcess",
    };
    // Each search begins where the last match ended, so the lines have to come in this order. The
    // newline added to the search text means nothing may follow on the line.
    std::size_t at = 0;
    for (const auto& line : expected) {
        const std::size_t found = r.out.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.out;
        at = found + line.size();
    }
    EXPECT_NE(r.out.find("noSuchHandler"), std::string::npos) << "an unknown handler is one plain line";
}

TEST_F(ServicesProcessTest, TheLogNeverHoldsAServiceIdentifierOrKey) {
    writeServiceFile();
    auto r = run({"--scene", "Prefabs/Services/LeaderboardPreview", "--frames", "5"});
    auto game = run({"--seconds", "2"});
    std::ifstream in(std::string(FW_SOURCE_DIR) + "/config/settings.json");
    const auto settings = nlohmann::json::parse(in);
    for (const char* key :
         {"achievementRookieWumpet", "achievementWingmanWumpet", "achievementPilotWumpet",
          "achievementCaptainWumpet", "achievementFlyingAceWumpet", "leaderboardFlyingWumpet",
          "amazonApplicationKey", "appsFlyerDevKey", "appsFlyerIosAppId", "gameThriveAppId",
          "googleProjectNumber", "flurryAndroidApiKey", "flurryIosApiKey"}) {
        // Long values are searched by their first 40 characters, so a log line that cuts one off
        // after that is still caught.
        const std::string value = settings[key].get<std::string>().substr(0, 40);
        EXPECT_EQ(r.out.find(value), std::string::npos) << key;
        EXPECT_EQ(game.out.find(value), std::string::npos) << key;
    }
}

TEST_F(ServicesProcessTest, FromTheGameOverScreenTheLeaderboardAndAchievementsOpenOverTheGameAndClose) {
    // Play, let the plane drop to the ground, close the game-over interstitial if one shows,
    // then the game-over screen's two service buttons.
    const std::string script = writeScript(
        "1 click playButton\n"
        "3 tap 384 600\n"
        "6.5 click Interstitial/Ad/closeButton\n"
        "7.5 click leaderboardButton\n"
        "9 click LeaderboardScreen/panel/closeButton\n"
        "10 click achievementButton\n"
        "11 back\n");
    // Replays the script from the start, stops at the given second and returns the scene as it was
    // there. 8 falls between opening the leaderboard at 7.5 and closing it at 9, 10.5 between
    // opening the achievements at 10 and the back key at 11, and 12 comes after the whole script.
    const auto at = [&](const char* seconds) {
        // Each run starts from a first launch, so the ad pacing is the same every time.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir))
            if (entry.path() != script) std::filesystem::remove_all(entry.path());
        // The last argument asks for a paced run, since the clicks depend on how far the fall and
        // the game-over screen have got by then.
        auto r = run({"--seed", "1", "--seconds", seconds, "--input", script, "--dump-scene", "-"}, true);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The interstitial's button isn't in this list, because the ad may not show and its click
        // may then find nothing.
        for (const char* mine :
             {"\"leaderboardButton\"", "\"LeaderboardScreen/panel/closeButton\"", "\"achievementButton\""})
            EXPECT_EQ(r.out.find(std::string("no active object ") + mine), std::string::npos) << r.out;
        return dumpOf(r);
    };
    const auto leaderboard = at("8");
    const auto board = textsUnder(leaderboard, "LeaderboardScreen/");
    EXPECT_TRUE(contains(board, "Pilot")) << "this game's score is on the board";
    EXPECT_TRUE(contains(board, "YOUR BEST: 0"));
    EXPECT_TRUE(contains(board, "Skye Hopper"));

    const auto achievements = at("10.5");
    EXPECT_TRUE(textsUnder(achievements, "LeaderboardScreen/").empty());
    EXPECT_TRUE(contains(textsUnder(achievements, "AchievementsScreen/"), "0 OF 5 UNLOCKED"));

    const auto back = at("12");
    EXPECT_TRUE(textsUnder(back, "AchievementsScreen/").empty());
    EXPECT_FALSE(textsUnder(back, "PostGameMenu/").empty())
        << "the back key closed only the service's screen";
}

TEST_F(ServicesProcessTest, AFlightPastTheThresholdsUnlocksAchievementsInTheServiceFile) {
    auto r = run({"--seed", "1", "--autopilot", "--seconds", "40"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The program has exited by now, so the file read here is its final state.
    std::ifstream in(dataDir + "/gameservice.json");
    const auto file = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(file.is_discarded());
    EXPECT_EQ(file["playerId"], "local-player");
    const auto& rookie = file["achievements"]["CgkI9f3Kx2wQEAIQAQ"];
    EXPECT_EQ(rookie["progress"], 100);
    EXPECT_TRUE(rookie["unlockedAt"].is_string());
}

TEST_F(ServicesProcessTest, AServiceFileItCannotUseWholeIsKeptAsideAndWhatReadsIsKept) {
    // Each case damages a good file in its own way and names the log text it must cause. The first
    // turns Baron's 41 into text, the second puts a number where an achievement object belongs,
    // and the third raises the version to 2 and adds a field.
    const struct {
        const char* name;
        std::function<void(nlohmann::json&)> spoil;
        const char* logged;
    } cases[] = {
        {"one field of a wrong type",
         [](nlohmann::json& j) { j["leaderboards"]["CgkI9f3Kx2wQEAIQBg"][1]["score"] = "41"; }, "bad leaderboard entry"},
        {"an achievement of a wrong type", [](nlohmann::json& j) { j["achievements"]["other"] = 7; },
         "bad achievement other"},
        {"written by a newer version",
         [](nlohmann::json& j) {
             j["version"] = 2;
             j["wings"] = {{"colour", "red"}};
         },
         "written by a newer version (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeServiceFile();
        std::ifstream in(dataDir + "/gameservice.json");
        auto j = nlohmann::json::parse(in);
        c.spoil(j);
        // Kept as the exact text written, since the .bad copy has to match it byte for byte.
        const std::string original = j.dump(2);
        std::ofstream(dataDir + "/gameservice.json", std::ios::trunc) << original;
        auto r = run({"--scene", "Prefabs/Services/LeaderboardPreview", "--frames", "10", "--dump-scene", "-"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.logged), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("kept it as gameservice.json.bad"), std::string::npos) << r.out;
        std::ifstream bad(dataDir + "/gameservice.json.bad");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), original);
        // The player's best and the other entries that read are still on the board.
        const auto texts = textsUnder(dumpOf(r), "LeaderboardScreen/");
        // Baron Breeze isn't looked for, as the first case spoils his entry; the player's best
        // must survive in all three.
        for (const char* t : {"Skye Hopper", "64", "Pilot", "33", "YOUR BEST: 33"})
            EXPECT_TRUE(contains(texts, t)) << t;
        // Removed so that the next case has to make its own copy.
        std::filesystem::remove(dataDir + "/gameservice.json.bad");
    }
}
