/*
 * Drives an animator's state machine with fixed 0.25 s frames and checks the current state, its
 * normalized time and the pose left on the object. Triggers are only recorded when set and take
 * effect in the next animation step, while play switches immediately, so the tests look at the
 * state both before and after a frame. Most of them share one three-state controller, and a few
 * supply a smaller one whose clip lengths make the timing easy to follow. The last test goes
 * through asset files and a template instead.
 */
#include <gtest/gtest.h>

#include "anim/AnimTestSupport.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "support/Harness.hpp"

using animtest::EventSpy;
using engine::Animator;

namespace {
// Idle loops; Enter runs once (0.5 s) and returns to Idle; Other has no way out but "Reset".
constexpr const char* kTitle = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Other", "clip": {"length": 1, "loop": true, "curves": [{"property": "position.x", "keys": [[0, 0]]}]}},
    {"name": "Idle", "clip": {"length": 1, "loop": true, "curves": [{"property": "position.x", "keys": [[0, 0], [1, 100]]}]}},
    {"name": "Enter", "clip": {"length": 0.5, "curves": [{"property": "position.y", "keys": [[0, 0], [0.5, 50]]}]}}
  ],
  "transitions": [
    {"from": "Idle", "trigger": "OnStart", "to": "Enter"},
    {"from": "Enter", "to": "Idle"},
    {"from": "*", "trigger": "Reset", "to": "Other"}
  ]
})";

// A scene with one animated object, ready to step. Members are initialised in declaration order,
// so the harness must come before the object and the object before the animator. The constructor
// body then sets the controller, which enters the starting state before any frame has run.
struct AnimatorScene {
    animtest::CoarseHarness h{0.25f};
    engine::GameObject* object = h.scene->createObject("title");
    Animator* animator = object->addComponent<Animator>();
    explicit AnimatorScene(const char* json = kTitle) { animator->setController(animtest::controller(json)); }
};
}  // namespace

// The kTitle case matters because Idle is listed second there: a named default wins over the
// order, and the first state is used only when no default is given.
TEST(Animator, EntersItsDefaultStateOrElseTheFirstAsSoonAsItHasAController) {
    struct Case {
        const char* json;
        const char* expected;
    };
    for (const Case& c : {Case{kTitle, "Idle"}, Case{R"({"states": [{"name": "A"}, {"name": "B"}]})", "A"},
                          Case{R"({"defaultState": "B", "states": [{"name": "A"}, {"name": "B"}]})", "B"}}) {
        AnimatorScene s(c.json);
        EXPECT_EQ(s.animator->currentState(), c.expected) << c.json;
        // No frame has run, so the state has been entered but has not played yet.
        EXPECT_EQ(s.animator->normalizedTime(), 0);
    }
}

// Pins when a trigger acts, that using it clears it, and that the new state is advanced within the
// same step.
TEST(Animator, ATriggerSwitchesThroughAMatchingTransitionInTheNextStep) {
    AnimatorScene s;
    s.animator->setTrigger("OnStart");
    EXPECT_EQ(s.animator->currentState(), "Idle");  // triggers act in the animation step, not at once
    s.h.frame();
    EXPECT_EQ(s.animator->currentState(), "Enter");
    EXPECT_FALSE(s.animator->isTriggerSet("OnStart"));
    EXPECT_NEAR(s.animator->normalizedTime(), 0.5, 1e-5);  // the new state played this frame's 0.25 s
}

// A trigger is not lost when the current state has no use for it; it stays set until a transition
// takes it or it is reset.
TEST(Animator, ATriggerWithoutATransitionFromTheCurrentStateWaitsUntilOneConsumesIt) {
    AnimatorScene s;
    // Other leaves only through Reset, so OnStart finds no match here, however many frames pass.
    s.animator->play("Other");
    s.animator->setTrigger("OnStart");
    s.h.frames(8);
    EXPECT_EQ(s.animator->currentState(), "Other");
    EXPECT_TRUE(s.animator->isTriggerSet("OnStart"));
    // Switching by play keeps pending triggers, so OnStart, set while in Other, is taken from Idle
    // on the next step.
    s.animator->play("Idle");
    s.h.frame();
    EXPECT_EQ(s.animator->currentState(), "Enter");
    EXPECT_FALSE(s.animator->isTriggerSet("OnStart"));

    // A reset trigger is gone.
    s.animator->play("Idle");
    s.animator->setTrigger("OnStart");
    // Reset before any step has run, so Idle never sees the trigger although it has a transition
    // for it.
    s.animator->resetTrigger("OnStart");
    s.h.frames(3);
    EXPECT_EQ(s.animator->currentState(), "Idle");
}

// The "*" source also applies to Enter, which has an exit-time transition of its own. One 0.25 s
// frame does not reach the end of its 0.5 s clip, so the move to Other comes from the trigger.
TEST(Animator, AnyStateTransitionsLeaveEveryState) {
    for (const char* from : {"Idle", "Enter", "Other"}) {
        AnimatorScene s;
        s.animator->play(from);
        s.animator->setTrigger("Reset");
        s.h.frame();
        EXPECT_EQ(s.animator->currentState(), "Other") << from;
    }
}

// A transition without a trigger fires when the clip ends. Time beyond the end is handed to the
// next state, so playback does not lose part of a frame at a switch.
TEST(Animator, AnExitTimeTransitionFollowsTheEndOfANonLoopingClipCarryingTheTimeLeft) {
    AnimatorScene s;
    s.animator->play("Enter");
    s.h.frame();
    EXPECT_EQ(s.animator->currentState(), "Enter");
    // Halfway through the 0.5 s clip, y is half of 50.
    EXPECT_FLOAT_EQ(s.object->localPosition().y, 25);
    s.h.frame();  // reaches 0.5 exactly: the clip ends and Idle starts in the same step
    EXPECT_EQ(s.animator->currentState(), "Idle");
    EXPECT_NEAR(s.animator->normalizedTime(), 0, 1e-5);
    EXPECT_FLOAT_EQ(s.object->localPosition().y, 50);  // the end pose stays; Idle does not animate y

    // 0.3 s clip at 0.25 s frames: the second frame ends it 0.2 s early; those 0.2 s go to the next state.
    AnimatorScene t(R"({
      "states": [{"name": "A", "clip": {"length": 0.3}}, {"name": "B", "clip": {"length": 1, "loop": true}}],
      "transitions": [{"from": "A", "to": "B"}]})");
    t.h.frames(2);
    EXPECT_EQ(t.animator->currentState(), "B");
    // B is 1 s long, so its normalized time equals the seconds carried over: 2 × 0.25 - 0.3 = 0.2.
    EXPECT_NEAR(t.animator->normalizedTime(), 0.2, 1e-5);
}

// A looping clip has no end to trigger on, so a transition without a trigger is not taken from it.
TEST(Animator, ALoopingClipNeverTakesAnExitTimeTransition) {
    AnimatorScene s(R"({
      "states": [{"name": "Loop", "clip": {"length": 0.5, "loop": true}}, {"name": "Next"}],
      "transitions": [{"from": "Loop", "to": "Next"}]})");
    // 5 s of play, ten passes of the 0.5 s clip.
    s.h.frames(20);
    EXPECT_EQ(s.animator->currentState(), "Loop");
}

// Play needs no frame to take effect and rewinds to 0 even when the state is already current; a
// request for the same state is not ignored.
TEST(Animator, PlaySwitchesAtOnceAndFromTheStartEvenToTheCurrentState) {
    AnimatorScene s;
    s.h.frames(2);
    EXPECT_NEAR(s.animator->normalizedTime(), 0.5, 1e-5);
    s.animator->play("Idle");
    EXPECT_EQ(s.animator->currentState(), "Idle");
    EXPECT_EQ(s.animator->normalizedTime(), 0);
    s.animator->play("Enter");
    EXPECT_EQ(s.animator->currentState(), "Enter");
    EXPECT_EQ(s.animator->normalizedTime(), 0);
    // Enter gets the whole frame from its start, 0.25 s of 0.5 s, with nothing carried over from
    // the time spent in Idle.
    s.h.frame();
    EXPECT_FLOAT_EQ(s.object->localPosition().y, 25);
}

// A misspelt state or trigger is reported once, at the cost of no state change.
TEST(Animator, NamesItDoesNotKnowLogOneLineEachAndChangeNothing) {
    AnimatorScene s;
    engine::Log::startCapture();
    s.animator->play("Flying");
    // No transition in the controller uses this name, which is what makes it unknown, unlike a
    // known trigger that merely has to wait.
    s.animator->setTrigger("OnStop");
    // Stepping on would reveal a message repeated per frame or an unknown trigger that still had
    // an effect.
    s.h.frames(2);
    const auto lines = engine::Log::stopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Flying\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"OnStop\""), std::string::npos) << lines[1];
    EXPECT_EQ(s.animator->currentState(), "Idle");
}

// The animator's speed multiplies the state's own. The clip turns 360 degrees in 4 s, or 90 per
// second, so the numbers below follow from the scaled time.
TEST(Animator, SpeedScalesPlaybackWithTheStatesOwnSpeedAndZeroHolds) {
    AnimatorScene s(R"({"states": [{"name": "A", "speed": 2,
      "clip": {"length": 4, "loop": true, "curves": [{"property": "rotation", "keys": [[0, 0], [4, 360]]}]}}]})");
    s.h.frame();
    EXPECT_FLOAT_EQ(s.object->localRotation(), 45);  // 0.25 s × 2
    // 0.25 s × 2 × 0.5 is 0.25 s of clip time, adding 22.5 degrees to the 45 already reached.
    s.animator->speed = 0.5f;
    s.h.frame();
    EXPECT_FLOAT_EQ(s.object->localRotation(), 67.5f);
    // Zero stops time without resetting the pose, so the angle stays at 67.5.
    s.animator->speed = 0;
    s.h.frames(5);
    EXPECT_FLOAT_EQ(s.object->localRotation(), 67.5f);
}

// Follows a controller from a template through its asset files, checking that the loaded data is
// shared and that the machine runs.
TEST(Animator, ReadsItsControllerAndClipsFromAssetFilesOnce) {
    // The template names the spy by its type string, so the spies are registered before it is
    // instantiated.
    animtest::registerSpies();
    animtest::CoarseHarness h(0.25f);
    auto* o = engine::Templates::instantiateData(*h.scene,
                                                 nlohmann::json::parse(R"({"name": "waver", "components": [
          {"type": "Animator", "controller": "Animations/Examples/Waver"}, {"type": "test.EventSpy"}],
          "children": [{"name": "head"}]})"),
                                                 nullptr, "test");
    ASSERT_TRUE(o);
    auto* animator = o->getComponent<Animator>();
    ASSERT_TRUE(animator->controllerData());
    // Compares addresses: the animator must hold the very object that load returns for this path.
    // A failed load becomes null, which cannot match since the pointer was just checked.
    EXPECT_EQ(animator->controllerData(),
              engine::AnimatorController::load("Animations/Examples/Waver").valueOr(nullptr).get());
    // The controller's first state refers to its clip by path, and that clip too is the one a
    // direct load gives.
    EXPECT_EQ(animator->controllerData()->states()[0].clip,
              engine::AnimationClip::load("Animations/Examples/Bob"));
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->setTrigger("Wave");
    // 2 s is enough for the triggered state to play out, fire its end event once and fall back to
    // Idle.
    h.frames(8);
    EXPECT_EQ(o->getComponent<EventSpy>()->count("onEnd"), 1);
    EXPECT_EQ(animator->currentState(), "Idle");
}
