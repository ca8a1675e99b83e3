/*
 * Measures the most expensive frame of a screen, the one in which it first appears, for each
 * screen with and without prepared art. Every iteration builds a new context, canvas and scene
 * with the timer paused, times template, step and draw together, then tears everything down
 * untimed, so no pass profits from pictures loaded by an earlier one.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "AllocationCounter.hpp"
#include "engine/app/Application.hpp"
#include "engine/core/Context.hpp"
#include "engine/core/Identity.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/SpriteInfo.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "app/GameMain.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"

namespace {
// The frame in which a screen first shows at 652 x 870: its template built, one step, one
// draw. "prepared": the art was made at the screen's scale beforehand, as the window does
// from start; "cold": every picture is read and resampled in that frame.
const char* const kScreens[] = {"Prefabs/UI/TitleMenu",     "Prefabs/UI/ReadyOverlay",
                                "Prefabs/UI/PostGameMenu",  "Prefabs/UI/AdMenu",
                                "Prefabs/UI/ShopMenu",      "Prefabs/Services/LeaderboardScreen",
                                "Prefabs/UI/TobbinTVMenu",  "Prefabs/UI/AlmostThereOverlay"};

void BM_FirstAppearance(benchmark::State& state) {
    const char* screen = kScreens[state.range(0)];
    const bool prepared = state.range(1) != 0;
    constexpr int kWidth = 652, kHeight = 870;
    // Keeps what follows the last slash: in "Prefabs/UI/TitleMenu" that slash is at 10, so the
    // label starts at 11 and reads "TitleMenu prepared" or "TitleMenu cold".
    state.SetLabel(std::string(screen + std::string_view(screen).rfind('/') + 1) + (prepared ? " prepared" : " cold"));
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto context = std::make_unique<engine::Context>();  // first: the state the rest lives in
        engine::Identity::current() = app::identity();
        app::registerComponents();
        engine::Templates::setAssetRoot(engine::Application::findDataRoot() / "assets");
        engine::View::setScreen(kWidth, kHeight);
        engine::Time::reset();
        auto canvas = std::make_unique<platform::SoftwareCanvas>(kWidth, kHeight);
        if (prepared) {
            canvas->prepareAllArt(engine::View::pixelsPerUnit() / engine::SpriteInfo::pixelsPerUnit());
            // Preparation goes on after the call returns; without this wait, part of it would fall
            // into the measured frame.
            while (!canvas->artSettled())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        auto scene = std::make_unique<engine::Scene>();
        state.ResumeTiming();
        bench::AllocationCounter::start();
        engine::Templates::instantiate(*scene, screen);
        engine::Time::beginFrame(1.0f / 60);
        scene->step();
        canvas->draw(*scene);
        allocations += bench::AllocationCounter::stop();
        state.PauseTiming();
        // Released by hand from the last built to the first, because the scene and canvas need the
        // context's state while they are destroyed.
        scene.reset();
        canvas.reset();
        context.reset();
        // The loop expects a running timer, both at its end and at the PauseTiming() that opens
        // the next pass.
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
// Indexes 0 to 7 cover the eight entries of kScreens, so a new screen needs a higher upper bound.
// With both art states that makes 16 runs.
BENCHMARK(BM_FirstAppearance)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
}  // namespace
