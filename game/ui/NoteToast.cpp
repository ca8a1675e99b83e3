/*
 * Drives a note's fade in, hold and fade out from one clock, _elapsed: update() advances it,
 * apply() turns it into an alpha, and at 2.2 seconds the object is destroyed. show() rewinds the
 * clock, so a note still on screen starts over.
 */
#include "game/ui/NoteToast.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/render/Graphic.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/ui/ScreenDimension.hpp"

namespace game {

void NoteToast::awake() {
    const float s = ScreenDimension::screenSize();
    gameObject()->setLocalScale({s, s, 1});
    apply();
}

void NoteToast::show(std::string_view text) {
    if (auto* m = message.get()) m->setText(text);
    _elapsed = 0;
    apply();
}

void NoteToast::update() {
    _elapsed += engine::Time::deltaTime();
    if (_elapsed >= kFadeSeconds * 2 + kHoldSeconds) {
        gameObject()->scene().destroy(gameObject());
        return;
    }
    apply();
}

void NoteToast::apply() {
    const float in = std::min(1.0f, _elapsed / kFadeSeconds);
    const float out = std::clamp((kFadeSeconds * 2 + kHoldSeconds - _elapsed) / kFadeSeconds, 0.0f, 1.0f);
    // The smaller ramp wins: at 0.1 s in is 0.5 and out is 1; at 2.1 s in is 1 and out is 0.5.
    const float alpha = std::min(in, out);
    std::vector<engine::Graphic*> graphics;
    gameObject()->getComponentsInChildren(graphics, true);
    for (auto* g : graphics) g->setAlpha(alpha);
}

}  // namespace game
