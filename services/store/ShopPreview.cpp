/*
 * Opens the shop on its own. Awake fills in the store provider and the save data only where
 * start-up left them out, then start builds the menu and routes both its back event and its back
 * button to one handler, which destroys the menu's object.
 */
#include "services/store/ShopPreview.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/shop/StoreManager.hpp"
#include "game/ui/UIManager.hpp"
#include "services/store/LocalStore.hpp"

namespace services {

void ShopPreview::awake() {
    if (!game::StoreManager::provider()) LocalStore::install();
    if (!game::GameSaveManager::isInit()) game::GameSaveManager::loadData();
}

void ShopPreview::start() {
    game::ShopMenu* shop = game::UIManager::instantiateShopMenu();
    if (!shop) return;
    // Kept because the handler takes no arguments and has to find the menu it closes.
    shopMenu = shop;
    shop->init();
    shop->onBackButtonPressed.subscribe<&ShopPreview::onShopMenuBackButtonClick>(this);
    if (game::GUIButton* back = shop->backButton.get())
        back->onClick.subscribe<&ShopPreview::onShopMenuBackButtonClick>(this);
}

void ShopPreview::onShopMenuBackButtonClick() {
    game::ShopMenu* shop = shopMenu.get();
    if (!shop) return;
    engine::Log::info("ShopPreview: back to the title screen");
    if (game::GUIButton* back = shop->backButton.get())
        back->onClick.unsubscribe<&ShopPreview::onShopMenuBackButtonClick>(this);
    shop->gameObject()->scene().destroy(shop->gameObject());
}

}  // namespace services
