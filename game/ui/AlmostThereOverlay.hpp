#pragma once
#include <string_view>
#include "game/ui/UIMenu.hpp"

namespace game {

// The launch overlay shown while the program starts.
class AlmostThereOverlay : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/AlmostThereOverlay";
    engine::Ref<engine::GameObject> copyright;

    // Pins the legal-notice line to the bottom edge of the visible area.
    void init();

    static void reflect(engine::Reflect<AlmostThereOverlay>& r) {
        r.field("copyright", &AlmostThereOverlay::copyright);
    }
};

}  // namespace game
