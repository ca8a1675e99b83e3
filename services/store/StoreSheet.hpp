#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Text.hpp"
#include "game/shop/StoreManager.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/UIMenu.hpp"

namespace services {

// The local store's own confirmation sheet, drawn over the game as a platform's payment sheet
// would be. Exactly one of onConfirm and onCancel is raised (confirm, cancel or the back key),
// and then the sheet destroys itself.
class StoreSheet : public game::UIMenu {
public:
    static constexpr const char* resourcePath = "Prefabs/Services/StoreSheet";

    engine::Ref<game::GUIButton> confirmButton;
    engine::Ref<game::GUIButton> cancelButton;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> productTitle;
    engine::Ref<engine::Text> productDescription;
    engine::Ref<engine::Text> productPrice;
    float slideSeconds = 0;  // the panel rises from below the screen over this time

    engine::Event<> onConfirm;
    engine::Event<> onCancel;

    void init(const game::StoreProduct& product);
    void confirm();
    void cancel();

    void awake() override;

    static void reflect(engine::Reflect<StoreSheet>& r) {
        r.field("confirmButton", &StoreSheet::confirmButton).field("cancelButton", &StoreSheet::cancelButton);
        r.field("panel", &StoreSheet::panel).field("productTitle", &StoreSheet::productTitle);
        r.field("productDescription", &StoreSheet::productDescription);
        r.field("productPrice", &StoreSheet::productPrice).field("slideSeconds", &StoreSheet::slideSeconds);
    }

private:
    void close(engine::Event<>& answer);
    bool _answered = false;
};

}  // namespace services
