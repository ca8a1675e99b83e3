#include "platform/headless/HeadlessBackend.hpp"

#include <thread>

#include "engine/app/Options.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/View.hpp"

namespace platform {

HeadlessBackend::HeadlessBackend(Screenshooter screenshooter) : _screenshooter(std::move(screenshooter)) {}

engine::Result<void> HeadlessBackend::init(const engine::Options& options) {
    _dt = static_cast<float>(options.dt);
    // Headless frames may be longer than a window's clamp allows (--dt 0.1 is a valid replay).
    engine::Time::setMaxDeltaTime(std::max(_dt, engine::Time::maxDeltaTime()));
    _fast = options.fast;
    const int w = options.windowWidth ? options.windowWidth : 768;
    const int h = options.windowHeight ? options.windowHeight : 1024;
    engine::View::setScreen(w, h);
    _nextFrame = std::chrono::steady_clock::now();
    return {};
}

engine::Result<void> HeadlessBackend::screenshot(const engine::Scene& scene, const std::string& file) {
    if (!_screenshooter)
        return engine::fail("screenshots need the software renderer, which this build lacks");
    return _screenshooter(scene, file);
}

void HeadlessBackend::waitForNextFrame() {
    if (_fast) return;
    _nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(_dt));
    const auto now = std::chrono::steady_clock::now();
    if (_nextFrame > now) std::this_thread::sleep_until(_nextFrame);
    else _nextFrame = now;  // fell behind: do not try to catch up in a burst
}

}  // namespace platform
