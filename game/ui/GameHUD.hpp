#pragma once
#include <string_view>
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// The in-run HUD: the score on the top edge and a pause toggle in the top-left corner that
// speaks on the pause bus.
class GameHUD : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/GameHUD";
    engine::Ref<GUIButton> pauseButton;
    engine::Ref<engine::TextLabel> scoreLabel;
    engine::Ref<engine::GameObject> pauseButtonHandler;
    engine::Ref<engine::GameObject> scoreHandler;
    bool isPause = false;
    std::string pauseSprite;
    std::string playSprite;
    engine::Ref<engine::GameObject> topMarker;
    static constexpr float kPlaneHalfHeight = 45;  // the plane's picture above and below its centre
    static constexpr float kPopSeconds = 0.22f;
    static constexpr float kPopScale = 1.45f;

    void init();
    // Shows the score as a plain decimal number; allocates nothing.
    void updateScore(int score);
    void onPauseButtonClick();
    // The pause button in the top-left corner, the score on the top edge.
    void place();
    // A short swell of the score, for a point just scored.
    void pop();
    // The score's scale now (1 at rest).
    float scoreScale() const;

    // Shows the marker on the top edge whenever `plane` is entirely above it.
    void follow(engine::GameObject* plane);
    bool isMarkerShown() const;

    void update() override;

    void onDisable() override;
    void onScreenResize() override;
    // In flight back and P pause, and paused they resume, as the pause button does.
    void onBackKey() override { onPauseButtonClick(); }
    void onPauseKey() override { onPauseButtonClick(); }
    void onDestroy() override;

    static void reflect(engine::Reflect<GameHUD>& r) {
        r.field("pauseButton", &GameHUD::pauseButton).field("scoreLabel", &GameHUD::scoreLabel);
        r.field("pauseButtonHandler", &GameHUD::pauseButtonHandler)
            .field("scoreHandler", &GameHUD::scoreHandler);
        r.field("pauseSprite", &GameHUD::pauseSprite).field("playSprite", &GameHUD::playSprite);
        r.field("topMarker", &GameHUD::topMarker);
    }

private:
    void placeMarker();
    float _popElapsed = kPopSeconds;  // at rest
    engine::Ref<engine::GameObject> _plane;
};

}  // namespace game
