/*
 * Declares the loading screen, whose two references are exposed by name through reflect(); they
 * must be filled before init() runs, since init() skips empty ones.
 */
#pragma once
#include <string_view>
#include "engine/ui/Text.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// "LOADING", with or without the full-screen backdrop.
class LoadingOverlay : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/LoadingOverlay";
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::Text> loadingLabel;

    void init(bool showBackground);
    // Answers false whatever the key, so the overlay claims none.
    bool takesKey(MenuKey) const override { return false; }

    static void reflect(engine::Reflect<LoadingOverlay>& r) {
        r.field("background", &LoadingOverlay::background)
            .field("loadingLabel", &LoadingOverlay::loadingLabel);
    }
};

}  // namespace game
