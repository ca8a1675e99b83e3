#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Context.hpp"
#include "engine/ui/ShownScreen.hpp"
#include "platform/sdl/FrameStats.hpp"

namespace {
// "screen figures: screen=A visits=2 ..." as its key=value pairs.
std::map<std::string, std::string> pairs(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line.substr(line.find(':') + 1));
    std::string word;
    while (in >> word)
        if (const auto eq = word.find('='); eq != std::string::npos)
            out[word.substr(0, eq)] = word.substr(eq + 1);
    return out;
}
}  // namespace

// The frame figures split by the screen shown: each frame counts for the screen it presented,
// a return to a screen is a second visit, and a press counts for the frame that took it.
TEST(FrameStats, FiguresAreSplitByTheScreenShownAndPressesGoToTheFrameThatTookThem) {
    engine::Context context;
    platform::FrameStats stats;
    stats.start();
    const auto frames = [&](int n, int pressesInFirst = 0) {
        for (int i = 0; i < n; ++i) {
            stats.frame();
            for (int p = 0; i == 0 && p < pressesInFirst; ++p)
                stats.pressed(platform::FrameStats::Clock::now());
            stats.drawn({});
        }
    };
    frames(2);  // nothing named yet
    engine::ShownScreen::set("TitleMenu");
    frames(3, 1);
    engine::ShownScreen::set("Shop Menu");
    frames(4, 2);
    engine::ShownScreen::set("TitleMenu");
    frames(5);
    engine::ShownScreen::set("TitleMenu");  // the same name again is no new visit
    frames(1);

    const auto lines = stats.screens();
    ASSERT_EQ(lines.size(), 3u);
    auto none = pairs(lines[0]), title = pairs(lines[1]), shop = pairs(lines[2]);
    EXPECT_EQ(none["screen"], "none");
    EXPECT_EQ(none["frames"], "2");
    EXPECT_EQ(title["screen"], "TitleMenu");
    EXPECT_EQ(title["visits"], "2");
    EXPECT_EQ(title["frames"], "9");
    EXPECT_EQ(title["taps"], "1");
    EXPECT_EQ(shop["screen"], "Shop_Menu") << "a name fit for a key=value line";
    EXPECT_EQ(shop["visits"], "1");
    EXPECT_EQ(shop["frames"], "4");
    EXPECT_EQ(shop["taps"], "2");
    EXPECT_EQ(pairs(stats.figures())["taps"], "3");
    EXPECT_EQ(pairs(stats.figures())["frames"], "15");
}

// A worker's CPU counts in the process's figure a frame and not in the main thread's: the two
// tell a frame's own work from the loaders beside it.
TEST(FrameStats, AWorkersCpuCountsForTheProcessAndNotTheMainThread) {
    engine::Context context;
    platform::FrameStats stats;
    stats.start();
    engine::ShownScreen::set("ReadyOverlay");
    constexpr double kWorkerMs = 40;
    for (int i = 0; i < 3; ++i) {
        stats.frame();
        if (i == 1) {
            std::thread worker([] {
                timespec t{};
                do
                    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                while (static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6 <
                       kWorkerMs);
            });
            worker.join();
        }
        stats.drawn({});
    }
    stats.frame();  // closes the last frame's figures
    const auto lines = stats.screens();
    ASSERT_EQ(lines.size(), 1u);
    auto ready = pairs(lines[0]);
    const double frames = std::stod(ready["frames"]);
    EXPECT_GE(std::stod(ready["cpu_ms"]) * frames, kWorkerMs);
    EXPECT_LT(std::stod(ready["cpu_main_ms"]) * frames, kWorkerMs);
    EXPECT_NE(pairs(stats.figures()).count("cpu_main_ms"), 0u);
}
