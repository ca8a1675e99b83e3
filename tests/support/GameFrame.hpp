#pragma once
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/net/Http.hpp"
#include "engine/scene/Scene.hpp"

namespace test {

// One frame of the game as the program steps it, at 60 frames a second: the network's answers,
// the input, the sound device, then the scene.
inline void gameFrame(engine::Scene& scene, const engine::InputFrame& input) {
    engine::Time::beginFrame(1.0f / 60);
    engine::Http::poll();
    engine::Input::set(input);
    engine::Audio::device().update(engine::Time::time());
    scene.step();
}

}  // namespace test
