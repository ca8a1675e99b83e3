#pragma once
#include <string_view>
#include <string>

#include "engine/ui/Text.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// A message box with one OK button; its owner decides what OK does.
class OKMessageOverlay : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/OKMessageOverlay";
    engine::Ref<engine::Text> message;
    engine::Ref<GUIButton> okButton;

    void init(const std::string& text);

protected:
    // Enter answers OK. Back goes to the screen under the box, which decides: one that
    // disabled itself for the box ignores it, one that stays enabled (a failure) leaves.
    GUIButton* mainButton() override { return okButton.get(); }
    bool takesKey(MenuKey key) const override { return key != MenuKey::Back; }

public:

    static void reflect(engine::Reflect<OKMessageOverlay>& r) {
        r.field("message", &OKMessageOverlay::message).field("okButton", &OKMessageOverlay::okButton);
    }
};

}  // namespace game
