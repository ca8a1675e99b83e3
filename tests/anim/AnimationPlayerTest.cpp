/*
 * Plays clips by name on an AnimationPlayer and checks the animated object's transform, the events
 * received and the playing state after a known number of 0.25 s frames. The expected values follow
 * from frame count times 0.25 s, so changing a step or a clip length means working them out again.
 */
#include <gtest/gtest.h>

#include "anim/AnimTestSupport.hpp"
#include "engine/anim/AnimationPlayer.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "support/Harness.hpp"

using engine::AnimationPlayer;

namespace {
// The curve falls 400 over 4 s, so one 0.25 s frame moves x by -25.
constexpr const char* kHill = R"({"name": "Hill_Anim", "length": 4, "loop": true, "events": [
  {"time": 1.5, "function": "onMark"}],
  "curves": [{"property": "position.x", "keys": [[0, 0], [4, -400]]}]})";
}  // namespace

TEST(AnimationPlayer, SpeedZeroHoldsTheCurrentFrameAndOneResumesFromThatFrame) {
    animtest::registerSpies();
    animtest::CoarseHarness h(0.25f);
    auto* o = h.scene->createObject("hills");
    auto* spy = o->addComponent<animtest::EventSpy>();
    auto* player = o->addComponent<AnimationPlayer>();
    player->addClip(animtest::clip(kHill));
    player->play("Hill_Anim");
    h.frames(4);
    EXPECT_FLOAT_EQ(o->localPosition().x, -100);

    // Stopped at 1 s, short of the event at 1.5 s; the 40 held frames would otherwise be 10 s of
    // play, more than two loops.
    player->setSpeed("Hill_Anim", 0);
    EXPECT_EQ(player->speed("Hill_Anim"), 0);
    h.frames(40);
    EXPECT_FLOAT_EQ(o->localPosition().x, -100);
    EXPECT_TRUE(player->isPlaying("Hill_Anim"));
    EXPECT_EQ(spy->count("onMark"), 0);  // a frozen clip crosses nothing

    player->setSpeed("Hill_Anim", 1);
    h.frame();
    EXPECT_FLOAT_EQ(o->localPosition().x, -125);
    // Play time is now 1.75 s, past the event for the first time.
    h.frames(2);
    EXPECT_EQ(spy->count("onMark"), 1);
    // On past the loop's end and round again.
    h.frames(13);
    // 1.75 s plus 13 frames is 5 s, which wraps to 1 s of the second pass: -100 again, with the
    // event not yet due. Two more frames reach 1.5 s.
    EXPECT_FLOAT_EQ(o->localPosition().x, -100);
    EXPECT_EQ(spy->count("onMark"), 1);
    h.frames(2);
    EXPECT_EQ(spy->count("onMark"), 2);
}

TEST(AnimationPlayer, PlaysItsFirstListedClipByItselfAndSwitchesByName) {
    animtest::CoarseHarness h(0.25f);
    auto* o = engine::Templates::instantiateData(
        *h.scene, nlohmann::json::parse(R"({"name": "bobber", "children": [{"name": "head"}],
          "components": [{"type": "AnimationPlayer", "clips": ["Animations/Examples/Bob"]}]})"),
        nullptr, "test");
    ASSERT_TRUE(o);
    auto* player = o->getComponent<AnimationPlayer>();
    EXPECT_TRUE(player->isPlaying("Bob"));
    h.frames(2);
    EXPECT_FLOAT_EQ(o->localPosition().y, 12);
    EXPECT_FLOAT_EQ(o->find("head")->localRotation(), 5);

    player->addClip(animtest::clip(R"({"name": "Sink", "length": 1, "curves": [
      {"property": "position.y", "keys": [[0, 0], [1, -20]]}]})"));
    player->play("Sink");
    EXPECT_FALSE(player->isPlaying("Bob"));
    // Eight frames are 2 s, twice the length of Sink.
    h.frames(8);
    EXPECT_FLOAT_EQ(o->localPosition().y, -20);  // a clip that does not loop holds its last frame
    EXPECT_FALSE(player->isPlaying("Sink"));

    engine::Log::startCapture();
    player->play("Float");
    player->setSpeed("Float", 2);
    const auto lines = engine::Log::stopCapture();
    // One line for each of the two calls that name an unknown clip, and the pose stays as it was.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(o->localPosition().y, -20);
}

TEST(AnimationPlayer, AnInactiveObjectHoldsItsFrameUntilItIsActiveAgain) {
    animtest::CoarseHarness h(0.25f);
    auto* o = h.scene->createObject("clouds");
    auto* player = o->addComponent<AnimationPlayer>();
    player->addClip(animtest::clip(kHill));
    player->play("Hill_Anim");
    h.frames(2);
    o->setActive(false);
    h.frames(10);
    o->setActive(true);
    h.frame();
    // Two frames before the pause and one after make 0.75 s. Had the inactive frames counted, 13
    // frames would have given -325.
    EXPECT_FLOAT_EQ(o->localPosition().x, -75);
}
