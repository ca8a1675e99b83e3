/*
 * Handles the two ways out of the pause screen. resume() starts countdown(), which hides the
 * panel, steps through the digits and then raises onResume; home() raises onHome at once, unless
 * the count is running. update() scales the digit from _stepElapsed, which the routine rewinds at
 * each step.
 */
#include "game/ui/PauseMenu.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/audio/AudioManager.hpp"

namespace game {

void PauseMenu::init() {
    if (auto* b = resumeButton.get()) b->onClick.subscribe<&PauseMenu::resume>(this);
    if (auto* b = homeButton.get()) b->onClick.subscribe<&PauseMenu::home>(this);
    onBackButtonPressed.subscribe<&PauseMenu::resume>(this);
    if (auto* l = countdownLabel.get()) l->gameObject()->setActive(false);
}

void PauseMenu::resume() {
    if (_counting) return;
    // Nothing clears this flag, so one menu object counts down once and home() stays blocked from
    // here on.
    _counting = true;
    startRoutine(countdown());
}

void PauseMenu::home() {
    if (_counting) return;
    onHome.raise();
}

engine::Routine PauseMenu::countdown() {
    if (auto* p = panel.get()) p->setActive(false);
    engine::TextLabel* label = countdownLabel.get();
    if (label) label->gameObject()->setActive(true);
    for (const char* digit : {"3", "2", "1"}) {
        // The handle is read again after each wait, since the label may have gone meanwhile.
        if ((label = countdownLabel.get())) label->setText(digit);
        _stepElapsed = 0;
        AudioManager::instance()->play(AudioIds::countdown, 1.0f);
        co_await engine::waitSeconds(kCountStepSeconds);
    }
    onResume.raise();
}

void PauseMenu::update() {
    pollBackKey();
    if (!_counting) return;
    // Each digit lands big and settles.
    _stepElapsed += engine::Time::deltaTime();
    const float t = std::min(1.0f, _stepElapsed / 0.25f);
    // Eases out from 1.6 to 1: at t = 0.5 the scale is 1.6 - 0.6 * 0.75 = 1.15.
    const float s = 1.6f - 0.6f * t * (2 - t);
    if (auto* l = countdownLabel.get()) l->gameObject()->setLocalScale({s, s, 1});
}

}  // namespace game
