#pragma once
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// The pause screen: the world dimmed behind "PAUSED", resume and home. Resuming counts 3-2-1
// before onResume goes out, so the player has the plane back in hand when it moves again.
class PauseMenu : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/PauseMenu";
    static constexpr const char* kTitle = "PAUSED";
    static constexpr float kCountStepSeconds = 0.7f;

    // The count has finished: the game may run again.
    engine::Event<> onResume;
    // The player left the run for the title screen.
    engine::Event<> onHome;

    engine::Ref<GUIButton> resumeButton;
    engine::Ref<GUIButton> homeButton;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::TextLabel> countdownLabel;

    void init();
    // Starts the count; a call while it runs does nothing.
    void resume();
    void home();
    bool isCountingDown() const { return _counting; }

    void update() override;

    static void reflect(engine::Reflect<PauseMenu>& r) {
        r.field("resumeButton", &PauseMenu::resumeButton).field("homeButton", &PauseMenu::homeButton);
        r.field("panel", &PauseMenu::panel).field("countdownLabel", &PauseMenu::countdownLabel);
    }

protected:
    // Enter resumes, as the back key does.
    GUIButton* mainButton() override { return _counting ? nullptr : resumeButton.get(); }
    // P, which paused, resumes too.
    void onPauseKey() override { resume(); }

private:
    engine::Routine countdown();
    bool _counting = false;
    float _stepElapsed = 0;
};

}  // namespace game
