#pragma once
#include <string_view>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ui/CrossPromotion.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"
#include "game/ui/YesNoMessageOverlay.hpp"

namespace game {

// The title screen: play, shop, video channel and more apps, an entry animation, the
// cross-promotion banner, a sound toggle, and the quit question on the back key.
class TitleMenu : public UIMenu {
public:
    static constexpr float kRowSpacing = 190;
    static constexpr std::string_view kTemplate = "Prefabs/UI/TitleMenu";
    static constexpr float kTitleScale = 0.85f;
    static constexpr const char* kQuitQuestion = "ARE YOU SURE YOU WANT TO QUIT THE APP?";
    // The more-apps page, from the settings ("moreAppsUrl").
    static std::string MORE_APPS_URL();

    engine::Event<> onAnimationEnd;
    engine::Ref<GUIButton> playButton;
    engine::Ref<GUIButton> shopButton;
    engine::Ref<GUIButton> moreAppsButton;
    engine::Ref<GUIButton> tobbinTVButton;
    engine::Ref<GUIButton> soundButton;
    engine::Ref<engine::Animator> animator;
    engine::Ref<YesNoMessageOverlay> yesNoMessageOverlay;
    engine::Ref<CrossPromotion> crossPromo;
    engine::Ref<engine::GameObject> bestScore;
    engine::Ref<engine::TextLabel> bestScoreLabel;

    void init();
    // Sets the four buttons' interactable state; the back key stays live.
    void setEnabled(bool enabled) override;
    void showRemoveAdButton();
    void onAnimationEnded();
    void onBack();
    void onQuitAppYesButtonClick();
    void onQuitAppNoButtonClick();
    void onMoreAppsButtonClick();
    void onSoundButtonClick();
    // "BEST n" under the buttons once there is a best above 0.
    void showBestScore();

    void awake() override;
    // The key poll, and the sound button following the mute state however it changed (M).
    void update() override;
    void onScreenResize() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(engine::Reflect<TitleMenu>& r) {
        r.field("playButton", &TitleMenu::playButton).field("shopButton", &TitleMenu::shopButton);
        r.field("moreAppsButton", &TitleMenu::moreAppsButton)
            .field("tobbinTVButton", &TitleMenu::tobbinTVButton);
        r.field("soundButton", &TitleMenu::soundButton).field("crossPromo", &TitleMenu::crossPromo);
        r.field("bestScore", &TitleMenu::bestScore).field("bestScoreLabel", &TitleMenu::bestScoreLabel);
        r.method("onAnimationEnded", &TitleMenu::onAnimationEnded);
    }

protected:
    GUIButton* mainButton() override { return playButton.get(); }
    float layoutScale() const override;

private:
    void showSoundState();
    // Keeps the sound button inside the visible width: its 3:4 place, scaled with the aspect.
    void placeSoundButton();
    bool _initialised = false;
    bool _shownMuted = false;
    float _soundButtonX = 0;
};

}  // namespace game
