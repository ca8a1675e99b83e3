/*
 * Checks the easing curves as plain functions, then the scene's tweens that apply them over time.
 * byName looks a curve up by its name, while moveBy takes the curve itself with an offset, a
 * duration, a delay and a completion callback. The tween tests advance the harness and watch the
 * position, the callback and the live count.
 */
#include <gtest/gtest.h>

#include "engine/core/Easing.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Scene.hpp"
#include "support/Harness.hpp"

namespace e = engine::easing;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const char* name : {"linear", "easeOutBack", "easeInOutExpo", "easeInQuad", "easeOutQuad", "easeInOutQuad",
                             "easeInCubic", "easeOutCubic", "easeInOutCubic", "easeInSine", "easeOutSine",
                             "easeInOutSine", "easeInExpo", "easeOutExpo", "easeInBack", "easeInOutBack",
                             "easeOutBounce", "easeOutElastic"}) {
        auto f = e::byName(name);
        ASSERT_TRUE(f) << name;
        // The start has the wider margin: a usual exponential curve begins at 2^-10, about
        // 0.00098, which just fits.
        EXPECT_NEAR((*f)(0), 0, 1e-3) << name;
        EXPECT_NEAR((*f)(1), 1, 1e-5) << name;
    }
    // An unknown name gives an empty result, not a default curve.
    EXPECT_FALSE(e::byName("easeSideways"));
}

TEST(Easing, EaseOutBackOvershootsThenSettles) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, e::easeOutBack(i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.15f);
    EXPECT_FLOAT_EQ(e::easeOutBack(1), 1);
    EXPECT_LT(e::easeInOutExpo(0.25f), 0.05f);
    EXPECT_GT(e::easeInOutExpo(0.75f), 0.95f);
}

TEST(Tween, DelayHalfDurationOneCompletesAtOneAndAHalfAtItsExactEndPointOnce) {
    test::SceneHarness h;
    auto* o = h.scene->createObject("plane");
    o->setLocalPosition({-500, 20, 0});
    int completions = 0;
    double completedAt = -1;
    h.scene->tweens().moveBy(*o, {300, 0, 0}, 1.0f, 0.5f, e::easeOutBack, [&] {
        ++completions;
        completedAt = engine::Time::time();
    });
    h.runUntil(0.5);
    EXPECT_NEAR(o->localPosition().x, -500, 0.01);  // still waiting out the delay
    h.runUntil(1.0);
    EXPECT_GT(o->localPosition().x, -500);
    h.runUntil(1.4);
    EXPECT_EQ(completions, 0);
    h.runUntil(2.0);
    EXPECT_EQ(completions, 1);
    // With 0.5 s of delay and 1 s of movement the end is due at 1.5; it may be seen up to one
    // frame off.
    EXPECT_NEAR(completedAt, 1.5, 1.0 / 60 + 1e-6);
    // The end is -500 + 300 = -200, with no trace left of the curve's overshoot.
    EXPECT_FLOAT_EQ(o->localPosition().x, -200);
    EXPECT_FLOAT_EQ(o->localPosition().y, 20);
    EXPECT_EQ(h.scene->tweens().liveCount(), 0u);
}

TEST(Tween, ATweenOnADestroyedObjectJustEnds) {
    test::SceneHarness h;
    auto* o = h.scene->createObject("o");
    bool called = false;
    h.scene->tweens().moveBy(*o, {10, 0, 0}, 0.2f, 0, e::linear, [&] { called = true; });
    // Three frames are 0.05 s of a 0.2 s tween, so the object is destroyed in mid-movement; the 30
    // frames after that run well past its end.
    h.frames(3);
    h.scene->destroy(o);
    h.frames(30);
    EXPECT_FALSE(called);
    EXPECT_EQ(h.scene->tweens().liveCount(), 0u);
}
