#pragma once
#include <memory>

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/Scene.hpp"

namespace test {

// A scene stepped with a fixed frame time, as the headless runner does.
class SceneHarness {
public:
    explicit SceneHarness(float dt = 1.0f / 60.0f) : _dt(dt) {
        engine::Time::reset();
        engine::Input::reset();
        scene = std::make_unique<engine::Scene>();
    }
    ~SceneHarness() { scene.reset(); }

    void frame(const engine::InputFrame& input = {}) {
        engine::Time::beginFrame(_dt);
        engine::Input::set(input);
        scene->step();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Steps until game time reaches t (within half a frame).
    void runUntil(double t) {
        while (engine::Time::time() + _dt * 0.5 < t) frame();
    }

    std::unique_ptr<engine::Scene> scene;

private:
    float _dt;
};

}  // namespace test
