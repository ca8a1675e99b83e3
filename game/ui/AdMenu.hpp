/*
 * Holds the references of the in-house ad screen, two buttons and a text, and lists them by name
 * in reflect.
 */
#pragma once
#include <string_view>
#include "engine/ui/Text.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// The in-house ad screen: complete as its template builds it.
class AdMenu : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/AdMenu";
    engine::Ref<GUIButton> closeButton;
    engine::Ref<GUIButton> goToShopButton;
    engine::Ref<engine::Text> adText;

    // Attaches no click handlers; closeButton and goToShopButton have none from this class.
    void init() {}

    static void reflect(engine::Reflect<AdMenu>& r) {
        r.field("closeButton", &AdMenu::closeButton).field("goToShopButton", &AdMenu::goToShopButton);
        r.field("adText", &AdMenu::adText);
    }
};

}  // namespace game
