#pragma once
#include <string_view>
#include <string>

#include "engine/ui/Text.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// A question box with Yes and No; its owner decides what each does.
class YesNoMessageOverlay : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/YesNoMessageOverlay";
    engine::Ref<engine::Text> message;
    engine::Ref<GUIButton> yesButton;
    engine::Ref<GUIButton> noButton;

    void init(const std::string& text);

protected:
    // Back answers No (after telling any listener); Enter presses nothing, so a stray Enter
    // never says Yes to quitting.
    void onBackKey() override {
        UIMenu::onBackKey();
        press(noButton.get());
    }

public:

    static void reflect(engine::Reflect<YesNoMessageOverlay>& r) {
        r.field("message", &YesNoMessageOverlay::message).field("yesButton", &YesNoMessageOverlay::yesButton);
        r.field("noButton", &YesNoMessageOverlay::noButton);
    }
};

}  // namespace game
