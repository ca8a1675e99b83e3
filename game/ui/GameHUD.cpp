/*
 * Runs the in-run display: it places the score and pause button against the screen edges, swells
 * the score on a point and marks a followed object that has left over the top. update() drives the
 * back key, the marker and the swell; pop() just rewinds the clock that update() advances. A pause
 * press flips isPause, swaps the picture and sends the new state over MessageBus.
 */
#include "game/ui/GameHUD.hpp"

#include <charconv>

#include "engine/core/Easing.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ui/MessageBus.hpp"
#include "game/ui/ScreenDimension.hpp"

namespace game {

void GameHUD::init() {
    isPause = false;
    if (auto* b = pauseButton.get()) b->onClick.subscribe<&GameHUD::onPauseButtonClick>(this);
    place();
}

void GameHUD::onScreenResize() {
    UIMenu::onScreenResize();
    place();
}

void GameHUD::place() {
    engine::GameObject* score = scoreHandler.get();
    // Read before anything moves, because the pause button takes its depth from the score too.
    const engine::Vec3 scorePos = score ? score->position() : engine::Vec3{};
    if (engine::GameObject* pause = pauseButtonHandler.get())
        pause->setPosition({ScreenDimension::screenLeft(), ScreenDimension::screenTop(), scorePos.z});
    if (score) score->setPosition({scorePos.x, ScreenDimension::screenTop(), scorePos.z});
}

void GameHUD::updateScore(int score) {
    // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes 11, so the
    // conversion cannot run out of room.
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, score);
    if (auto* label = scoreLabel.get())
        label->setText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void GameHUD::pop() {
    _popElapsed = 0;
}

float GameHUD::scoreScale() const {
    if (_popElapsed >= kPopSeconds) return 1;
    // Up fast, settle back with a slight overshoot below rest.
    const float t = _popElapsed / kPopSeconds;
    // Climbs to 1 over the first 30% of the time, then falls back to 0. At t = 0.3 the scale peaks
    // at 1.45; at t = 0.65 the swell is 0.5, which eases to 0.75 and gives about 1.34.
    const float swell = t < 0.3f ? t / 0.3f : 1 - (t - 0.3f) / 0.7f;
    return 1 + (kPopScale - 1) * engine::easing::easeOutQuad(swell);
}

void GameHUD::follow(engine::GameObject* plane) {
    _plane = plane;
    placeMarker();
}

bool GameHUD::isMarkerShown() const {
    const engine::GameObject* m = topMarker.get();
    return m && m->activeSelf();
}

void GameHUD::placeMarker() {
    engine::GameObject* marker = topMarker.get();
    if (!marker) return;
    const engine::GameObject* plane = _plane.get();
    const float top = ScreenDimension::screenTop();
    // The lower edge has to clear the top, not just the centre: with the top at 640, a centre at
    // 685 is not yet above, 686 is.
    const bool above = plane && plane->position().y - kPlaneHalfHeight > top;
    if (marker->activeSelf() != above) marker->setActive(above);
    if (!above) return;
    const engine::Vec3 p = marker->position();
    marker->setPosition({plane->position().x, top, p.z});
}

void GameHUD::update() {
    pollBackKey();
    placeMarker();
    // Tested before the clock advances, so the frame that passes kPopSeconds still writes a scale,
    // and that scale is exactly 1.
    if (_popElapsed >= kPopSeconds) return;
    _popElapsed += engine::Time::deltaTime();
    const float s = scoreScale();
    if (auto* label = scoreLabel.get()) label->gameObject()->setLocalScale({s, s, 1});
}

void GameHUD::onPauseButtonClick() {
    isPause = !isPause;
    if (auto* b = pauseButton.get()) b->setImage(isPause ? playSprite : pauseSprite);
    MessageBus::dispatchOnPause(isPause);
}

void GameHUD::onDisable() {
    UIMenu::onDisable();
    AdManager::clearBanner();
}
void GameHUD::onDestroy() {
    AdManager::clearBanner();
}

}  // namespace game
