/*
 * Builds emitters from JSON fields, steps them through frames and inspects their particle pool.
 * The pool has a fixed size and marks its used slots with an alive flag, so tests count or filter
 * live particles instead of taking the size of the pool. Covered are the limit on particles,
 * switching emission off and on, motion in world space and the separation of the emitter's random
 * numbers from the shared ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "anim/AnimTestSupport.hpp"
#include "engine/anim/ParticleEmitter.hpp"
#include "engine/core/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "support/Harness.hpp"

using engine::ParticleEmitter;

namespace {
// Pastes the given fields into the component's JSON after a comma, so they must be one or more
// complete members without the outer braces; an empty string would leave a trailing comma and make
// the parse throw. Returns null when the template gives no object, which callers check before use.
ParticleEmitter* makeEmitter(engine::Scene& scene, const std::string& fields) {
    auto* o = engine::Templates::instantiateData(
        scene,
        nlohmann::json::parse(R"({"name": "exhaust", "components": [{"type": "ParticleEmitter", )" + fields +
                              "}]}"),
        nullptr, "test");
    return o ? o->getComponent<ParticleEmitter>() : nullptr;
}

// Copies the positions out in pool order, skipping dead slots, so an index here is not an index
// into the pool.
std::vector<engine::Vec2> livePositions(const ParticleEmitter& e) {
    std::vector<engine::Vec2> out;
    for (const auto& p : e.particles())
        if (p.alive) out.push_back(p.position);
    return out;
}
}  // namespace

TEST(ParticleEmitter, ThePoolNeverHoldsMoreThanMaxParticles) {
    struct Case {
        float rate;
        float lifetime;
        int maxParticles;
        float dt;
        bool fills;
    };
    // Rate times lifetime is the number of particles that would be alive without a limit: 1000 × 2
    // = 2000 against 16 fills the pool, while 30 × 0.5 = 15 stays well below 64.
    for (const Case& c : {Case{1000, 2, 16, 1.0f / 60, true}, Case{60, 10, 5, 0.5f, true},
                          Case{100000, 1, 1, 1.0f / 30, true}, Case{30, 0.5f, 64, 1.0f / 60, false},
                          Case{50, 1, 0, 1.0f / 60, true}}) {  // an empty pool is full at once
        animtest::CoarseHarness h(c.dt);
        auto* e = makeEmitter(*h.scene, "\"rate\": " + std::to_string(c.rate) +
                                            ", \"lifetime\": " + std::to_string(c.lifetime) +
                                            ", \"maxParticles\": " + std::to_string(c.maxParticles));
        ASSERT_TRUE(e);
        std::size_t most = 0;
        for (int i = 0; i < 300; ++i) {
            h.frame();
            // The vector keeps its full size in every frame, whatever number is alive.
            ASSERT_EQ(e->particles().size(), static_cast<std::size_t>(c.maxParticles));
            most = std::max(most, e->aliveCount());
        }
        EXPECT_LE(most, static_cast<std::size_t>(c.maxParticles)) << c.rate;
        // Checks both directions: a busy emitter must reach the limit exactly, and a slow one must
        // not.
        EXPECT_EQ(most == static_cast<std::size_t>(c.maxParticles), c.fills) << c.rate << " " << most;
    }
}

TEST(ParticleEmitter, EmissionOffStopsNewParticlesWhileLiveOnesFinish) {
    test::SceneHarness h;
    auto* e = makeEmitter(*h.scene, R"("rate": 30, "lifetime": 1, "startSpeed": [-200, 0])");
    ASSERT_TRUE(e);
    h.runUntil(1.5);
    const std::size_t before = e->aliveCount();
    // After 1.5 s the first particles have already died, so the count has settled at rate times
    // lifetime, 30 × 1. The margin allows for births and deaths near the frame's edge.
    EXPECT_NEAR(static_cast<double>(before), 30, 2);
    e->setEmitting(false);
    std::size_t last = before;
    int framesWithParticles = 0;
    for (int i = 0; i < 90; ++i) {
        h.frame();
        // With emission off the count may only fall or stay level; one new particle would raise
        // it.
        EXPECT_LE(e->aliveCount(), last);
        last = e->aliveCount();
        framesWithParticles += last > 0;
    }
    EXPECT_EQ(last, 0u);
    EXPECT_GT(framesWithParticles, 50);  // the last ones live on for nearly a second
    e->setEmitting(true);
    h.frames(10);
    EXPECT_GT(e->aliveCount(), 0u);
    EXPECT_LT(e->aliveCount(), 10u);  // no burst for the time it was off
}

TEST(ParticleEmitter, ParticlesLiveInTheWorldAndLeaveAlongTheObjectsRotation) {
    animtest::CoarseHarness h(0.1f);
    auto* e = makeEmitter(*h.scene, R"("rate": 10, "lifetime": 5, "startSpeed": [100, 0], "gravity": [0, -10],
        "startSize": 10, "endSize": 20, "startColor": [1, 1, 1, 1], "endColor": [1, 0, 0, 0])");
    ASSERT_TRUE(e);
    auto* o = e->gameObject();
    o->setLocalRotation(90);
    // At 10 particles a second and 0.1 s a frame, each frame emits one. The emitter moves only
    // after this first birth, so just that particle starts at the origin and the other nine start
    // near x = 500.
    h.frame();  // the first particle starts at the emitter
    o->setLocalPosition({500, 500, 0});
    h.frames(9);
    auto positions = livePositions(*e);
    ASSERT_EQ(positions.size(), 10u);
    // The smallest distance from x = 0 picks out the first particle without relying on the order
    // of the pool.
    const auto first = *std::min_element(positions.begin(), positions.end(),
                                         [](auto a, auto b) { return std::abs(a.x) < std::abs(b.x); });
    // It did not follow its emitter, and left upward (100 to the right, turned a quarter) under gravity.
    EXPECT_NEAR(first.x, 0, 1e-3);
    const double t = 0.9;
    // Nine frames of flight give 90 - 4.05 = 85.95. The tolerance of 1 leaves room for motion
    // computed in steps of 0.1 s, which differs a little from the exact parabola.
    EXPECT_NEAR(first.y, 100 * t - 0.5 * 10 * t * t, 1.0);
    for (const auto& p : e->particles()) {
        if (!p.alive) continue;
        EXPECT_GT(p.size, 10 - 1e-3);
        EXPECT_LE(p.size, 20);
        EXPECT_LE(p.color.a, 1);
    }
}

// The shared generator gets the same seed in both runs, then eight values are drawn from it. If
// emitters took even one number from it, the run with emitters would draw from a later place in
// the sequence and the lists would differ.
TEST(ParticleEmitter, UsesItsOwnRandomnessSoTheSharedSequenceIsUntouched) {
    auto sharedSequence = [](bool withEmitters) {
        engine::Random::seed(42);
        std::vector<std::vector<engine::Vec2>> particles;
        if (withEmitters) {
            test::SceneHarness h;
            auto* a = makeEmitter(*h.scene, R"("rate": 200, "spread": 90, "angularSpeed": 180, "seed": 7)");
            auto* b = makeEmitter(*h.scene, R"("rate": 200, "spread": 90, "angularSpeed": 180, "seed": 7)");
            h.frames(120);
            particles = {livePositions(*a), livePositions(*b)};
            EXPECT_EQ(particles[0].size(), particles[1].size());
            // Both sizes bound the loop because the EXPECT above reports a mismatch but does not
            // stop the test.
            for (std::size_t i = 0; i < particles[0].size() && i < particles[1].size(); ++i) {
                EXPECT_EQ(particles[0][i], particles[1][i]);  // one seed, one course
            }
        }
        std::vector<float> draws;
        for (int i = 0; i < 8; ++i)
            draws.push_back(engine::Random::value());
        return draws;
    };
    EXPECT_EQ(sharedSequence(true), sharedSequence(false));
}
