#pragma once
#include <string_view>
#include "engine/core/Context.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ui/CrossPromotion.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// The game-over screen: the run's score and the best, play again, main menu, shop,
// leaderboard, achievements and keep flying (offered at most once per run).
class PostGameMenu : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/PostGameMenu";
    static constexpr const char* kNoConnection = "NO INTERNET CONNECTION";
    static constexpr float kPlayAgainShift = 120;
    static constexpr float kTabletCrossPromoY = 145;
    static constexpr const char* kNewBest = "NEW BEST!";
    // The panel drops in from above the screen and takes taps once it has landed.
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kSlideDistance = 1200;
    static constexpr float kBottomRowSpacing = 165;

    // True from each new game until a continue has been granted.

    engine::Ref<GUIButton> playAgainButton;
    engine::Ref<GUIButton> mainMenuButton;
    engine::Ref<GUIButton> shopButton;
    engine::Ref<GUIButton> leaderboardButton;
    engine::Ref<GUIButton> achievementButton;
    engine::Ref<GUIButton> keepFlyingButton;
    engine::Ref<engine::TextLabel> yourScoreLabel;
    engine::Ref<engine::TextLabel> bestScoreLabel;
    engine::Ref<engine::GameObject> copyright;
    engine::Ref<CrossPromotion> crossPromo;
    engine::Ref<OKMessageOverlay> okMessageOverlay;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> bottomRow;
    engine::Ref<engine::GameObject> newBestTag;
    engine::Ref<engine::GameObject> bestCrown;

    void init(int yourScore, int bestScore);
    // Stores the flag, then sets play again, shop, main menu, leaderboard and achievements.
    void setEnabled(bool enabled) override;
    void fixCrossPromoPerDevice();
    void fixCrossPromo();
    void onLeaderboardButtonClick();
    void onAchievementButtonClick();
    void showNoConnectionOverlay();
    void onNoConnectionOverlayOkButtonClick();
    // The run set a new best: the tag, its sparkles and its sound, once the panel has landed.
    void showNewBest();
    bool hasLanded() const { return _landed; }
    bool isShowingNewBest() const;

    void onDisable() override;
    // Back goes to the title as the menu button does; Enter plays again.
    void onBackKey() override { press(mainMenuButton.get()); }
    GUIButton* mainButton() override { return playAgainButton.get(); }
    void onDestroy() override;

    static void reflect(engine::Reflect<PostGameMenu>& r) {
        r.field("playAgainButton", &PostGameMenu::playAgainButton)
            .field("mainMenuButton", &PostGameMenu::mainMenuButton);
        r.field("shopButton", &PostGameMenu::shopButton)
            .field("leaderboardButton", &PostGameMenu::leaderboardButton);
        r.field("achievementButton", &PostGameMenu::achievementButton);
        r.field("keepFlyingButton", &PostGameMenu::keepFlyingButton);
        r.field("yourScoreLabel", &PostGameMenu::yourScoreLabel)
            .field("bestScoreLabel", &PostGameMenu::bestScoreLabel);
        r.field("copyright", &PostGameMenu::copyright).field("crossPromo", &PostGameMenu::crossPromo);
        r.field("panel", &PostGameMenu::panel).field("bottomRow", &PostGameMenu::bottomRow);
        r.field("newBestTag", &PostGameMenu::newBestTag).field("bestCrown", &PostGameMenu::bestCrown);
    }
public:
    static bool& canKeepFlying() { return s().canKeepFlying; }

private:
    struct State {
        bool canKeepFlying = true;
    };
    static State& s() { return engine::Context::current().get<State>(); }

    engine::Ref<engine::Canvas> _keepFlyingLift;  // keep flying's place above the message box
    void slideIn();
    void onLanded();
    // The buttons take taps once the panel has landed, and then as setEnabled says.
    void applyInteractable();
    bool _landed = false;
    bool _newBest = false;
};

}  // namespace game
