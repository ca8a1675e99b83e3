#pragma once
#include <string_view>

#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace game {

// A white flash over the whole screen that fades out and removes itself; it takes no presses.
class ScreenFlash : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/CrashFlash";
    float startAlpha = 0.8f;
    float seconds = 0.18f;

    void start() override;
    void update() override;

    static void reflect(engine::Reflect<ScreenFlash>& r) {
        r.field("startAlpha", &ScreenFlash::startAlpha).field("seconds", &ScreenFlash::seconds);
    }

private:
    void apply();
    float _elapsed = 0;
};

}  // namespace game
