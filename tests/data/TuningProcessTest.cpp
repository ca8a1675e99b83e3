// The real program over a bucket folder whose tuning file cannot be played as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/Process.hpp"

namespace {
namespace fs = std::filesystem;

// Counts the obstacles directly under the course. rfind with position 0 is a prefix test, and a
// further slash after the prefix marks a part inside an obstacle: ".../Obstacle7" counts,
// ".../Obstacle7/Top" does not.
int obstacles(const nlohmann::json& scene) {
    int n = 0;
    const std::string course = "Game/World/ObstacleCourse/Obstacle";
    for (const auto& o : scene["objects"]) {
        const std::string path = o["path"];
        n += path.rfind(course, 0) == 0 && path.find('/', course.size()) == std::string::npos;
    }
    return n;
}
}  // namespace

// Each case puts a tuning file in a local bucket folder, lets the autopilot play, and then checks
// both the log and the scene dumped at the end.
TEST(TuningProcess, NumbersThatCannotBePlayedTakeTheirDefaultsAndTheCourseStaysBounded) {
    struct Case {
        const char* name;
        const char* tuning;
        double seconds;
        // An empty list skips the log check and leaves the checks on the scene.
        std::vector<std::string> lines;  // must be logged
    };
    // The first case holds three of the seven numbers, so the other four must be reported missing.
    // In the second, fallSpeedX is 150 and playable, so no line is expected for it. In the third,
    // one obstacle per 0.2 s leaves room for about 40 in 8 seconds, far above the 16 allowed
    // below, so the bound is really put to work.
    const Case cases[] = {
        {"the flight only, as a served file held it",
         R"({"gravity":1500,"bouncePower":500,"fallSpeedY":-750})",
         4,
         {"GameData: obstacleTime missing, using 1.75", "GameData: obstacleSpeed missing, using 500",
          "GameData: obstacleStartTime missing, using 0.75", "GameData: fallSpeedX missing, using 150"}},
        {"zero, negative and absurd numbers",
         R"({"gravity":0,"bouncePower":-500,"fallSpeedX":150,"fallSpeedY":750,"obstacleSpeed":1e30,
             "obstacleStartTime":-1,"obstacleTime":0.0001})",
         4,
         {"GameData: gravity 0 cannot be played, using 1500", "GameData: bouncePower -500 cannot be played",
          "GameData: fallSpeedY 750 cannot be played, using -750", "GameData: obstacleSpeed 1e+30 cannot be played",
          "GameData: obstacleStartTime -1 cannot be played", "GameData: obstacleTime 0.0001 cannot be played"}},
        // Playable numbers that still pile obstacles up: slow ones, close together.
        {"slow obstacles close together",
         R"({"gravity":1500,"bouncePower":500,"fallSpeedX":150,"fallSpeedY":-750,"obstacleSpeed":10,
             "obstacleStartTime":0,"obstacleTime":0.2})",
         8,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = test::makeTempDir("fw-tuning");
        fs::create_directories(dir / "bucket");
        std::ofstream(dir / "bucket/update.txt") << c.tuning;
        // bucketUrl is a plain folder path here, so the tuning comes from disk and no server is
        // needed.
        std::ofstream(dir / "settings.json")
            << nlohmann::json{{"bucketUrl", (dir / "bucket").string() + "/"}, {"adsAutoClose", true}}.dump();
        // The dump target "-" sends the scene to standard output, where it is mixed with the log;
        // that is why lastJsonLine picks it out below.
        const auto run = test::runGame({"--headless", "--fast", "--data-dir", (dir / "data").string(), "--config",
                                        (dir / "settings.json").string(), "--autopilot", "--seconds",
                                        std::to_string(c.seconds), "--dump-scene", "-"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const auto& line : c.lines)
            EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
        // The file itself must count as loaded: bad numbers are replaced one by one, and the
        // download is not reported as failed.
        EXPECT_EQ(run.out.find("COULDN'T DOWNLOAD GAME DATA"), std::string::npos);
        const auto scene = nlohmann::json::parse(test::lastJsonLine(run.out));
        const int live = obstacles(scene);
        // Without this lower bound the limit of 16 would also pass when the game never started.
        EXPECT_GT(live, 0) << "no game ran";
        EXPECT_LE(live, 16);
        // The dump names every component's type, the loader's that code made too.
        for (const auto& o : scene["objects"]) {
            // A plain "Component" would mean that an object's real type name was lost in the dump.
            for (const auto& type : o["components"])
                EXPECT_NE(type, "Component") << o["path"];
            if (o["path"] == "GameDataManager") {
                // Comparing the whole array also fails if the loader object carries a second
                // component.
                EXPECT_EQ(o["components"], nlohmann::json::array({"GameDataManager"}));
            }
        }
        fs::remove_all(dir);
    }
}
