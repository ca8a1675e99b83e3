#pragma once
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "game/shop/ShopMenu.hpp"

namespace services {

// A developer scene's way to the shop without the game controller: when built it installs the
// local store and loads the save record if the game's start-up has not (a --scene run skips
// it); on its first start it opens the shop and, as the controller does, closes it on the back
// button or the back key, with the log line "ShopPreview: back to the title screen".
class ShopPreview : public engine::Component {
public:
    engine::Ref<game::ShopMenu> shopMenu;

    void awake() override;
    void start() override;

private:
    void onShopMenuBackButtonClick();
};

}  // namespace services
