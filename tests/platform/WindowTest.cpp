#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/net/SdlPictureDecoder.hpp"
#include "support/Process.hpp"
#include "support/SceneDump.hpp"

namespace {
// A private X server for the test's life; it picks a free display itself (-displayfd), so
// tests running side by side never share one.
class Xvfb {
public:
    static bool installed() { return std::filesystem::exists("/usr/bin/Xvfb"); }

    explicit Xvfb(const char* screen = "1280x1024x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // It writes the display number once it is ready (or closes the pipe if it failed).
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return;
        }
        _pid = pid;
        _display = ":" + number;
    }
    ~Xvfb() {
        if (!_pid) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    bool running() const { return _pid != 0; }
    // X, D-Bus and Mesa keep a little memory to the end on purpose: leak checks of a windowed
    // run (sanitizer builds) would only report those libraries.
    std::vector<std::string> env() const {
        return {"DISPLAY=" + _display, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
    }
    const std::string& display() const { return _display; }

private:
    pid_t _pid = 0;
    std::string _display;
};

engine::Picture readPng(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto result = platform::SdlPictureDecoder().decode(bytes);
    EXPECT_TRUE(result) << file << ": " << result.error();
    return result.valueOr(engine::Picture{});
}

struct Difference {
    double meanAbs = 0;      // per channel, 0..255
    double farFraction = 0;  // of pixels with a channel more than 64 apart
};

Difference compare(const engine::Picture& a, const engine::Picture& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) return {255, 1};
    double sum = 0;
    std::size_t far = 0;
    for (std::size_t p = 0; p < a.rgba.size(); p += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int diff = std::abs(static_cast<int>(a.rgba[p + c]) - static_cast<int>(b.rgba[p + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        far += worst > 64;
    }
    const double pixels = static_cast<double>(a.rgba.size() / 4);
    d.meanAbs = sum / (pixels * 3);
    d.farFraction = static_cast<double>(far) / pixels;
    return d;
}

std::array<int, 3> pixel(const engine::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

std::string labelText(const std::string& out, const std::string& path) {
    auto j = nlohmann::json::parse(test::lastJsonLine(out), nullptr, false);
    if (!j.is_object()) return "(no scene dump)";
    for (const auto& o : j["objects"])
        if (o["path"] == path) return o.value("text", "(no text)");
    return "(no object)";
}
}  // namespace

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
        xvfb = std::make_unique<Xvfb>();
        ASSERT_TRUE(xvfb->running()) << "Xvfb did not start";
        dir = test::makeTempDir("fw-window");
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    test::ProcessResult window(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", dir + "/data", "--log", dir + "/window.log"});
        return test::runGame(args, xvfb->env());
    }
    std::string log() const {
        std::ifstream in(dir + "/window.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string script(const std::string& text) {
        const std::string file = dir + "/input.txt";
        std::ofstream(file) << text;
        return file;
    }
    // F11 covers the whole 1280 x 1024 screen, and F11 again gives back the 540 x 720 window.
    void expectF11TwiceReturnsToTheWindow() {
        for (const auto& [keys, width, height] : {std::tuple{std::string("1.0 key F11\n"), 1280, 1024},
                                                  {"1.0 key F11\n2.0 key F11\n", 540, 720}}) {
            auto r = window({"--window", "540x720", "--seconds", "3", "--input", script(keys), "--screenshot",
                             dir + "/shot.png"});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const auto shot = readPng(dir + "/shot.png");
            EXPECT_EQ(shot.width, width) << keys << log();
            EXPECT_EQ(shot.height, height) << keys;
            std::filesystem::remove_all(dir + "/data");  // the next run starts windowed again
        }
    }
    std::unique_ptr<Xvfb> xvfb;
    std::string dir;
};

TEST_F(WindowTest, TheWindowShowsWhatTheHeadlessScreenshotShows) {
    const std::vector<std::string> scene = {"--scene", "Prefabs/Dev/TestScene", "--frames", "5", "--window",
                                            "540x720"};
    auto args = scene;
    args.insert(args.end(), {"--screenshot", dir + "/window.png"});
    auto w = window(args);
    ASSERT_EQ(w.exitCode, 0) << w.err;
    args = scene;
    args.insert(args.end(),
                {"--headless", "--fast", "--data-dir", dir + "/data", "--screenshot", dir + "/headless.png"});
    auto h = test::runGame(args);
    ASSERT_EQ(h.exitCode, 0) << h.err;

    const auto a = readPng(dir + "/window.png"), b = readPng(dir + "/headless.png");
    ASSERT_EQ(a.width, 540);
    ASSERT_EQ(a.height, 720);
    const Difference d = compare(a, b);
    EXPECT_LT(d.meanAbs, 1.5);
    EXPECT_LT(d.farFraction, 0.003);  // a rotated sprite filters a little differently
    // Not a blank frame: the green button sits at world (0, -230), screen (270, 522).
    const auto button = pixel(b, 175, 522);
    EXPECT_GT(button[1], button[0] + 40) << "green button";
}

TEST_F(WindowTest, AClickInTheWindowReachesTheButton) {
    auto r =
        window({"--scene", "Prefabs/Dev/TestScene", "--seconds", "1", "--window", "540x720", "--input",
                script("0.1 click clickButton\n0.3 tap 270 522\n0.4 tap 20 700\n"), "--dump-scene", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(labelText(r.out, "TestScene/GUI/clickLabel"), "CLICKS: 2") << log();
}

// 1280 × 720 shows the 3:4 picture, 540 pixels wide, between calm bars; taps map through it.
TEST_F(WindowTest, ALandscapeWindowIsPillarboxedAndTapsMapThroughThePicture) {
    auto r = window({"--scene", "Prefabs/Dev/TestScene", "--seconds", "1", "--window", "1280x720", "--input",
                     script("0.1 tap 640 522\n0.3 tap 100 522\n0.5 tap 1200 522\n"), "--dump-scene", "-",
                     "--screenshot", dir + "/landscape.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(labelText(r.out, "TestScene/GUI/clickLabel"), "CLICKS: 1") << log();
    const auto shot = readPng(dir + "/landscape.png");
    ASSERT_EQ(shot.width, 1280);
    const auto leftBar = pixel(shot, 100, 360), rightBar = pixel(shot, 1200, 360),
               inside = pixel(shot, 640, 100);
    EXPECT_EQ(leftBar, rightBar);
    EXPECT_LT(leftBar[0] + leftBar[1] + leftBar[2], 120) << "dark, calm bars";
    EXPECT_GT(inside[2], 150) << "sky inside the picture";
    EXPECT_NE(pixel(shot, 371, 360), leftBar) << "the picture starts at x = 370";
    EXPECT_EQ(pixel(shot, 368, 360), leftBar);
}

// A phone's portrait screen: the game takes all of it, upright; --window still gives a window.
TEST_F(WindowTest, APhoneShapedScreenOpensFullscreenUnlessAWindowSizeIsGiven) {
    xvfb = std::make_unique<Xvfb>("720x1440x24");
    ASSERT_TRUE(xvfb->running()) << "Xvfb did not start";
    auto r =
        window({"--scene", "Prefabs/Dev/TestScene", "--frames", "5", "--screenshot", dir + "/phone.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(log().find("phone-shaped screen (720x1440): fullscreen in portrait"), std::string::npos)
        << log();
    auto shot = readPng(dir + "/phone.png");
    EXPECT_EQ(shot.width, 720);
    EXPECT_EQ(shot.height, 1440);

    r = window({"--scene", "Prefabs/Dev/TestScene", "--frames", "5", "--window", "360x480", "--screenshot",
                dir + "/window.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(log().find("phone-shaped"), std::string::npos) << log();
    shot = readPng(dir + "/window.png");
    EXPECT_EQ(shot.width, 360);
    EXPECT_EQ(shot.height, 480);
}

// With no window manager to ask, fullscreen is a window the program sizes to the screen itself;
// F11 still gives back the window it was.
TEST_F(WindowTest, WithoutAWindowManagerF11TwiceReturnsToTheSameWindowSize) {
    expectF11TwiceReturnsToTheWindow();
}

TEST_F(WindowTest, TheWindowSizeIsRememberedBetweenLaunches) {
    auto first = window({"--scene", "Prefabs/Dev/TestScene", "--frames", "3", "--window", "500x700"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::ifstream prefs(dir + "/data/preferences.json");
    auto j = nlohmann::json::parse(prefs, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["window"]["width"], 500);
    EXPECT_EQ(j["muted"], false);
    auto second =
        window({"--scene", "Prefabs/Dev/TestScene", "--frames", "3", "--screenshot", dir + "/again.png"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto shot = readPng(dir + "/again.png");
    EXPECT_EQ(shot.width, 500);
    EXPECT_EQ(shot.height, 700);
}

namespace {
// Runs a shell command line on the test's X display and returns its standard output.
std::string onDisplay(const std::string& display, const std::string& command) {
    std::string out;
    if (FILE* p = popen(("DISPLAY=" + display + " " + command).c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
}
}  // namespace

// The game in a window on the test's display, started in the background; wait() ends it.
class BackgroundGame {
public:
    BackgroundGame(const Xvfb& x, const std::vector<std::string>& args) {
        _pid = fork();
        if (_pid == 0) {
            for (const auto& e : x.env()) {
                const auto eq = e.find('=');
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);  // copies, unlike putenv
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv{const_cast<char*>(FW_BINARY)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(FW_BINARY, argv.data());
            _exit(127);
        }
    }
    // The exit code.
    int wait() {
        int status = 0;
        waitpid(_pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

private:
    pid_t _pid = 0;
};

// Finds the game's window and tells where its top-left corner is on the screen.
struct Placed {
    std::string id;
    int x = 0, y = 0;
};
Placed findWindow(const std::string& display) {
    Placed p;
    p.id = onDisplay(display, "timeout 20 xdotool search --sync --name 'Flying Wumpet' | head -n 1");
    while (!p.id.empty() && (p.id.back() == '\n' || p.id.back() == ' '))
        p.id.pop_back();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the first frames draw
    const std::string geometry = onDisplay(display, "xdotool getwindowgeometry --shell " + p.id);
    if (geometry.find("X=") == std::string::npos) return p;
    std::sscanf(geometry.c_str() + geometry.find("X="), "X=%d", &p.x);
    std::sscanf(geometry.c_str() + geometry.find("Y="), "Y=%d", &p.y);
    return p;
}

std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Real X input through XTEST: mouse clicks on the button count, a click beside it does not,
// M mutes and F11 goes fullscreen, both kept as preferences.
TEST_F(WindowTest, RealMouseClicksAndKeysReachTheGame) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const std::string dump = dir + "/dump.json";
    BackgroundGame game(*xvfb, {"--scene", "Prefabs/Dev/TestScene", "--seconds", "6", "--window", "540x720",
                                "--data-dir", dir + "/data", "--dump-scene", dump});
    const std::string d = xvfb->display();
    const Placed w = findWindow(d);
    ASSERT_FALSE(w.id.empty());
    const auto click = [&](int px, int py) {
        onDisplay(
            d, "xdotool mousemove " + std::to_string(w.x + px) + " " + std::to_string(w.y + py) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    click(270, 522);
    click(20, 700);
    click(300, 510);
    onDisplay(d,
              "xdotool mousemove " + std::to_string(w.x + 270) + " " + std::to_string(w.y + 300) + " key m");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    onDisplay(d, "xdotool key F11");
    ASSERT_EQ(game.wait(), 0);

    EXPECT_EQ(labelText(readText(dump), "TestScene/GUI/clickLabel"), "CLICKS: 2");
    auto j = nlohmann::json::parse(readText(dir + "/data/preferences.json"), nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["muted"], true);
    EXPECT_EQ(j["fullscreen"], true);
    EXPECT_EQ(j["window"]["width"], 540) << "the windowed size is kept for later";
}

// A burst of real clicks queued within a frame or two, then keys and clicks: every click reaches
// the button, one a frame, none lost or reordered by the wait between frames taking input early;
// and with --frame-stats each press is timed to its present.
TEST_F(WindowTest, ABurstOfRealPressesAllReachTheGameAndEachIsTimed) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const std::string dump = dir + "/dump.json";
    BackgroundGame game(
        *xvfb, {"--scene", "Prefabs/Dev/TestScene", "--seconds", "5", "--window", "540x720", "--frame-stats",
                "--data-dir", dir + "/data", "--log", dir + "/window.log", "--dump-scene", dump});
    const std::string d = xvfb->display();
    const Placed w = findWindow(d);
    ASSERT_FALSE(w.id.empty());
    const std::string onButton = std::to_string(w.x + 270) + " " + std::to_string(w.y + 522);
    onDisplay(d, "xdotool mousemove " + onButton + " click --repeat 6 --delay 1 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    onDisplay(d, "xdotool key a click 1 key b click --repeat 2 --delay 20 1");
    ASSERT_EQ(game.wait(), 0);

    EXPECT_EQ(labelText(readText(dump), "TestScene/GUI/clickLabel"), "CLICKS: 9");
    EXPECT_NE(log().find(" taps=11 "), std::string::npos) << log();
}

// Made 800 × 600, the window shows the 3:4 picture 450 pixels wide in the middle, and a click
// on the button's new place reaches it.
TEST_F(WindowTest, AResizedWindowKeepsTheMappingAndThePointerFollowsIt) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const std::string dump = dir + "/dump.json", shot = dir + "/resized.png";
    BackgroundGame game(
        *xvfb, {"--scene", "Prefabs/Dev/TestScene", "--seconds", "6", "--window", "540x720", "--data-dir",
                dir + "/data", "--dump-scene", dump, "--screenshot", shot, "--log", dir + "/window.log"});
    const std::string d = xvfb->display();
    const Placed w = findWindow(d);
    ASSERT_FALSE(w.id.empty());
    onDisplay(d, "xdotool windowsize --sync " + w.id + " 800 600");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // a loaded machine may take a while
    // The button at world (0, -230): x = 400, y = 300 + 230 × 600 / 1024.
    onDisplay(
        d, "xdotool mousemove " + std::to_string(w.x + 400) + " " + std::to_string(w.y + 435) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    onDisplay(d,
              "xdotool mousemove " + std::to_string(w.x + 60) + " " + std::to_string(w.y + 435) + " click 1");
    ASSERT_EQ(game.wait(), 0);
    EXPECT_EQ(labelText(readText(dump), "TestScene/GUI/clickLabel"), "CLICKS: 1")
        << readText(dir + "/window.log");
    const auto picture = readPng(shot);
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    EXPECT_EQ(pixel(picture, 20, 300), pixel(picture, 780, 300)) << "bars on both sides";
    EXPECT_NE(pixel(picture, 400, 60), pixel(picture, 20, 300)) << "the picture in the middle";
}

namespace {
// A light window manager on the test's display, as a desktop has: fullscreen, resizes and
// placement go through it as they do for players.
class WindowManager {
public:
    static bool installed() { return std::filesystem::exists("/usr/bin/openbox"); }
    explicit WindowManager(const std::string& display) : _display(display) {
        _pid = fork();
        if (_pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it has claimed the screen (it names itself on the root window).
        for (int i = 0; i < 100 && !ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~WindowManager() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    bool ready() const {
        return onDisplay(_display, "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
               std::string::npos;
    }

private:
    std::string _display;
    pid_t _pid = 0;
};

// A window that goes while xdotool walks the tree (the manager's own, at start) makes its search
// fail: try again.
Placed findManagedWindow(const std::string& display) {
    Placed w;
    for (int i = 0; i < 5 && w.id.empty(); ++i)
        w = findWindow(display);
    return w;
}

nlohmann::json parseDump(const std::string& file) {
    return nlohmann::json::parse(readText(file), nullptr, false);
}
const nlohmann::json* dumped(const nlohmann::json& scene, const std::string& path) {
    return test::dumpedObject(scene, path);
}
}  // namespace

class WindowManagerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        if (!WindowManager::installed()) GTEST_SKIP() << "openbox is not installed";
        if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
        wm = std::make_unique<WindowManager>(xvfb->display());
        ASSERT_TRUE(wm->ready()) << "the window manager did not start";
    }
    void TearDown() override {
        wm.reset();
        WindowTest::TearDown();
    }
    std::string noAds() {
        std::ofstream(dir + "/settings.json") << R"({"adsAutoClose": true})";
        return dir + "/settings.json";
    }
    std::unique_ptr<WindowManager> wm;
};

// F11 goes fullscreen over the whole screen and F11 again gives back the window it was.
TEST_F(WindowManagerTest, F11TwiceReturnsToTheSameWindowSize) {
    expectF11TwiceReturnsToTheWindow();
}

// The window tells the window manager it goes no smaller than 240 × 320 (a drag stops there).
TEST_F(WindowManagerTest, TheWindowAsksForItsMinimumSize) {
    BackgroundGame game(*xvfb, {"--window", "540x720", "--seconds", "3", "--data-dir", dir + "/data"});
    const Placed w = findManagedWindow(xvfb->display());
    ASSERT_FALSE(w.id.empty());
    const std::string hints = onDisplay(xvfb->display(), "xprop -id " + w.id + " WM_NORMAL_HINTS");
    ASSERT_EQ(game.wait(), 0);
    EXPECT_NE(hints.find("minimum size: 240 by 320"), std::string::npos) << hints;
}

// Made 400 × 860 in flight (through the window manager, as a player's drag), the plane and the
// pause button stay whole inside the narrower picture; so does the game-over panel after it.
TEST_F(WindowManagerTest, AWindowNarrowedInFlightKeepsThePlaneThePauseButtonAndTheGameOverPanelWhole) {
    struct Run {
        std::vector<std::string> args;
        std::vector<std::string> whole;  // object paths, with the half width each needs
        std::vector<float> halfWidths;
        std::string shot;
    } runs[] = {
        {{"--autopilot", "--seconds", "7"},
         {"Player", "GameHUD/PauseAnchor/pauseButton"},
         {60, 30},  // the pause picture: 150 × 0.62 × 0.62
         "flight.png"},
        // Ads close by themselves, so the game-over interstitial does not cover the panel.
        {{"--input", script("1.5 click playButton\n3.2 tap\n"), "--seconds", "9", "--config", noAds()},
         {"PostGameMenu/Panel"},
         {190},  // 620 wide at the 400 × 860 scale of 0.62
         "gameover.png"},
    };
    for (const auto& run : runs) {
        const std::string dump = dir + "/dump.json", shot = dir + "/" + run.shot;
        std::vector<std::string> args = {"--window", "540x720", "--data-dir", dir + "/data", "--dump-scene",
                                         dump, "--screenshot", shot, "--log", dir + "/window.log"};
        args.insert(args.end(), run.args.begin(), run.args.end());
        BackgroundGame game(*xvfb, args);
        const Placed w = findManagedWindow(xvfb->display());
        ASSERT_FALSE(w.id.empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // into the flight
        onDisplay(xvfb->display(), "xdotool windowsize --sync " + w.id + " 400 860");
        ASSERT_EQ(game.wait(), 0) << readText(dir + "/window.log");
        const auto picture = readPng(shot);
        ASSERT_EQ(picture.width, 400) << run.shot;
        ASSERT_EQ(picture.height, 860) << run.shot;
        // 400 × 860 is inside the phone range: the picture fills the window, 1024 × 400 / 860 wide.
        const float half = 512.0f * 400 / 860;
        const auto scene = parseDump(dump);
        for (std::size_t i = 0; i < run.whole.size(); ++i) {
            const auto* o = dumped(scene, run.whole[i]);
            ASSERT_NE(o, nullptr) << run.whole[i] << " in " << run.shot;
            const float x = (*o)["position"][0].get<float>();
            EXPECT_GE(x - run.halfWidths[i], -half) << run.whole[i];
            EXPECT_LE(x + run.halfWidths[i], half) << run.whole[i];
        }
        std::filesystem::remove_all(dir + "/data");
    }
}

// A landscape window shows the scenery continued beside the play area: sky above, the ground
// with the title's front bushes below, not one flat colour.
TEST_F(WindowTest, ALandscapeWindowShowsTheSceneryBesideThePlayArea) {
    auto r = window({"--window", "1280x720", "--seconds", "2", "--screenshot", dir + "/wide.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto shot = readPng(dir + "/wide.png");
    ASSERT_EQ(shot.width, 1280);
    for (int x : {40, 200, 1080, 1240}) {
        const auto sky = pixel(shot, x, 200), ground = pixel(shot, x, 700);
        EXPECT_GT(sky[2], 180) << "sky blue at " << x;
        EXPECT_GT(sky[2], sky[0] + 40) << "sky blue at " << x;
        EXPECT_GT(std::max(ground[0], ground[1]), ground[2] + 40) << "brown ground or green bushes at " << x;
    }
}
