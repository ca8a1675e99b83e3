/*
 * Flight tests of the plane, from its entry through taps and gravity to fall, crash, pause and
 * reset. They step the fixture's world frame by frame and compare the controller's speed, the
 * plane's position, its events and the recorded sounds with worked values. Gravity is 1500 and a
 * tap sets 500, so at 1/60 s a frame without a tap takes 25 off the vertical speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Layers.hpp"
#include "flight/FlightWorld.hpp"
#include "game/flight/UserController.hpp"

using test::FlightWorld;

namespace {
// Keeps the events that contain one of the given parts, in their recorded order, so a test can
// check a sequence without listing unrelated sounds. An event that matches two parts would be
// added twice.
std::vector<std::string> only(const std::vector<std::string>& events,
                              std::initializer_list<const char*> keep) {
    std::vector<std::string> out;
    for (const auto& e : events)
        for (const char* k : keep)
            if (e.find(k) != std::string::npos) out.push_back(e);
    return out;
}
}  // namespace

class PlayerTest : public FlightWorld {};

TEST_F(PlayerTest, DefaultTuningFrameLowersSpeedBy25AndATapSetsIt500) {
    game::Player* p = startRun();
    auto* c = p->controller();
    harness.frame();
    EXPECT_FLOAT_EQ(c->speedY, -25);
    harness.frame();
    EXPECT_FLOAT_EQ(c->speedY, -50);
    tap();
    // Exactly 500, not 475: the frame that takes the tap does not also subtract its share of
    // gravity from the new speed.
    EXPECT_FLOAT_EQ(c->speedY, 500);
    c->speedY = 900;  // a rising plane gets the same speed from a tap
    tap();
    EXPECT_FLOAT_EQ(c->speedY, 500);
}

TEST_F(PlayerTest, EntryTakesOneAndAHalfSecondsAndEndsAtTheComputedPlace) {
    game::Player* p = spawnPlayer();
    const float startX = p->gameObject()->position().x;
    // 1.45 s and 1.52 s bracket the 1.5 s entry: still flying in at the first, ready at the
    // second.
    harness.runUntil(1.45);
    EXPECT_FALSE(p->isReady());
    harness.runUntil(1.52);
    EXPECT_TRUE(p->isReady());
    // 684 minus half the visible width (384 at 3:4).
    EXPECT_NEAR(p->gameObject()->position().x, startX + 300, 1e-3);
}

TEST_F(PlayerTest, NoGravityOrKicksBeforeTheRunStartsNorAfterAFall) {
    game::Player* p = spawnPlayer();
    harness.runUntil(1.6);
    const float y = p->gameObject()->position().y;
    // The plane is ready here but its controller is not switched on, so the tap and ten frames
    // must leave the height alone.
    tap();
    harness.frames(10);
    EXPECT_FLOAT_EQ(p->gameObject()->position().y, y);
    p->setControllerActive(true);
    p->fall();
    auto* c = p->controller();
    // The fall speeds are set inside fall() itself; no frame has run since the call.
    EXPECT_FLOAT_EQ(c->speedX, 150);
    EXPECT_FLOAT_EQ(c->speedY, -750);
    tap();
    harness.frame();
    EXPECT_FLOAT_EQ(c->speedY, -750);  // neither gravity nor the tap
}

TEST_F(PlayerTest, ATapOverAGuiElementGivesNoKick) {
    auto* button = harness.scene->createObject("pauseButton");
    button->setSpace(engine::Space::Gui);
    button->setLayer(engine::Layers::kUI);
    // The button is centred on the point where tap() presses and is 100 units wide and high, so
    // the press lands on it.
    button->setPosition(engine::Vec3{engine::View::screenToWorld({600, 600}).x,
                                     engine::View::screenToWorld({600, 600}).y, 0});
    auto* image = button->addComponent<engine::Image>();
    image->sprite = "Sprites/UI/Buttons/Pause";
    image->size = {100, 100};
    game::Player* p = startRun();
    tap();
    // One gravity frame from a speed of 0; a tap that got through would read 500.
    EXPECT_FLOAT_EQ(p->controller()->speedY, -25);
}

TEST_F(PlayerTest, HoldingThePointerGivesOneKick) {
    game::Player* p = startRun();
    tap();
    // Held but not pressed: the kick belongs to the press. Two such frames after the tap give 500
    // - 25 - 25 = 450.
    engine::InputFrame held;
    held.pointerHeld = true;
    harness.frame(held);
    harness.frame(held);
    EXPECT_FLOAT_EQ(p->controller()->speedY, 450);
}

// The same tap flies the same arc whatever the display's frame rate.
class ClimbAtFrameRate : public FlightWorld, public ::testing::WithParamInterface<float> {
public:
    // GetParam() is static and googletest sets the value before it builds the fixture, so it can
    // be used for the base class's dt.
    ClimbAtFrameRate() : FlightWorld(GetParam()) {}
};

TEST_P(ClimbAtFrameRate, ApexOfOneTapMatchesTheExactArc) {
    game::Player* p = startRun();
    tap();
    // Measured after the tap's own frame, so whatever that frame moved the plane is not part of
    // the climb.
    const float y0 = p->gameObject()->position().y;
    float apex = y0;
    // The apex comes 500 / 1500 = 0.33 s after the tap. Even at 144 frames a second, 200 frames
    // last 1.39 s, and the maximum ignores the way down.
    for (int i = 0; i < 200; ++i) {
        harness.frame();
        apex = std::max(apex, p->gameObject()->position().y);
    }
    // About 83.3 units, so the 2% tolerance allows an error of some 1.7 units at each frame rate.
    const float exact = 500.0f * 500.0f / (2 * 1500.0f);  // v² / 2g
    EXPECT_NEAR(apex - y0, exact, exact * 0.02f);
}
INSTANTIATE_TEST_SUITE_P(FrameTimes, ClimbAtFrameRate, ::testing::Values(1.0f / 30, 1.0f / 60, 1.0f / 144));

TEST_F(PlayerTest, FallThenCrashRaiseEventsAndSoundsInOrder) {
    game::Player* p = startRun();
    std::vector<std::string> order;
    struct Spy {
        std::vector<std::string>* order;
        void fell() { order->push_back("onFall"); }
        void crashed() { order->push_back("onCrash"); }
    } spy{&order};
    p->onFall.subscribe<&Spy::fell>(&spy);
    p->onCrash.subscribe<&Spy::crashed>(&spy);
    // Drops the sounds of the entry and the start of the run, so the sequence below begins with
    // the fall.
    audio.events.clear();
    p->fall();
    p->fall();                                   // a second obstacle on the way down
    harness.runUntil(engine::Time::time() + 2);  // down to the ground
    EXPECT_TRUE(p->isDead());
    // A second fall() raises its event and plays its sound again, but the engine was stopped by
    // the first, so "stop" appears once.
    EXPECT_EQ(order, (std::vector<std::string>{"onFall", "onFall", "onCrash"}));
    auto sounds = only(audio.events, {"stop", "enginetrouble2", "planecrash_AM"});
    EXPECT_EQ(sounds, (std::vector<std::string>{"stop", "play Audio/enginetrouble2",
                                                "play Audio/enginetrouble2", "play Audio/planecrash_AM"}));
    // The crash voice follows the crash in the same frame.
    const auto crashAt = std::find(audio.events.begin(), audio.events.end(), "play Audio/planecrash_AM");
    ASSERT_NE(crashAt + 1, audio.events.end());
    const std::string voice = *(crashAt + 1);
    // Any of these seven voices passes, so the test does not depend on which one is played.
    const char* voices[] = {"groan", "death1", "death2", "blast", "grumble", "grumble2", "wumpet"};
    EXPECT_TRUE(std::any_of(std::begin(voices), std::end(voices), [&](const char* v) {
        return voice == std::string("play Audio/") + v;
    })) << voice;
}

TEST_F(PlayerTest, CrashStraightFromFlightStopsTheEngineOnce) {
    game::Player* p = startRun();
    int falls = 0, crashes = 0;
    struct Spy {
        int* falls;
        int* crashes;
        void fell() { ++*falls; }
        void crashed() { ++*crashes; }
    } spy{&falls, &crashes};
    p->onFall.subscribe<&Spy::fell>(&spy);
    p->onCrash.subscribe<&Spy::crashed>(&spy);
    audio.events.clear();
    // With no tap, 2 s of gravity would cover 0.5 * 1500 * 2² = 3000 units, so the ground is
    // reached well within the time.
    harness.runUntil(engine::Time::time() + 2);  // sink to the ground under gravity
    EXPECT_EQ(falls, 0);
    EXPECT_EQ(crashes, 1);
    EXPECT_EQ(std::count(audio.events.begin(), audio.events.end(), "stop"), 1);
    EXPECT_FALSE(p->engineLoopAudio);
}

TEST_F(PlayerTest, PauseFreezesAndResumeKeepsTheSpeed) {
    game::Player* p = startRun();
    tap();
    harness.frames(3);
    const float speed = p->controller()->speedY;
    const float y = p->gameObject()->position().y;
    // The 30 frames that follow are half a second of game time in which the paused plane must not
    // move.
    p->setActive(false);
    harness.frames(30);
    EXPECT_FLOAT_EQ(p->gameObject()->position().y, y);
    EXPECT_FALSE(p->cachedParticleSystem->isEmitting());
    EXPECT_EQ(p->animator->animator->currentState(), "Pause");
    p->setActive(true);
    EXPECT_FLOAT_EQ(p->controller()->speedY, speed);
    EXPECT_EQ(p->animator->animator->currentState(), "Fly");
    EXPECT_TRUE(p->cachedParticleSystem->isEmitting());
    harness.frame();
    // The first frame after the pause takes one normal step: 500 for the tap, 425 after three
    // frames, 400 here. The paused time is not made up.
    EXPECT_FLOAT_EQ(p->controller()->speedY, speed - 25);
}

TEST_F(PlayerTest, ResetAfterACrashFliesInAgainFromTheStart) {
    game::Player* p = startRun();
    harness.runUntil(engine::Time::time() + 2);
    ASSERT_TRUE(p->isDead());
    p->reset();
    EXPECT_FALSE(p->isDead());
    EXPECT_FALSE(p->isReady());
    EXPECT_EQ(p->gameObject()->position(), p->initialPosition());
    // A crash leaves the loop's handle empty, so a set handle shows that the reset started the
    // engine sound again.
    EXPECT_TRUE(p->engineLoopAudio);
    EXPECT_EQ(p->animator->animator->currentState(), "Fly");
    harness.runUntil(engine::Time::time() + 1.6);
    EXPECT_TRUE(p->isReady());
    const float y = p->gameObject()->position().y;
    tap();
    EXPECT_FLOAT_EQ(p->gameObject()->position().y, y);  // controller off until the next run starts
}
