/*
 * Compares two software canvases showing the same scene: one redraws only what changed and so
 * builds on its picture of the frame before, the other starts over each time. After each frame of
 * the scene both draw it, and their colours must be equal. One test runs single screens through
 * scripted input and text changes, the other lets the autopilot fly the whole game. Both also
 * check that something happened, since a still picture would match trivially.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameMain.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/net/Http.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Text.hpp"
#include "game/controller/Game.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"
#include "support/GameFrame.hpp"
#include "support/Harness.hpp"
#include "support/Process.hpp"

namespace {
// The pointer positions in the cases below are plain numbers inside this size, so look at them
// again if it changes.
constexpr int kWidth = 652, kHeight = 870;

// Counts pixels, not bytes: the fourth byte of each is left out, as only colour matters. Buffers
// of unequal length can't be matched up, so then the count is that of the pixels in a.
std::size_t differingPixels(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    if (a.size() != b.size()) return a.size() / 4;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        n += !std::equal(a.begin() + i, a.begin() + i + 3, b.begin() + i);
    return n;
}

// Acts just before the scene runs the given frame, counted from 0. It may change the scene itself
// or the input which that frame is about to get.
struct Step {
    int frame;
    std::function<void(engine::Scene&, engine::InputFrame&)> act;
};

// The frame in which the pointer goes down is both pressed and held; the frames after it are held
// only, and the one that lets go is neither.
engine::InputFrame press(float x, float y) {
    engine::InputFrame f;
    f.pointerPressed = f.pointerHeld = true;
    f.pointerPosition = {x, y};
    return f;
}
engine::InputFrame hold(float x, float y) {
    engine::InputFrame f;
    f.pointerHeld = true;
    f.pointerPosition = {x, y};
    return f;
}
engine::InputFrame release(float x, float y) {
    engine::InputFrame f;
    f.pointerReleased = true;
    f.pointerPosition = {x, y};
    return f;
}
// Replaces the whole input of its frame, with whatever was carried over from an earlier hold. The
// frame is captured by copy, since the step runs long after this returns.
std::function<void(engine::Scene&, engine::InputFrame&)> input(engine::InputFrame frame) {
    return [frame](engine::Scene&, engine::InputFrame& f) { f = frame; };
}
// Finds its object when the step runs, not when the cases are listed, because the scene does not
// exist yet then. The ASSERTs need a function returning void, and a failed one leaves just this
// lambda.
std::function<void(engine::Scene&, engine::InputFrame&)> text(std::string path, std::string value) {
    return [path, value](engine::Scene& scene, engine::InputFrame&) {
        engine::GameObject* o = scene.findByPathSuffix(path);
        ASSERT_NE(o, nullptr) << path;
        auto* t = o->getComponent<engine::Text>();
        ASSERT_NE(t, nullptr) << path;
        t->setText(value);
    };
}
}  // namespace

// A window on the software renderer redraws only what changed since its last frame: every
// frame of a screen that changes (a button held down and let go, a label's new text, a sprite
// swapped, tiles sliding, a pulsing hint) must come out exactly as a full redraw of it does.
TEST(DrawChanges, EachFrameIsWhatAFullRedrawDraws) {
    struct Case {
        const char* screen;
        std::vector<Step> steps;
        int frames;
    };
    // In the second case the pointer goes down at frame 10, the hold of frame 11 is repeated up to
    // frame 39, and frame 40 lets go; the frames up to 89 show what follows. With no hold step, as
    // in the title menu, frame 11 gets an empty input. The last case has no steps: that screen has
    // to change by itself.
    const std::vector<Case> cases = {
        // Over a stretched card: the card is redrawn where the texts were and are.
        {"Prefabs/UI/ShopMenu",
         {{10, text("productPrice", "$0.99")},
          {20, text("productTitle", "NO ADS")},
          {21, text("productDescription", "Short.")}},
         30},
        {"Prefabs/UI/ShopMenu",
         {{10, input(press(326, 593))}, {11, input(hold(326, 593))}, {40, input(release(326, 593))}},
         90},
        {"Prefabs/UI/TitleMenu", {{10, input(press(596, 49))}, {12, input(release(596, 49))}}, 40},
        {"Prefabs/UI/PostGameMenu",
         {{10, text("yourScoreLabel", "42")},
          {30, text("yourScoreLabel", "1234")},
          {31, text("bestScoreLabel", "7")},
          {50, input(press(186, 681))},
          {51, input(hold(186, 681))}},
         70},
        {"Prefabs/UI/TobbinTVMenu", {{10, input(press(606, 443))}, {12, input(release(606, 443))}}, 80},
        {"Prefabs/UI/ReadyOverlay", {}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        engine::View::setScreen(kWidth, kHeight);
        test::SceneHarness h;
        ASSERT_TRUE(engine::Templates::instantiate(*h.scene, c.screen));
        // Both live through the whole case: the first needs its own last picture to add the
        // changes to, so the two can't share a canvas.
        platform::SoftwareCanvas changes(kWidth, kHeight), full(kWidth, kHeight);
        for (const auto* canvas : {&changes, &full}) {
            const auto ready = canvas->ready();
            ASSERT_TRUE(ready) << ready.error();
        }
        // The picture at frame 5, before the earliest step at frame 10. Later frames are compared
        // with it to prove that the screen changed at all.
        std::vector<uint8_t> first;
        std::size_t changedFrames = 0;
        engine::InputFrame held;
        for (int frame = 0; frame < c.frames; ++frame) {
            // Begins as the held pointer, if there is one, and a step due now may overwrite it.
            engine::InputFrame in = held;
            for (const Step& s : c.steps)
                if (s.frame == frame) s.act(*h.scene, in);
            // The pointer stays down from a hold until it is let go.
            held = in.pointerHeld && !in.pointerPressed ? in : engine::InputFrame{};
            h.frame(in);
            changes.drawChanges(*h.scene);
            full.draw(*h.scene);
            const std::size_t wrong = differingPixels(changes.pixels(), full.pixels());
            ASSERT_EQ(wrong, 0u) << "frame " << frame;
            if (frame == 5) first.assign(full.pixels().begin(), full.pixels().end());
            if (frame > 5) changedFrames += differingPixels(first, full.pixels()) > 0;
        }
        EXPECT_GT(changedFrames, 0u) << "the screen never changed";
    }
}

// The real game flown by the autopilot from the title on: parallax layers, obstacles, the
// plane turning, the score; every frame redrawn where it changed is the full picture.
TEST(DrawChanges, EachFrameOfAFlightIsWhatAFullRedrawDraws) {
    namespace fs = std::filesystem;
    const auto settings =
        engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
    ASSERT_TRUE(settings) << settings.error();
    const std::string dir = test::makeTempDir("fw-draw-changes");
    // Upright, and wide: scenery and obstacles beside the picture, in the bars.
    const struct { int w, h; } sizes[] = {{kWidth, kHeight}, {1100, 620}};
    for (const auto& size : sizes) {
        // Each flight begins with an empty data directory, set before the scene is built, so
        // nothing stored during the first flight is there for the second.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Storage::setDataDir(dir);
        engine::View::setScreen(size.w, size.h);
        engine::Time::reset();
        {
            engine::Scene scene;
            const engine::GameHooks hooks = app::hooks();
            hooks.buildScene(scene);
            platform::SoftwareCanvas changes(size.w, size.h), full(size.w, size.h);
            engine::InputFrame input;
            // Looked up once and kept, so this counts on the built scene holding a Game that stays
            // alive for the whole flight.
            game::Game* game = scene.findByPathSuffix("Game")->getComponent<game::Game>();
            int flying = 0;
            for (int frame = 0; frame < 60 * 8; ++frame) {
                // The order matters: the input is readied for a new frame, the autopilot writes
                // into it, then the scene runs on it, and both canvases draw the outcome.
                input.beginFrame();
                hooks.autopilot(scene, input);
                test::gameFrame(scene, input);
                changes.drawChanges(scene);
                full.draw(scene);
                ASSERT_EQ(differingPixels(changes.pixels(), full.pixels()), 0u)
                    << size.w << "x" << size.h << ", frame " << frame;
                // Counts the frames in which the HUD exists. More than 120 of the 480 must have
                // it, or the comparison might have covered little beyond the title.
                flying += game->gameHUD != nullptr;
            }
            EXPECT_GT(flying, 120) << "the autopilot did not fly";
        }
    }
    std::filesystem::remove_all(dir);
}
