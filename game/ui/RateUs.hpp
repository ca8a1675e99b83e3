#pragma once
#include <string_view>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Reflect.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// The three-panel rate-us dialog: enjoying the game? Yes leads to rating it in the store, No
// to sending feedback by mail. Shown at its own size, not the device scale; the back key
// closes it as "not now".
class RateUs : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/RateUs";
    static constexpr const char* kFeedbackSubject = "Flying Wumpet Feedback";
    // From the settings ("feedbackEmail", "rateUsUrl").
    static std::string FEEDBACK_EMAIL();
    static std::string RATE_US_URL();

    engine::Ref<engine::GameObject> panel1;
    engine::Ref<engine::GameObject> panel2;
    engine::Ref<engine::GameObject> panel3;
    engine::Ref<GUIButton> panel1_yes;
    engine::Ref<GUIButton> panel1_no;
    engine::Ref<GUIButton> panel2_rate;
    engine::Ref<GUIButton> panel2_close;
    engine::Ref<GUIButton> panel3_close;
    engine::Ref<GUIButton> panel3_feedback;
    engine::Event<> onViewClosed;

    void hidePanels();
    void showPanel1();
    void showPanel2();
    void showPanel3();
    void closeRateUs();
    // Back closes the dialog as "not now" would, on any of its panels.
    void onBackKey() override { closeRateUs(); }
    float layoutScale() const override { return 1.0f; }
    void doRate();
    void doFeedback() { sendEmail(); }
    void sendEmail();
    // "mailto:ADDRESS?subject=Flying%20Wumpet%20Feedback&body=".
    static std::string feedbackLink();

    void start() override { showPanel1(); }

    static void reflect(engine::Reflect<RateUs>& r) {
        r.field("panel1", &RateUs::panel1).field("panel2", &RateUs::panel2).field("panel3", &RateUs::panel3);
        r.field("panel1_yes", &RateUs::panel1_yes).field("panel1_no", &RateUs::panel1_no);
        r.field("panel2_rate", &RateUs::panel2_rate).field("panel2_close", &RateUs::panel2_close);
        r.field("panel3_close", &RateUs::panel3_close).field("panel3_feedback", &RateUs::panel3_feedback);
    }

private:
    bool _closed = false;
};

}  // namespace game
