// The moves between the title screen, the shop and the video channel.
#include "engine/scene/GameObject.hpp"
#include "game/controller/Game.hpp"
#include "game/shop/ShopMenu.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

void Game::wireTitleNavigation() {
    TitleMenu* title = titleMenu.get();
    if (auto* b = title ? title->shopButton.get() : nullptr)
        b->onClick.subscribe<&Game::onShopButtonClick>(this);
}

void Game::wireGameOverShop() {
    PostGameMenu* menu = postGameMenu.get();
    if (auto* b = menu ? menu->shopButton.get() : nullptr)
        b->onClick.subscribe<&Game::onShopButtonClick>(this);
}

void Game::onShopButtonClick() {
    if (shopMenu) return;  // one shop at a time
    if (auto* t = titleMenu.get()) t->gameObject()->setActive(false);
    endGame();
    toggleBushHack(true);
    shopMenu = UIManager::instantiateShopMenu();
    ShopMenu* shop = shopMenu.get();
    if (!shop) {  // a shop that cannot be built leaves the player on the title screen
        if (auto* t = titleMenu.get()) t->gameObject()->setActive(true);
        return;
    }
    shop->init();
    shop->onBackButtonPressed.subscribe<&Game::onShopMenuBackButtonClick>(this);
    if (auto* back = shop->backButton.get()) back->onClick.subscribe<&Game::onShopMenuBackButtonClick>(this);
}

void Game::onShopMenuBackButtonClick() {
    if (auto* t = titleMenu.get()) t->gameObject()->setActive(true);
    ShopMenu* shop = shopMenu.get();
    if (!shop) return;
    if (auto* back = shop->backButton.get())
        back->onClick.unsubscribe<&Game::onShopMenuBackButtonClick>(this);
    destroyObject(shop);
    shopMenu.reset();
}

}  // namespace game
