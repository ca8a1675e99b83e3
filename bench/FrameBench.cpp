/*
 * Measures one scene step with moving objects, colliders and tweens, without drawing, and reports
 * the allocations per frame. Setup and the first step happen before the timed loop. The main
 * function for the benchmark program is also here.
 */
#include <benchmark/benchmark.h>

#include "AllocationCounter.hpp"
#include "engine/core/Context.hpp"
#include "engine/core/Easing.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Scene.hpp"

namespace {
// Gives every object a transform change per frame. Past -600 it jumps 1200 to the right, so -601
// becomes 599 and objects never drift away for good.
struct Drifter : engine::Component {
    float speed = 30;
    void update() override {
        auto p = gameObject()->localPosition();
        p.x -= speed * engine::Time::deltaTime();
        if (p.x < -600) p.x += 1200;
        gameObject()->setLocalPosition(p);
    }
};

// A frame of a scene with 50 objects (a few colliders among them) and 20 live tweens.
void BM_FrameOf50ObjectsAnd20Tweens(benchmark::State& state) {
    engine::Context context;
    engine::Time::reset();
    engine::Scene scene;
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 50; ++i) {
        auto* o = scene.createObject("o" + std::to_string(i));
        o->setLocalPosition({static_cast<float>(i * 20 - 500), static_cast<float>((i % 7) * 60 - 200), 0});
        o->addComponent<Drifter>()->speed = 10.0f + static_cast<float>(i);
        // Every fifth object, so 10 of the 50.
        if (i % 5 == 0) o->addComponent<engine::BoxCollider2D>()->size = {40, 40};
        objects.push_back(o);
    }
    auto refill = [&] {
        while (scene.tweens().liveCount() < 20) {
            // The live count picks the target: 0 gives object 0 and 19 gives object 38, so no two
            // tweens share an object. The loop ends only because each moveBy() raises that count.
            auto* o = objects[scene.tweens().liveCount() * 2];
            scene.tweens().moveBy(*o, {0, 50, 0}, 1000.0f, 0, engine::easing::easeInOutExpo);
        }
    };
    refill();
    engine::Time::beginFrame(1.0f / 60);
    scene.step();  // first starts
    std::size_t allocations = 0;
    for (auto _ : state) {
        engine::Time::beginFrame(1.0f / 60);
        bench::AllocationCounter::start();
        scene.step();
        allocations += bench::AllocationCounter::stop();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_FrameOf50ObjectsAnd20Tweens);
}  // namespace

BENCHMARK_MAIN();
