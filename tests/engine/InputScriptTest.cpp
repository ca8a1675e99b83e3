/*
 * Tests scripted input: text lines that each give a time and an action are parsed and then fed
 * into input frames. The replay helper steps a script at 60 frames per second and notes in which
 * frame each effect shows, which lets the tests compare frame numbers. Names of scene objects and
 * outgoing messages go through hooks, so no scene is needed here. Screen size is shared state, set
 * by the tests that depend on it.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/render/View.hpp"

using engine::InputFrame;
using engine::InputScript;

namespace {
// Runs a script frame by frame at 1/60 s, returning the frame index of each press.
struct Replay {
    // Frame numbers start at 1, so a number divided by 60 is the time fed in that frame.
    std::vector<int> presses, releases, backs, flaps;
    std::vector<engine::Vec2> positions;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<bool> pauses;
};
Replay replay(const std::string& text, int frames) {
    auto script = InputScript::parse(text);
    EXPECT_TRUE(script) << script.error();
    Replay r;
    InputFrame f;
    // The first hook turns an object's path into a point and knows just playButton; the second
    // collects the messages, each with its name and its text.
    InputScript::Hooks hooks{[](const std::string& path) -> std::optional<engine::Vec2> {
                                 if (path == "playButton") return engine::Vec2{100, 200};
                                 return std::nullopt;
                             },
                             [&r](const std::string& h, const std::string& t) { r.messages.emplace_back(h, t); }};
    for (int i = 1; i <= frames; ++i) {
        // Clears what lasted for one frame before new events are fed; otherwise a press would be
        // counted again in later frames.
        f.beginFrame();
        script->feed(f, i / 60.0, hooks);
        if (f.pointerPressed) {
            r.presses.push_back(i);
            r.positions.push_back(f.pointerPosition);
        }
        if (f.pointerReleased) r.releases.push_back(i);
        if (f.backPressed) r.backs.push_back(i);
        if (f.flapPressed) r.flaps.push_back(i);
        // Optional, and set just in a frame with a change: true for pause, false for resume.
        // Frames without one add nothing to the list.
        if (f.applicationPause) r.pauses.push_back(*f.applicationPause);
    }
    return r;
}
}  // namespace

TEST(InputScript, EventsReachTheFirstFrameWhoseTimeReachesThem) {
    engine::View::setScreen(768, 1024);
    auto r = replay("# a comment\n0.5 tap 10 20\n1.0 back\n1.01 flap\n\n2 click playButton\n2.5 pause\n3 resume\n", 200);
    // An event falls in the first frame at or after its time: 0.5 s is frame 30 and 2 s is frame
    // 120, while 1.01 * 60 = 60.6 rounds up to 61.
    EXPECT_EQ(r.presses, (std::vector<int>{30, 61, 120}));  // the flap counts as a press
    // The flap in frame 61 counts as a press but has no release, so there are three presses and
    // two releases.
    EXPECT_EQ(r.releases, (std::vector<int>{31, 121}));      // a tap releases in the next frame
    EXPECT_EQ(r.backs, (std::vector<int>{60}));
    EXPECT_EQ(r.flaps, (std::vector<int>{61}));
    EXPECT_EQ(r.positions[0], (engine::Vec2{10, 20}));
    EXPECT_EQ(r.positions[2], (engine::Vec2{100, 200}));
    EXPECT_EQ(r.pauses, (std::vector<bool>{true, false}));
}

TEST(InputScript, TapWithoutAPointHitsTheScreenCentreAndMessagesPassThrough) {
    engine::View::setScreen(540, 720);
    auto r = replay("0 tap\n0.1 message onConversionDataSuccess {\"af_status\": \"Organic\"}\n", 10);
    ASSERT_EQ(r.positions.size(), 1u);
    // Half of 540 by 720. The point follows the current screen size, which is why it is set to
    // something unusual first.
    EXPECT_EQ(r.positions[0], (engine::Vec2{270, 360}));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].first, "onConversionDataSuccess");
    // The text after the message name stays whole, with its space and quotes, and is not split
    // into words like other arguments.
    EXPECT_EQ(r.messages[0].second, "{\"af_status\": \"Organic\"}");
    // Puts back the size used by the other test, as the setting outlives this one.
    engine::View::setScreen(768, 1024);
}

TEST(InputScript, BadLinesNameTheirLineNumber) {
    // Covers times that are no number, negative or running backwards, an unknown action, half a
    // point, a missing argument, extra words and an unknown key. Each must fail while parsing,
    // before any frame is fed.
    for (const char* bad : {"x tap", "1 jump", "1 press 10", "2 tap\n1 tap", "1 click", "1 back now", "-1 tap",
                            "nan tap", "1 move a b", "1 key", "1 key Tab", "1 key Return now"}) {
        const auto script = InputScript::parse(bad);
        EXPECT_FALSE(script) << bad;
        EXPECT_NE(script.error().find("line "), std::string::npos) << bad;
    }
}

// "key NAME" presses a named key; Escape is also back and Space also flaps, as from a keyboard.
TEST(InputScript, KeysAreNamedInAnyCaseAndEscapeAndSpaceKeepTheirMeaning) {
    struct Case {
        const char* name;
        engine::Key key;
        bool back, flap;
    } cases[] = {{"Return", engine::Key::Return, false, false}, {"enter", engine::Key::Return, false, false},
                 {"ESCAPE", engine::Key::Escape, true, false},  {"Space", engine::Key::Space, false, true},
                 {"Up", engine::Key::Up, false, true},           {"p", engine::Key::P, false, false},
                 {"M", engine::Key::M, false, false},            {"F11", engine::Key::F11, false, false}};
    for (const auto& c : cases) {
        auto script = InputScript::parse("0.5 key " + std::string(c.name) + "\n");
        ASSERT_TRUE(script) << c.name << ": " << script.error();
        InputFrame f;
        // Empty hooks are enough, since a key event neither looks up an object nor sends a
        // message.
        script->feed(f, 0.4, {});
        EXPECT_FALSE(f.keyPressed(c.key)) << c.name << " before its time";
        // A time equal to the event's own already counts as reached.
        script->feed(f, 0.5, {});
        EXPECT_TRUE(f.keyPressed(c.key)) << c.name;
        EXPECT_EQ(f.backPressed, c.back) << c.name;
        EXPECT_EQ(f.flapPressed, c.flap) << c.name;
        f.beginFrame();
        EXPECT_FALSE(f.keyPressed(c.key)) << c.name << " is down for one frame";
    }
}
