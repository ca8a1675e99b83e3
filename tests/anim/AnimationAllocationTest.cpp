/*
 * Checks that stepping an animator, a clip player and a particle emitter allocates nothing once
 * warmed up. One drive function runs 400 warm-up frames through the whole harness, then 2000
 * counted frames through the animate calls alone, on the same schedule of triggers, speed changes
 * and emitter switches. Afterwards the test shows that the counter works and that things really
 * were animated.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "anim/AnimTestSupport.hpp"
#include "engine/anim/AnimationPlayer.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ParticleEmitter.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "support/AllocationCounter.hpp"
#include "support/Harness.hpp"

namespace {
// Receives the clips' onBeat events. It only bumps an integer, because a list of calls like
// EventSpy's would itself allocate during the counted run.
struct Beat : engine::Component {
    int beats = 0;
    void onBeat() { ++beats; }
    static void reflect(engine::Reflect<Beat>& r) { r.method("onBeat", &Beat::onBeat); }
};
}  // namespace

TEST(AnimationAllocation, SteppingAnimatorsPlayersAndEmittersForManyFramesAllocatesNothing) {
    if (!test::AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    if (!engine::ComponentRegistry::has("test.Beat")) engine::ComponentRegistry::add<Beat>("test.Beat");
    test::SceneHarness h;

    // A plane-like machine: a looping state, a one-shot state back by exit time, events in both.
    auto* plane = h.scene->createObject("plane");
    auto* body = h.scene->createObject("body", plane);
    auto* graphic = body->addComponent<animtest::SpyGraphic>();
    auto* beat = plane->addComponent<Beat>();
    auto* animator = plane->addComponent<engine::Animator>();
    animator->setController(animtest::controller(R"({
      "states": [
        {"name": "Fly", "clip": {"length": 0.4, "loop": true, "events": [{"time": 0.2, "function": "onBeat"}],
          "curves": [{"path": "body", "property": "rotation", "interpolation": "smooth", "keys": [[0, -5], [0.2, 5], [0.4, -5]]},
                     {"path": "body", "property": "sprite", "keys": [[0, "Sprites/Player/Fly_00"], [0.2, "Sprites/Player/Fly_01"]]}]}},
        {"name": "Fall", "clip": {"length": 0.5, "events": [{"time": 0.5, "function": "onBeat"}],
          "curves": [{"property": "position.y", "keys": [[0, 0], [0.5, -30]]},
                     {"path": "body", "property": "alpha", "keys": [[0, 1], [0.5, 0.2]]},
                     {"path": "body", "property": "active", "keys": [[0, 1], [0.25, 0], [0.4, 1]]},
                     {"path": "body", "property": "sprite", "keys": [[0, "Sprites/Player/Fall_0"]]}]}}
      ],
      "transitions": [{"from": "Fly", "trigger": "Stall", "to": "Fall"}, {"from": "Fall", "to": "Fly"}]})"));

    auto* hills = h.scene->createObject("hills");
    auto* player = hills->addComponent<engine::AnimationPlayer>();
    player->addClip(animtest::clip(R"({"name": "Hill_Anim", "length": 3, "loop": true,
      "curves": [{"property": "position.x", "keys": [[0, 0], [3, -300]]}, {"property": "scale", "keys": [[0, 1], [1.5, 1.1], [3, 1]]}]})"));
    player->play("Hill_Anim");

    // 120 particles a second living 0.5 s would make 60, more than maxParticles 48, so the emitter
    // also runs against its cap.
    auto* exhaust = engine::Templates::instantiateData(
        *h.scene, nlohmann::json::parse(R"({"name": "exhaust", "components": [{"type": "ParticleEmitter",
          "rate": 120, "lifetime": 0.5, "maxParticles": 48, "spread": 40, "gravity": [0, -50], "angularSpeed": 90}]})"),
        plane, "test");
    ASSERT_TRUE(exhaust);
    auto* emitter = exhaust->getComponent<engine::ParticleEmitter>();

    std::vector<engine::Component*> animated{animator, player, emitter};
    bool counted = false;
    auto drive = [&](int frame) {
        // 45 frames are 0.75 s at 1/60 s a frame, longer than the 0.5 s Fall, so the machine is
        // back in Fly before the next Stall.
        if (frame % 45 == 0) animator->setTrigger("Stall");
        if (frame % 100 == 0) player->setSpeed("Hill_Anim", 0);
        if (frame % 100 == 50) player->setSpeed("Hill_Anim", 1);
        // Off for 50 frames, about 0.83 s, outlasts the 0.5 s lifetime, so the pool drains and
        // refills. The last restart, at frame 2300, leaves particles alive for the final check.
        if (frame % 300 == 150) emitter->setEmitting(false);
        if (frame % 300 == 200) emitter->setEmitting(true);
        plane->setLocalPosition({0, static_cast<float>(frame % 7), 0});
        if (!counted) {
            h.frame();
            return;
        }
        // Counted: the engine's animation step alone, so other subsystems' frame work does not count here.
        const float dt = 1.0f / 60.0f;
        // The harness's frame is bypassed here, so the game clock has to be advanced by hand.
        engine::Time::beginFrame(dt);
        for (engine::Component* c : animated)
            c->animate(dt);
    };
    // Warm up: every state, clip and sprite path has been through once, and the pool has filled.
    for (int i = 0; i < 400; ++i)
        drive(i);
    // Taken after the warm-up so that only counted beats are compared. Frames 400 to 2399 hold 45
    // Stalls, each with about one Fall beat and one Fly beat, so some 90 beats against the 40
    // asked for.
    const int beatsBefore = beat->beats;

    counted = true;
    test::AllocationCounter::start();
    for (int i = 400; i < 2400; ++i)
        drive(i);
    // Read before any assertion runs, so gtest's own work stays outside the count.
    const std::size_t during = test::AllocationCounter::stop();
    counted = false;

    test::AllocationCounter::start();
    ::operator delete(::operator new(16));
    ASSERT_EQ(test::AllocationCounter::stop(), 1u) << "the counter does not see allocations";

    EXPECT_EQ(during, 0u);
    // It did animate meanwhile.
    EXPECT_GT(beat->beats, beatsBefore + 40);
    // Includes the warm-up's sprite changes, since no starting value was kept for them.
    EXPECT_GT(graphic->spriteSets, 40);
    EXPECT_GT(emitter->aliveCount(), 0u);
}
