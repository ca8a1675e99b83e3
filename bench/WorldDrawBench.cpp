#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameMain.hpp"
#include "engine/app/Application.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/net/Http.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/controller/Game.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"

namespace {
// The real game at 652 × 870 drawn in a window surface's format and redrawn where it changed,
// as the window does on the software renderer: only the drawing is timed, a frame an
// iteration, while the screen asked for is up (the ready screen's scrolling world, or a
// flight flown by the autopilot).
enum class World { Ready, Flight };
constexpr uint32_t kWindowFormat = 0x16161804;  // SDL_PIXELFORMAT_RGB888, as an X window's surface is

void worldFrames(benchmark::State& state, World shown) {
    namespace fs = std::filesystem;
    constexpr int kWidth = 652, kHeight = 870;
    engine::Context context;
    engine::Identity::current() = app::identity();
    app::registerComponents();
    const fs::path root = engine::Application::findDataRoot();
    engine::Templates::setAssetRoot(root / "assets");
    if (auto settings = engine::Settings::load(root / "config/settings.json", std::nullopt); !settings) {
        state.SkipWithError(settings.error().c_str());
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("fw-world-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Storage::setDataDir(dir.string());
    engine::View::setScreen(kWidth, kHeight);
    engine::Time::reset();
    {
        engine::Scene scene;
        const engine::GameHooks hooks = app::hooks();
        hooks.buildScene(scene);
        auto* game = scene.findByPathSuffix("Game")->getComponent<game::Game>();
        platform::SoftwareCanvas canvas(kWidth, kHeight, kWindowFormat);
        engine::InputFrame input;
        const auto step = [&] {
            input.beginFrame();
            // Ready: the autopilot only as far as the ready screen, which then stays.
            if (shown == World::Flight || !game->readyOverlay) hooks.autopilot(scene, input);
            engine::Time::beginFrame(1.0f / 60);
            engine::Http::poll();
            engine::Input::set(input);
            engine::Audio::device().update(engine::Time::time());
            scene.step();
        };
        const auto up = [&] { return shown == World::Ready ? !!game->readyOverlay : !!game->gameHUD; };
        for (int frame = 0; frame < 60 * 60 && !up(); ++frame) {
            step();
            canvas.drawChanges(scene);
        }
        for (int frame = 0; frame < 60; ++frame) {  // the screen's art made, its first frames past
            step();
            canvas.drawChanges(scene);
        }
        for (auto _ : state) {
            do
                step();
            while (!up());
            const auto begin = std::chrono::steady_clock::now();
            canvas.drawChanges(scene);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        }
    }
    fs::remove_all(dir);
}

void BM_DrawTheReadyScreensWorld(benchmark::State& state) {
    worldFrames(state, World::Ready);
}
BENCHMARK(BM_DrawTheReadyScreensWorld)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_DrawAFlight(benchmark::State& state) {
    worldFrames(state, World::Flight);
}
BENCHMARK(BM_DrawAFlight)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMicrosecond);
}  // namespace
