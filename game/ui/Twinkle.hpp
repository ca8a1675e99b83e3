#pragma once
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace game {

// Pulses its object's size, turn and alpha: the sparkles of a moment worth celebrating.
class Twinkle : public engine::Component {
public:
    float period = 0.9f;  // seconds per pulse
    float phase = 0;      // fraction of a period this one is ahead
    float size = 1;       // scale at the pulse's peak

    void onEnable() override;
    void update() override;

    static void reflect(engine::Reflect<Twinkle>& r) {
        r.field("period", &Twinkle::period).field("phase", &Twinkle::phase).field("size", &Twinkle::size);
    }

private:
    float _elapsed = 0;
};

}  // namespace game
