#pragma once
#include <string>

#include "engine/ui/Text.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// A message box with one OK button; its owner decides what OK does.
class OKMessageOverlay : public UIMenu {
public:
    engine::Ref<engine::Text> message;
    engine::Ref<GUIButton> okButton;

    void init(const std::string& text);

protected:
    // Back and Enter both answer OK, the box's one answer.
    void onBackKey() override { press(okButton.get()); }
    GUIButton* mainButton() override { return okButton.get(); }

public:

    static void reflect(engine::Reflect<OKMessageOverlay>& r) {
        r.field("message", &OKMessageOverlay::message).field("okButton", &OKMessageOverlay::okButton);
    }
};

}  // namespace game
