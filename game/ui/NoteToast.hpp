#pragma once
#include <string_view>

#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Text.hpp"

namespace game {

// A short note near the foot of the screen that fades in, stays a moment and goes by itself;
// it takes no taps and blocks nothing (news that needs no answer, unlike a message box).
class NoteToast : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/NoteToast";
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kHoldSeconds = 1.8f;

    engine::Ref<engine::Text> message;

    void show(std::string_view text);

    void awake() override;
    void update() override;

    static void reflect(engine::Reflect<NoteToast>& r) { r.field("message", &NoteToast::message); }

private:
    void apply();
    float _elapsed = 0;
};

}  // namespace game
