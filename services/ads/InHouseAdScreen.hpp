#pragma once
#include <functional>

#include "engine/core/Handle.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace services {

// The in-house ad shown over everything. A rewarded ad counts down before its close button
// appears (the back key closes it too, once the countdown is over); an interstitial can be
// closed at once. Closing calls onClosed once, then the screen destroys itself.
class InHouseAdScreen : public game::UIMenu {
public:
    engine::Ref<game::GUIButton> closeButton;
    engine::Ref<engine::TextLabel> countdownLabel;
    engine::Ref<game::GUIButton> removeAdsButton;  // hidden unless offered

    void show(float countdownSeconds, std::function<void()> onClosed);
    // Shows the remove-ads button: a tap on it closes the ad at once, countdown or not, and
    // calls `onChosen` instead of the close callback.
    void offerRemoveAds(std::function<void()> onChosen);
    void chooseRemoveAds();
    void close();
    float remaining() const { return _remaining; }

    void update() override;

protected:
    // Back closes once the countdown is over; before that it is taken and does nothing.
    void onBackKey() override { close(); }

public:

    static void reflect(engine::Reflect<InHouseAdScreen>& r) {
        r.field("closeButton", &InHouseAdScreen::closeButton)
            .field("countdownLabel", &InHouseAdScreen::countdownLabel)
            .field("removeAdsButton", &InHouseAdScreen::removeAdsButton);
    }

private:
    void showLabel();
    std::function<void()> _onClosed;
    std::function<void()> _onRemoveAds;
    float _remaining = 0;
    int _shownSecond = -1;
    bool _closed = false;
};

}  // namespace services
