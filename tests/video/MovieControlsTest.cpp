/*
 * Drives platform::MovieControls frame by frame with made-up input and checks the actions that
 * step() returns, with no window and no movie behind it. The helpers build a press, a release or
 * both, and points along the seek bar, from the layout of a 1024 x 768 screen. Each step() also
 * takes the movie's position, length and paused state from the caller, so a test sets these
 * freely. What carries over between steps is inside the controls: whether they are shown, and
 * where a press began.
 */
#include <gtest/gtest.h>

#include "platform/video/MovieControls.hpp"

using platform::MovieControls;
using platform::MovieInput;

namespace {
constexpr int kW = 1024, kH = 768;
constexpr double kDuration = 12;
// Points come from the layout for the same size that step() is given; with two different sizes the
// taps could miss the controls.
const auto kLayout = MovieControls::Layout::of(kW, kH);

MovieInput press(engine::Vec2 at) {
    MovieInput in;
    in.pressed = in.held = true;
    in.position = at;
    return in;
}
MovieInput release(engine::Vec2 at) {
    MovieInput in;
    in.released = true;
    in.position = at;
    return in;
}
// A press and a release at one point, in two frames; the second frame's actions.
MovieControls::Actions tap(MovieControls& c, engine::Vec2 at, double position = 4, bool paused = false) {
    // The press frame's actions are dropped; only what the release brings is returned.
    c.step(press(at), 1.0 / 60, position, kDuration, paused, kW, kH);
    return c.step(release(at), 1.0 / 60, position, kDuration, paused, kW, kH);
}
// 0 is the bar's left end and 1 its right: with a 12 second movie, 0.25 points at second 3.
engine::Vec2 barAt(float fraction) {
    return {kLayout.barLeft + (kLayout.barRight - kLayout.barLeft) * fraction, kLayout.barY};
}
}  // namespace

TEST(MovieControls, TheFirstTapOnlyShowsTheControls) {
    for (engine::Vec2 at :
         {kLayout.close.center, kLayout.playPause.center, barAt(0.5f), engine::Vec2{50, 50}}) {
        // New controls start hidden, so each point gets its own object: a second tap on the same
        // one would already meet shown controls and act.
        MovieControls c;
        const auto a = tap(c, at);
        EXPECT_TRUE(c.visible());
        EXPECT_FALSE(a.close || a.togglePause || a.seekTo) << at.x << "," << at.y;
    }
}

TEST(MovieControls, TapsOnTheShownControlsActOnRelease) {
    struct Case {
        const char* what;
        engine::Vec2 at;
        bool close, togglePause, stillVisible;
        double seekTo;  // < 0: none
    } cases[] = {
        {"close", kLayout.close.center, true, false, true, -1},
        {"play/pause", kLayout.playPause.center, false, true, true, -1},
        {"seek bar start", barAt(0), false, false, true, 0},
        {"seek bar quarter", barAt(0.25f), false, false, true, 3},
        {"seek bar end", barAt(1), false, false, true, 12},
        {"beside the bar's end",
         {kLayout.barRight + 0.3f * kLayout.unit, kLayout.barY},
         false,
         false,
         true,
         12},
        {"background", {kW * 0.25f, kH * 0.3f}, false, false, false, -1},
    };
    // The point 0.3 units right of the bar still counts as the bar, with its time kept at the end,
    // 12 s. A tap on the background seeks nothing and hides the controls.
    for (const auto& c : cases) {
        MovieControls controls;
        // Without this the tap would be spent on showing the controls, as the test above checks.
        controls.show();
        const auto a = tap(controls, c.at);
        EXPECT_EQ(a.close, c.close) << c.what;
        EXPECT_EQ(a.togglePause, c.togglePause) << c.what;
        EXPECT_EQ(controls.visible(), c.stillVisible) << c.what;
        if (c.seekTo < 0)
            EXPECT_FALSE(a.seekTo) << c.what;
        else
            EXPECT_NEAR(a.seekTo.value_or(-100), c.seekTo, 1e-3) << c.what;
    }
}

// A button acts only when press and release both fall on it; here they fall on two different
// buttons, and neither fires.
TEST(MovieControls, APressThatLeavesItsButtonDoesNothing) {
    MovieControls c;
    c.show();
    c.step(press(kLayout.close.center), 1.0 / 60, 4, kDuration, false, kW, kH);
    const auto a = c.step(release(kLayout.playPause.center), 1.0 / 60, 4, kDuration, false, kW, kH);
    EXPECT_FALSE(a.close || a.togglePause);
}

TEST(MovieControls, DraggingTheKnobSeeksOnReleaseAndShowsWhereItPoints) {
    MovieControls c;
    c.show();
    c.step(press(barAt(0.1f)), 1.0 / 60, 4, kDuration, false, kW, kH);
    MovieInput held;
    held.held = true;
    held.position = barAt(0.5f);
    // Dragging asks for no seek yet; scrubPosition() tells the time under the knob meanwhile, half
    // of 12 s here. The release then counts with its own point, 0.75 x 12 = 9, not with the last
    // one held.
    EXPECT_FALSE(c.step(held, 1.0 / 60, 4, kDuration, false, kW, kH).seekTo);
    EXPECT_NEAR(c.scrubPosition().value_or(-1), 6, 1e-3);
    const auto a = c.step(release(barAt(0.75f)), 1.0 / 60, 4, kDuration, false, kW, kH);
    EXPECT_NEAR(a.seekTo.value_or(-1), 9, 1e-3);
    EXPECT_FALSE(c.scrubPosition());
}

// The keys work without show(). A jump starts from the position passed in and is kept within the
// movie: 4 - 5 becomes 0, and 10 + 5 becomes 12.
TEST(MovieControls, KeysPauseJumpFiveSecondsAndClose) {
    struct Case {
        const char* what;
        MovieInput in;
        double position;
        bool close, togglePause;
        double seekTo;
    } cases[] = {
        {"space",
         [] {
             MovieInput i;
             i.togglePause = true;
             return i;
         }(),
         4, false, true, -1},
        {"right",
         [] {
             MovieInput i;
             i.seekForward = true;
             return i;
         }(),
         4, false, false, 9},
        {"left",
         [] {
             MovieInput i;
             i.seekBackward = true;
             return i;
         }(),
         4, false, false, 0},
        {"right near the end",
         [] {
             MovieInput i;
             i.seekForward = true;
             return i;
         }(),
         10, false, false, 12},
        {"left later on",
         [] {
             MovieInput i;
             i.seekBackward = true;
             return i;
         }(),
         10, false, false, 5},
        {"back",
         [] {
             MovieInput i;
             i.back = true;
             return i;
         }(),
         4, true, false, -1},
    };
    for (const auto& c : cases) {
        MovieControls controls;
        const auto a = controls.step(c.in, 1.0 / 60, c.position, kDuration, false, kW, kH);
        EXPECT_EQ(a.close, c.close) << c.what;
        EXPECT_EQ(a.togglePause, c.togglePause) << c.what;
        if (c.seekTo < 0)
            EXPECT_FALSE(a.seekTo) << c.what;
        else
            EXPECT_NEAR(a.seekTo.value_or(-100), c.seekTo, 1e-9) << c.what;
    }
}

TEST(MovieControls, TheControlsHideAfterThreeSecondsOfPlayingButStayWhilePaused) {
    MovieControls playing, paused;
    playing.show();
    paused.show();
    // 178 frames are 2.97 s, just short of the limit; the four below make 182, or 3.03 s. The two
    // frames of slack on either side absorb rounding in the summed steps.
    for (int i = 0; i < 60 * 3 - 2; ++i) {
        playing.step({}, 1.0 / 60, 4, kDuration, false, kW, kH);
        paused.step({}, 1.0 / 60, 4, kDuration, true, kW, kH);
    }
    EXPECT_TRUE(playing.visible());
    for (int i = 0; i < 4; ++i) {
        playing.step({}, 1.0 / 60, 4, kDuration, false, kW, kH);
        paused.step({}, 1.0 / 60, 4, kDuration, true, kW, kH);
    }
    EXPECT_FALSE(playing.visible());
    EXPECT_TRUE(paused.visible());
}

TEST(MovieControls, OtherModesOfferLess) {
    MovieControls minimal(engine::MovieControlMode::Minimal);
    minimal.show();
    EXPECT_FALSE(tap(minimal, kLayout.playPause.center).togglePause);
    EXPECT_FALSE(minimal.visible());  // the play button's place is background here
    // The tap before hid the controls, so they must be shown again before the close button can
    // act.
    minimal.show();
    EXPECT_TRUE(tap(minimal, kLayout.close.center).close);
    MovieInput space;
    space.togglePause = true;
    EXPECT_FALSE(minimal.step(space, 0, 4, kDuration, false, kW, kH).togglePause);

    MovieControls cancel(engine::MovieControlMode::CancelOnInput);
    // Here the press itself closes, without a release and without the controls being shown.
    EXPECT_TRUE(cancel.step(press({10, 10}), 0, 4, kDuration, false, kW, kH).close);

    MovieControls hidden(engine::MovieControlMode::Hidden);
    // With hidden controls a tap on the close button's place does nothing, and the back key still
    // closes.
    EXPECT_FALSE(tap(hidden, kLayout.close.center).close);
    MovieInput back;
    back.back = true;
    EXPECT_TRUE(hidden.step(back, 0, 4, kDuration, false, kW, kH).close);
}

TEST(MovieControls, TheLayoutFitsPortraitAndLandscapeScreens) {
    for (auto [w, h] :
         {std::pair{1024, 768}, std::pair{768, 1024}, std::pair{320, 180}, std::pair{2560, 1440}}) {
        const auto l = MovieControls::Layout::of(w, h);
        EXPECT_GT(l.barRight, l.barLeft) << w << "x" << h;
        EXPECT_GE(l.close.center.x - l.close.radius, 0) << w;
        EXPECT_LE(l.close.center.x + l.close.radius, static_cast<float>(w)) << w;
        EXPECT_LE(l.barY + l.knobRadius, static_cast<float>(h)) << h;
        // Close button, play button and panel follow each other downwards without touching, so no
        // tap can fall on two of them.
        EXPECT_LT(l.close.center.y + l.close.radius, l.playPause.center.y - l.playPause.radius) << h;
        EXPECT_LT(l.playPause.center.y + l.playPause.radius, l.panelTop) << h;
    }
}
