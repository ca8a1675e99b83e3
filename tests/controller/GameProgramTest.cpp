/*
 * Plays whole games in the real program, driven by timed input scripts, and judges them by what
 * the process leaves behind: its exit code, its log, a scene dump and the save file. A GameRun
 * owns the folder that holds all of these. A test writes the script and settings first, then calls
 * play(), which blocks until the program has ended, and only then reads scene() and save().
 * Because the dump shows just the last moment, the --seconds limit decides which moment of the
 * script a test sees.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/Process.hpp"
#include "support/SceneDump.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// A data folder, an input script and a settings file for one run of the real program.
struct GameRun {
    // Made anew for each GameRun and removed with it, so no save or settings pass from one GameRun
    // to another.
    std::string dir = test::makeTempDir("fw-game");
    ~GameRun() { fs::remove_all(dir); }

    // Returns the path to hand to --input. The unnamed stream closes within its own statement, so
    // the file is complete before play() starts the program. A second call replaces the first
    // script.
    std::string script(const std::string& lines) {
        std::ofstream(dir + "/input.txt") << lines;
        return dir + "/input.txt";
    }
    // Works like script(), for --config; only the settings a test cares about need to be in the
    // object.
    std::string config(const json& settings) {
        std::ofstream(dir + "/settings.json") << settings.dump();
        return dir + "/settings.json";
    }
    // Puts the common options in front of the test's own. Repeated calls on one GameRun share the
    // data folder, so a later launch finds the save of the earlier one, while the scene dump has
    // the same path each time and has to be read before the next launch if it is still wanted.
    test::ProcessResult play(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--fast", "--data-dir", dir + "/data", "--dump-scene",
                                   dir + "/scene.json"});
        return test::runGame(args);
    }
    // A missing or broken dump gives a discarded value instead of an exception, which is why the
    // tests assert the exit code before they look at the scene.
    json scene() const {
        std::ifstream in(dir + "/scene.json");
        return json::parse(in, nullptr, false);
    }
    // The JSON does not have to start at the first byte of the save file, so everything before the
    // first '{' is skipped. The file is read as binary to keep those leading bytes as they are.
    // Without any '{' the result is a null value.
    json save() const {
        std::ifstream in(dir + "/data/gamesave.json", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        const auto start = bytes.find('{');
        return start == std::string::npos ? json() : json::parse(bytes.substr(start), nullptr, false);
    }
};

// The tests take a null result to mean that the object is gone from the scene, which is stronger
// than being inactive.
const json* object(const json& scene, const std::string& path) { return test::dumpedObject(scene, path); }
bool active(const json& scene, const std::string& path) { return test::dumpedActive(scene, path); }
std::size_t lineOf(const std::string& log, const std::string& text) {
    const auto at = log.find(text);
    return at == std::string::npos ? std::string::npos
                                   : static_cast<std::size_t>(std::count(
                                         log.begin(), log.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}
}  // namespace

TEST(GameProgram, StartsThroughTheLaunchOverlayToALiveTitleScreen) {
    GameRun run;
    auto r = run.play({"--seconds", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto fuse = lineOf(r.out, "FUSE AD SESSION STARTED LISTENER");
    const auto start = lineOf(r.out, "GAME START");
    const auto load = lineOf(r.out, "LOAD DATA FROM: ");
    ASSERT_NE(fuse, std::string::npos) << r.out;
    // The log has to show the ad session first, then the game start, then the loading of the data.
    EXPECT_LT(fuse, start);
    EXPECT_LT(start, load);
    const json scene = run.scene();
    for (const char* button : {"playButton", "shopButton", "moreAppsButton", "tobbinTVButton"})
        EXPECT_TRUE(active(scene, std::string("TitleMenu/Buttons/") + button)) << button;
    EXPECT_EQ(object(scene, "AlmostThereOverlay"), nullptr);  // gone once the title is live
    EXPECT_TRUE(active(scene, "Game/World/BushHack"));
}

TEST(GameProgram, OfflineTheTitleIsLiveATenthOfASecondAfterStartWithTheDefaultTuning) {
    GameRun run;
    // Names under .invalid are reserved and never resolve, so the program is offline here whatever
    // network the test machine has.
    const auto settings = run.config({{"connectivityHost", "nonexistent.invalid"}});
    // Play is wired 0.1 s after the defaults arrived; the default title zone shows its interstitial.
    const auto input = run.script("0.3 click closeButton\n0.5 click playButton\n");
    auto r = run.play({"--config", settings, "--input", input, "--seconds", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("title_menu_interstitial"), std::string::npos) << r.out;
    const json scene = run.scene();
    EXPECT_TRUE(active(scene, "Player"));
    EXPECT_TRUE(active(scene, "ReadyOverlay"));
    EXPECT_FALSE(active(scene, "TitleMenu"));
    // The interstitial that was closed at 0.3 s is on record in the save, not just in memory.
    EXPECT_TRUE(run.save()["hasShownAdInTitleMenu"].get<bool>());
}

TEST(GameProgram, TheBackKeyOnTheTitleAsksOnceNoReenablesAndYesQuits) {
    GameRun run;
    const auto input = run.script(
        "0.5 back\n0.6 back\n"               // a second press while asked does nothing
        "0.8 click noButton\n"               // No closes the box
        "1.2 back\n1.5 click yesButton\n");  // asked again, Yes quits
    auto r = run.play({"--input", input, "--seconds", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json scene = run.scene();
    // Yes is clicked at 1.5 s and the limit is 5 s, so a dump time below 2.0 can only come from
    // quitting.
    EXPECT_LT(scene["time"].get<double>(), 2.0);  // quit long before the time limit
    // Counted by hand because a lookup by path could not tell one box from two. The dump is taken
    // after Yes, so the box may be there or already gone; two would mean that the second back key
    // opened another.
    int boxes = 0;
    for (const auto& o : scene["objects"])
        boxes += o["path"] == "YesNoMessageOverlay";
    EXPECT_LE(boxes, 1);
}

TEST(GameProgram, AScriptedGameEndsOnTheTitleWithTheBestScoreSaved) {
    GameRun run;
    const auto settings = run.config({{"adsAutoClose", true}});
    // Play; the ready tap; no flaps: the plane sinks to the ground (score 0). Play again, then
    // keep flying through the rewarded ad, crash again, main menu.
    const auto input = run.script(
        "0.5 click playButton\n"
        "2.2 tap\n"
        "5.0 click playAgainButton\n"
        "6.8 tap\n"
        "9.5 click keepFlyingButton\n"
        "11.5 tap\n"
        "14.0 click mainMenuButton\n");
    // The script's times leave room for each step: the run started by the tap at 2.2 must be over
    // by the click at 5.0, and the one continued at 11.5 by the click at 14.0. The limit of 15 s
    // then leaves one second to return to the title.
    auto r = run.play({"--config", settings, "--input", input, "--seconds", "15"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("send show rewarded"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("keep on playing execute"), std::string::npos) << r.out;
    // A scripted click that finds no button only writes a log line, so the exit code would not
    // reveal that the script had lost step with the game.
    EXPECT_EQ(r.out.find("no active object"), std::string::npos) << r.out;  // every click found its button
    const json scene = run.scene();
    EXPECT_TRUE(active(scene, "TitleMenu"));
    EXPECT_EQ(object(scene, "Player"), nullptr);
    EXPECT_EQ(object(scene, "PostGameMenu"), nullptr);
    const json save = run.save();
    EXPECT_EQ(save["rewardCap"], 2);  // the continue was counted and saved at once
    EXPECT_TRUE(save["hasShownAdInGameOverZone"].get<bool>());
}

// Left alone after its last flap, a running plane reaches the ground within a second and the
// HUD goes with the crash: a HUD still up seconds later means the game is paused.
TEST(GameProgram, BackgroundingPausesARunningGameAndNeverResumesOne) {
    struct Case {
        const char* script;
        const char* why;
    } cases[] = {
        {"0.5 click playButton\n2.2 tap\n2.3 flap\n2.4 pause\n", "backgrounding pauses a running game"},
        {"0.5 click playButton\n2.2 tap\n2.3 flap\n2.4 click pauseButton\n2.8 pause\n3.0 resume\n",
         "coming back does not resume a game the player paused"},
    };
    // In both cases the dump comes at 5 s, more than two seconds after the pause at 2.4, which is
    // long enough for an unpaused plane to have crashed. In the second case the program goes to
    // the background at 2.8 and returns at 3.0, and the player's own pause has to outlast that.
    for (const auto& c : cases) {
        GameRun run;
        auto r = run.play({"--config", run.config({{"adsAutoClose", true}}), "--input", run.script(c.script),
                           "--seconds", "5"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json scene = run.scene();
        EXPECT_TRUE(active(scene, "Player")) << c.why;
        EXPECT_TRUE(active(scene, "GameHUD")) << c.why;
    }
    // This run has the same play, tap and flap. If its HUD survived too, the checks above would
    // prove nothing about pausing.
    GameRun running;  // and without any pause the plane does come down
    auto r = running.play({"--config", running.config({{"adsAutoClose", true}}), "--input",
                           running.script("0.5 click playButton\n2.2 tap\n2.3 flap\n"), "--seconds", "5"});
    EXPECT_EQ(object(running.scene(), "GameHUD"), nullptr);
}

TEST(GameProgram, AFixedSeedReplaysToTheSameEnd) {
    // Each call has its own GameRun, so the second game starts without the save of the first and
    // both begin from the same state.
    auto once = [] {
        GameRun run;
        const auto settings = run.config({{"adsAutoClose", true}});
        auto r = run.play({"--config", settings, "--seed", "7", "--autopilot", "--seconds", "40"});
        // EXPECT is used because ASSERT leaves the function with a bare return, which a lambda
        // that returns a value cannot do.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        json scene = run.scene();
        // Path, position and active flag of each object are joined in dump order, so a change in
        // the order of the objects fails the comparison as well as a change in where they are.
        std::ostringstream positions;
        for (const auto& o : scene["objects"])
            positions << o["path"] << o["position"] << o["active"] << ';';
        return std::make_pair(positions.str(), run.save().dump());
    };
    const auto first = once();
    const auto second = once();
    // The first halves of the pairs are the scenes, the second halves the saves.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

TEST(GameProgram, TheShopOpensFromTheTitleAndTheGameOverScreenAndAlwaysReturnsToTheTitle) {
    struct Case {
        const char* script;
        const char* why;
    } cases[] = {
        {"1.5 click shopButton\n2.5 click backButton\n", "title, shop, back button"},
        {"1.5 click shopButton\n2.5 back\n", "title, shop, back key"},
        {"1.5 click playButton\n3.2 tap\n6.0 click shopButton\n7.0 click backButton\n",
         "game over, shop, back"},
    };
    // The third script never flaps after its tap at 3.2, so the plane comes down by itself and the
    // shop button clicked at 6.0 is the one on the game-over screen.
    for (const auto& c : cases) {
        GameRun run;
        auto r = run.play({"--config", run.config({{"adsAutoClose", true}}), "--input", run.script(c.script),
                           "--seconds", "8"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Needed because a missed click on the shop button would leave the first two cases on the
        // title anyway, and they would pass without the shop ever opening.
        EXPECT_EQ(r.out.find("no active object"), std::string::npos) << c.why << "\n" << r.out;
        const json scene = run.scene();
        EXPECT_TRUE(active(scene, "TitleMenu")) << c.why;
        EXPECT_EQ(object(scene, "ShopMenu"), nullptr) << c.why;
        EXPECT_EQ(object(scene, "Player"), nullptr) << c.why;  // the game ended with the shop
        EXPECT_EQ(object(scene, "Flimbo"), nullptr) << c.why;
        EXPECT_TRUE(active(scene, "Game/World/BushHack")) << c.why;
    }
}

TEST(GameProgram, BuyingTheRemovalOfAdsHidesTheShopButtonForGood) {
    GameRun run;
    const auto settings = run.config({{"adsAutoClose", true}});
    // The purchase takes four clicks in order: open the shop, buy, confirm, and close the message
    // with OK. The last one leads back to the title without a click on the back button.
    auto r = run.play({"--config", settings, "--seconds", "6", "--input",
                       run.script("1.5 click shopButton\n2.0 click buyButton\n2.5 click confirmButton\n"
                                  "3.5 click okButton\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("no active object"), std::string::npos) << r.out;
    EXPECT_TRUE(run.save()["hasRemovedAds"].get<bool>());
    EXPECT_TRUE(active(run.scene(), "TitleMenu"));
    EXPECT_FALSE(active(run.scene(), "TitleMenu/Buttons/shopButton"));
    // A second launch keeps it.
    r = run.play({"--config", settings, "--seconds", "2"});
    EXPECT_FALSE(active(run.scene(), "TitleMenu/Buttons/shopButton"));
    const json* more = object(run.scene(), "TitleMenu/Buttons/moreAppsButton");
    ASSERT_NE(more, nullptr);
}

TEST(GameProgram, TheVideoChannelOpensFromTheTitleAndItsBackButtonReturns) {
    GameRun run;
    auto r = run.play({"--config", run.config({{"adsAutoClose", true}}), "--seconds", "5", "--input",
                       run.script("1.5 click tobbinTVButton\n3.5 click backButton\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("no active object"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Thumbnail download: "), std::string::npos) << r.out;  // the channel did open
    const json scene = run.scene();
    // The limit of 5 s gives the back click at 3.5 time to take effect before the dump.
    EXPECT_TRUE(active(scene, "TitleMenu"));
    EXPECT_EQ(object(scene, "TobbinTVMenu"), nullptr);
}

// The pause screen in the real program, stopped at three moments of one scripted game: paused,
// counting down, and flying again.
TEST(GameProgram, ThePauseButtonShowsThePauseScreenAndResumeCountsBackIntoTheRun) {
    struct Case {
        double seconds;
        bool paused;
        const char* digit;  // the count shown, if any
    };
    // Pause is clicked at 3.5 and resume at 4.0. So 3.9 falls before the count, 4.3 is 0.3 s into
    // it and still shows "3", and 6.8 is after it. Script lines later than a run's limit are not
    // reached.
    for (const Case c : {Case{3.9, true, nullptr}, Case{4.3, true, "3"}, Case{6.8, false, nullptr}}) {
        GameRun run;
        const auto input = run.script(
            "1.5 click playButton\n"
            "3.2 tap\n"
            "3.5 click pauseButton\n"
            "4.0 click resumeButton\n"
            "6.3 tap\n");
        // The tap at 6.3 keeps the plane in the air for the last case, since a crash before 6.8
        // would take the HUD away.
        auto r = run.play({"--input", input, "--seconds", std::to_string(c.seconds)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json scene = run.scene();
        EXPECT_EQ(active(scene, "PauseMenu"), c.paused) << c.seconds;
        if (c.paused) {
            const json* title = object(scene, "PauseMenu/Panel/title");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ((*title)["text"], "PAUSED");
            // While paused but not yet counting, the label has to be inactive, not merely empty.
            EXPECT_EQ(active(scene, "PauseMenu/countdownLabel"), c.digit != nullptr) << c.seconds;
            if (c.digit) {
                EXPECT_EQ((*object(scene, "PauseMenu/countdownLabel"))["text"], c.digit);
            }
        } else {
            EXPECT_TRUE(active(scene, "GameHUD")) << "the run did not go on after the count";
        }
    }
}

TEST(GameProgram, TheVideoChannelsAdLeadsToTheShopThroughItsRemoveAdsButton) {
    GameRun run;
    // A copy of the embedded bucket whose tuning makes an ad due at every clip (the shipped one
    // waits for the third); the ad's button leads to the shop, the shop's back button to the
    // title.
    const fs::path bucket = fs::path(run.dir) / "bucket";
    // The test changes a copy inside its own folder, so the bucket in the source tree stays as it
    // is for other tests.
    fs::copy(fs::path(FW_SOURCE_DIR) / "bucket", bucket, fs::copy_options::recursive);
    json tuning = json::parse(std::ifstream(bucket / "update.txt"));
    // The two values cover the two launches: this one makes the first ad due at the first clip,
    // and the next one does the same once an ad is on record.
    tuning["videosBeforeFirstAdInVideoLoadZone"] = 1;
    tuning["videosPerAdInVideoLoadZone"] = 1;  // the second run has the first ad on record
    std::ofstream(bucket / "update.txt") << tuning.dump();
    const auto settings = run.config({{"bucketUrl", bucket.string() + "/"}});
    const auto input = run.script(
        "1.5 click tobbinTVButton\n3.0 click videoItem\n4.0 click removeAdsButton\n5.0 click backButton\n");
    // Stops between the click on removeAdsButton at 4.0 and the one on backButton at 5.0, so the
    // dump catches the shop while it is open.
    auto r = run.play({"--config", settings, "--input", input, "--seconds", "4.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("SHOULD SHOW AD"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("showVideo"), std::string::npos) << "the clip started instead";
    EXPECT_EQ(r.out.find("no active object"), std::string::npos) << r.out;
    json scene = run.scene();
    EXPECT_TRUE(active(scene, "ShopMenu"));
    EXPECT_EQ(object(scene, "TobbinTVMenu"), nullptr);
    EXPECT_EQ(object(scene, "RewardedAd"), nullptr);

    // Replays the same script from the start with one second more, which lets the back click at
    // 5.0 happen. The data folder still holds what the first launch saved.
    auto back = run.play({"--config", settings, "--input", input, "--seconds", "5.5"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    scene = run.scene();
    EXPECT_TRUE(active(scene, "TitleMenu"));
    EXPECT_EQ(object(scene, "ShopMenu"), nullptr);
}

TEST(GameProgram, AFastClickOnPlayOpensTheReadyPromptWithoutAlsoBeingItsTap) {
    // Press and release in one frame, as a touchpad tap gives: the prompt made by the click
    // must not read that click as the tap that starts the flight.
    GameRun run;
    // Raw press and release lines at the same time stand in for a click; x = 384 is the middle of
    // the 768 wide reference screen.
    const auto input = run.script("1.5 press 384 529\n1.5 release 384 529\n");
    auto r = run.play({"--input", input, "--seconds", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json scene = run.scene();
    EXPECT_FALSE(active(scene, "TitleMenu"));
    EXPECT_TRUE(active(scene, "ReadyOverlay/readyLabel"));
    EXPECT_EQ((*object(scene, "ReadyOverlay/readyLabel"))["text"], "Tap when ready!");
    // By 4 s a flight started by the click at 1.5 would have ended on the ground, so a game-over
    // screen here would mean that the click was read twice.
    EXPECT_EQ(object(scene, "PostGameMenu"), nullptr);

    // The next tap starts it.
    GameRun again;
    const auto tapped = again.script("1.5 press 384 529\n1.5 release 384 529\n3.0 tap\n");
    // The dump comes half a second after the tap at 3.0, when the label has to be gone.
    r = again.play({"--input", tapped, "--seconds", "3.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(active(again.scene(), "ReadyOverlay/readyLabel"));
}
