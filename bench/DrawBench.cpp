/*
 * Measures the time and the allocations of a steady frame's drawing, once for building the draw
 * list alone and once for a full draw on the software canvas. Both benchmarks build a BenchScreen,
 * do one pass untimed and then repeat the same work on an unchanged scene.
 */
#include <benchmark/benchmark.h>

#include "AllocationCounter.hpp"
#include "engine/app/Application.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/RenderCollector.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "app/GameMain.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"

namespace {
// The frame-timing screen (30 sprites, 10 labels) at 540 × 720.
struct BenchScreen {
    BenchScreen() {
        // Members are built before this body runs, so the identity, component types and asset root
        // set here land in this screen's own context.
        engine::Identity::current() = app::identity();
        app::registerComponents();
        engine::Templates::setAssetRoot(engine::Application::findDataRoot() / "assets");
        engine::View::setScreen(540, 720);
        engine::Time::reset();
        engine::Templates::instantiate(scene, "Prefabs/Dev/BenchScene");
        // One step before measuring, so that the work components do in their first frame stays out
        // of the figures.
        engine::Time::beginFrame(1.0f / 60);
        scene.step();
    }
    engine::Context context;  // first: the program state the scene lives in
    engine::Scene scene;
};

void BM_CollectDrawList(benchmark::State& state) {
    BenchScreen screen;
    engine::RenderCollector collector;
    engine::DrawList list;
    // Lets the list and the collector get their storage before counting starts.
    collector.collect(screen.scene, list);
    std::size_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationCounter::start();
        collector.collect(screen.scene, list);
        allocations += bench::AllocationCounter::stop();
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    // An average: 200 allocations over 100 iterations show as 2.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_CollectDrawList);

// Collect and draw on the software renderer: the steady frame of a headless screenshot.
void BM_DrawInSoftware(benchmark::State& state) {
    BenchScreen screen;
    platform::SoftwareCanvas canvas(540, 720);
    canvas.draw(screen.scene);  // first draw loads textures and rasterises texts
    std::size_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationCounter::start();
        canvas.draw(screen.scene);
        allocations += bench::AllocationCounter::stop();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_DrawInSoftware)->Unit(benchmark::kMillisecond);
}  // namespace
