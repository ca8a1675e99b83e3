/*
 * Counts an ad down and lets it end in one of two ways, close() or chooseRemoveAds(). show() has
 * to come first: it stores the callback and sets the countdown that update() runs down until the
 * close button appears. Both ways out share _closed, so only the first one taken calls its
 * callback.
 */
#include "services/ads/InHouseAdScreen.hpp"

#include <cmath>
#include <string>

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace services {

void InHouseAdScreen::show(float countdownSeconds, std::function<void()> onClosed) {
    _onClosed = std::move(onClosed);
    _remaining = countdownSeconds;
    if (auto* b = closeButton.get()) {
        b->onClick.subscribe<&InHouseAdScreen::close>(this);
        b->gameObject()->setActive(_remaining <= 0);
    }
    showLabel();
}

void InHouseAdScreen::showLabel() {
    engine::TextLabel* label = countdownLabel.get();
    if (!label) return;
    // Rounded up, so 4.2 shows 5 and 0.3 still shows 1; the thanks appear only at zero.
    const int second = static_cast<int>(std::ceil(_remaining));
    if (second == _shownSecond) return;
    _shownSecond = second;
    label->setText(second > 0 ? "REWARD IN " + std::to_string(second) : "THANKS FOR WATCHING!");
}

void InHouseAdScreen::update() {
    pollBackKey();
    if (_remaining > 0) {
        _remaining -= engine::Time::deltaTime();
        if (_remaining <= 0) {
            _remaining = 0;
            if (auto* b = closeButton.get()) b->gameObject()->setActive(true);
        }
        showLabel();
    }
}

void InHouseAdScreen::offerRemoveAds(std::function<void()> onChosen) {
    auto* b = removeAdsButton.get();
    if (!b) return;
    _onRemoveAds = std::move(onChosen);
    b->onClick.subscribe<&InHouseAdScreen::chooseRemoveAds>(this);
    b->gameObject()->setActive(true);
}

void InHouseAdScreen::chooseRemoveAds() {
    if (_closed || !_onRemoveAds) return;
    _closed = true;
    if (auto* b = closeButton.get()) b->onClick.unsubscribe<&InHouseAdScreen::close>(this);
    if (auto* b = removeAdsButton.get()) b->onClick.unsubscribe<&InHouseAdScreen::chooseRemoveAds>(this);
    // Moved to a local, because the callback must not live in the screen that is destroyed before
    // it runs.
    auto chosen = std::move(_onRemoveAds);
    _onClosed = nullptr;
    gameObject()->scene().destroy(gameObject());
    chosen();
}

void InHouseAdScreen::close() {
    // The back key comes here even while the button is hidden, so the countdown is tested again.
    if (_closed || _remaining > 0) return;
    _closed = true;
    if (auto* b = closeButton.get()) b->onClick.unsubscribe<&InHouseAdScreen::close>(this);
    if (auto* b = removeAdsButton.get()) b->onClick.unsubscribe<&InHouseAdScreen::chooseRemoveAds>(this);
    auto onClosed = std::move(_onClosed);
    gameObject()->scene().destroy(gameObject());
    if (onClosed) onClosed();
}

}  // namespace services
