#pragma once
#include <string_view>
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/flight/Player.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// The prompt over the scene while the plane flies in. A tap is remembered; once the plane is
// ready the overlay raises onClick every frame until its owner takes it away. The back key
// does nothing here.
class ReadyOverlay : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/ReadyOverlay";
    static constexpr const char* kReadyPrompt = "Tap when ready!";
    static constexpr const char* kContinuePrompt = "Tap to keep flying!";

    engine::Event<> onClick;
    engine::Ref<engine::TextLabel> readyLabel;
    engine::Ref<Player> player;
    bool hasClicked = false;

    void init(Player* p);
    void cont(Player* p);
    void update() override;

    static void reflect(engine::Reflect<ReadyOverlay>& r) {
        r.field("readyLabel", &ReadyOverlay::readyLabel);
    }
};

}  // namespace game
