#include <gtest/gtest.h>

#include <cmath>

#include "anim/AnimTestSupport.hpp"
#include "engine/anim/AnimationPlayer.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "support/Harness.hpp"

using animtest::EventSpy;
using engine::Animator;

namespace {
struct Rig {
    animtest::CoarseHarness h;
    engine::GameObject* object;
    EventSpy* spy;
    Animator* animator;
    Rig(float dt, const char* controllerJson) : h(dt) {
        animtest::registerSpies();
        object = h.scene->createObject("rig");
        spy = object->addComponent<EventSpy>();
        animator = object->addComponent<Animator>();
        animator->setController(animtest::controller(controllerJson));
    }
};

constexpr const char* kOnce = R"({"states": [{"name": "Once", "clip": {"length": 1, "events": [
  {"time": 0, "function": "onBegin"}, {"time": 0.5, "function": "onMark"}, {"time": 1, "function": "onEnd"}]}}]})";

constexpr const char* kLoop =
    R"({"states": [{"name": "Loop", "clip": {"length": 0.5, "loop": true, "events": [
  {"time": 0, "function": "onBegin"}, {"time": 0.25, "function": "onMark"}, {"time": 0.5, "function": "onEnd"}]}}]})";
}  // namespace

TEST(AnimationEvents, ANonLoopingClipFiresEachEventOnceInTheFrameThatReachesIt) {
    // Frame times that land on event times, straddle them, and skip several in one frame.
    for (float dt : {0.25f, 1.0f / 60.0f, 0.3f, 0.7f, 2.0f}) {
        Rig r(dt, kOnce);
        r.h.runUntil(3.0);
        for (auto [name, at] : {std::pair{"onBegin", 0.0}, {"onMark", 0.5}, {"onEnd", 1.0}}) {
            const auto times = r.spy->timesOf(name);
            ASSERT_EQ(times.size(), 1u) << name << " at dt " << dt;
            // The state started at time 0; frame k covers (k-1)dt..k·dt.
            EXPECT_GE(times[0] + 1e-4, at) << name << " at dt " << dt;
            EXPECT_LT(times[0] - dt - 1e-4, at) << name << " at dt " << dt;
        }
        // Fired in time order even when one frame crosses all three.
        ASSERT_EQ(r.spy->calls.size(), 3u);
        EXPECT_EQ(r.spy->calls[0].first, "onBegin");
        EXPECT_EQ(r.spy->calls[1].first, "onMark");
        EXPECT_EQ(r.spy->calls[2].first, "onEnd");
    }
}

TEST(AnimationEvents, ALoopingClipFiresEachEventOncePerLoopWithTheEndCountingAsTheNextStart) {
    struct Case {
        float dt;
        int frames;  // 1.75 s or 1.8 s of play, away from an event time
        int starts;
        int marks;
    };
    for (const Case& c :
         {Case{0.125f, 14, 4, 4}, Case{1.0f / 60.0f, 108, 4, 4}, Case{0.3f, 6, 4, 4}, Case{0.6f, 3, 4, 4}}) {
        Rig r(c.dt, kLoop);
        r.h.frames(c.frames);
        // The event at the end (0.5) is the start of the next pass: it fires there, once, as onEnd.
        EXPECT_EQ(r.spy->count("onBegin"), c.starts) << "dt " << c.dt;
        EXPECT_EQ(r.spy->count("onEnd"), c.starts) << "dt " << c.dt;
        EXPECT_EQ(r.spy->count("onMark"), c.marks) << "dt " << c.dt;
    }
}

TEST(AnimationEvents, PlayingAStateAgainFiresItsStartEventsAgain) {
    Rig r(0.25f, kOnce);
    r.h.frames(6);
    r.animator->play("Once");
    r.h.frames(6);
    EXPECT_EQ(r.spy->count("onBegin"), 2);
    EXPECT_EQ(r.spy->count("onMark"), 2);
    EXPECT_EQ(r.spy->count("onEnd"), 2);
}

TEST(AnimationEvents, ReachEveryComponentWithTheMethodOnTheAnimatedObjectOnly) {
    Rig r(0.25f, kOnce);
    auto* second = r.object->addComponent<EventSpy>();
    auto* child = r.h.scene->createObject("child", r.object)->addComponent<EventSpy>();
    r.h.frames(5);
    EXPECT_EQ(r.spy->count("onEnd"), 1);
    EXPECT_EQ(second->count("onEnd"), 1);
    EXPECT_TRUE(child->calls.empty());
}

TEST(AnimationEvents, AHandlerMayRestartTheStateOrDestroyTheObject) {
    {
        Rig r(0.25f, kOnce);
        int restarts = 0;
        r.spy->onCall = [&](std::string_view name) {
            if (name == "onMark" && restarts++ == 0) r.animator->play("Once");
        };
        r.h.frames(12);
        // The restart drops the rest of the first pass: onEnd once, from the second pass.
        EXPECT_EQ(r.spy->count("onBegin"), 2);
        EXPECT_EQ(r.spy->count("onMark"), 2);
        EXPECT_EQ(r.spy->count("onEnd"), 1);
    }
    {
        Rig r(0.25f, kLoop);
        auto* after = r.object->addComponent<EventSpy>();
        int markedAfter = 0;  // counted by the spy itself: its memory goes at the frame's end
        after->onCall = [&](std::string_view name) { markedAfter += name == "onMark"; };
        r.spy->onCall = [&](std::string_view name) {
            if (name == "onMark") r.h.scene->destroy(r.object);
        };
        r.h.frames(10);
        EXPECT_EQ(markedAfter, 0);  // nothing reaches the object once it is destroyed
        EXPECT_EQ(r.h.scene->objectCount(), 0u);
    }
}

TEST(AnimationEvents, AnEventNoComponentReceivesIsLoggedOnce) {
    animtest::CoarseHarness h(0.25f);
    auto* o = h.scene->createObject("mute");
    auto* player = o->addComponent<engine::AnimationPlayer>();
    player->addClip(animtest::clip(
        R"({"name": "Beat", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "onNobody"}]})"));
    engine::Log::startCapture();
    player->play("Beat");
    h.frames(8);
    const auto lines = engine::Log::stopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("onNobody"), std::string::npos) << lines[0];
}
