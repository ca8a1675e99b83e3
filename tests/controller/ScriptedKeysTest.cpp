#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/Process.hpp"
#include "support/SceneDump.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// The real program headless, driven by a script of keys; the scene dump tells what shows.
json playScript(const std::string& lines, double seconds) {
    const std::string dir = test::makeTempDir("fw-keys");
    std::ofstream(dir + "/input.txt") << lines;
    // Ads close by themselves: an interstitial would take the first back press (as it should).
    std::ofstream(dir + "/settings.json") << R"({"adsAutoClose": true})";
    auto r = test::runGame({"--headless", "--fast", "--seed", "3", "--data-dir", dir + "/data", "--config",
                            dir + "/settings.json", "--input", dir + "/input.txt", "--seconds",
                            std::to_string(seconds), "--dump-scene", "-"});
    fs::remove_all(dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return json::parse(test::lastJsonLine(r.out), nullptr, false);
}
const json* object(const json& scene, const std::string& path) { return test::dumpedObject(scene, path); }
bool active(const json& scene, const std::string& path) { return test::dumpedActive(scene, path); }
double planeHeight(const json& scene) {
    const json* o = object(scene, "Player");
    return o ? (*o)["position"][1].get<double>() : -1e9;
}

const char* kFlight = "1.5 key Return\n3.2 tap\n3.5 key Space\n3.9 key Space\n";
}  // namespace

TEST(ScriptedKeys, EnterOnTheTitleStartsAGameAndEscapeOnGameOverShowsTheTitle) {
    struct Case {
        std::string script;
        double seconds;
        bool title, ready, gameOver;
    } cases[] = {
        {"1.5 key Return\n", 2.5, false, true, false},
        // No taps after the first: the plane falls, the game-over screen comes, Escape leaves it.
        {"1.5 key Return\n3.2 tap\n", 9.0, false, false, true},
        {"1.5 key Return\n3.2 tap\n8.5 key Escape\n", 9.5, true, false, false},
    };
    for (const auto& c : cases) {
        const json scene = playScript(c.script, c.seconds);
        EXPECT_EQ(active(scene, "TitleMenu"), c.title) << c.script;
        EXPECT_EQ(active(scene, "ReadyOverlay"), c.ready) << c.script;
        EXPECT_EQ(active(scene, "PostGameMenu"), c.gameOver) << c.script;
    }
}

// Paused by Escape the plane hangs where it was; Escape again and it flies on.
TEST(ScriptedKeys, EscapeInFlightPausesAndEscapeAgainResumes) {
    const std::string paused = std::string(kFlight) + "4.1 key Escape\n";
    const double a = planeHeight(playScript(paused, 4.6)), b = planeHeight(playScript(paused, 5.4));
    EXPECT_GT(a, -500);
    EXPECT_EQ(a, b) << "paused";
    const std::string resumed = paused + "5.5 key Escape\n";
    const double c = planeHeight(playScript(resumed, 9.5));  // past any count-down
    EXPECT_NE(c, a) << "flying again";
}
