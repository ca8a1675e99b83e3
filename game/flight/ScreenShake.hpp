#pragma once
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace game {

// Shakes the world's camera for a moment (a hit, a landing); the GUI stays still. The wobble
// is a fixed sum of sines, so it draws nothing from the shared random generator and a replay
// stays exact.
class ScreenShake : public engine::Component {
public:
    // Starts a shake of `amplitude` world units fading out over `seconds`; a weaker shake
    // than the one running is ignored.
    void shake(float amplitude, float seconds);
    bool isShaking() const { return _remaining > 0; }

    void update() override;
    void onDisable() override;

    static void reflect(engine::Reflect<ScreenShake>&) {}

private:
    float _amplitude = 0;
    float _duration = 0;
    float _remaining = 0;
    float _phase = 0;
};

}  // namespace game
