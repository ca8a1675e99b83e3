// The moves between the title screen, the shop and the video channel.
#include "engine/scene/GameObject.hpp"
#include "game/controller/Game.hpp"
#include "game/shop/ShopMenu.hpp"
#include "game/ui/UIManager.hpp"
#include "game/video/TobbinTVMenu.hpp"

namespace game {

void Game::wireTitleNavigation() {
    TitleMenu* title = titleMenu.get();
    // A missing title screen wires nothing and raises no error, so titleMenu has to be set before
    // this call. Each button is tested separately, so a missing one leaves the other working.
    if (auto* b = title ? title->shopButton.get() : nullptr)
        b->onClick.subscribe<&Game::onShopButtonClick>(this);
    if (auto* b = title ? title->tobbinTVButton.get() : nullptr)
        b->onClick.subscribe<&Game::onTobbinTVButtonClick>(this);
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
    // The shop is initialised before backButton is read. The screen's own back event and that
    // button both lead to the same handler.
    shop->init();
    shop->onBackButtonPressed.subscribe<&Game::onShopMenuBackButtonClick>(this);
    if (auto* back = shop->backButton.get()) back->onClick.subscribe<&Game::onShopMenuBackButtonClick>(this);
}

void Game::onShopMenuBackButtonClick() {
    if (auto* t = titleMenu.get()) t->gameObject()->setActive(true);
    ShopMenu* shop = shopMenu.get();
    // A second back call finds no shop and stops here, after the title screen has been made active
    // again.
    if (!shop) return;
    if (auto* back = shop->backButton.get())
        back->onClick.unsubscribe<&Game::onShopMenuBackButtonClick>(this);
    destroyObject(shop);
    shopMenu.reset();
}

void Game::onTobbinTVButtonClick() {
    if (videoMenu) return;  // one video channel at a time
    toggleBushHack(true);
    if (auto* t = titleMenu.get()) t->gameObject()->setActive(false);
    videoMenu = UIManager::instantiateTobbinTVMenu();
    TobbinTVMenu* channel = videoMenu.get();
    if (!channel) {
        if (auto* t = titleMenu.get()) t->gameObject()->setActive(true);
        return;
    }
    // Both handlers are attached before init, so an event raised while init runs already reaches
    // them.
    channel->onGoToShopMenu.subscribe<&Game::onTobbinTVGoToShopMenu>(this);
    channel->onBackButtonClick.subscribe<&Game::onTobbinTVMenuBackButtonClick>(this);
    channel->init();
}

void Game::onTobbinTVMenuBackButtonClick() {
    if (auto* t = titleMenu.get()) t->gameObject()->setActive(true);
    TobbinTVMenu* channel = videoMenu.get();
    if (!channel) return;
    channel->onGoToShopMenu.unsubscribe<&Game::onTobbinTVGoToShopMenu>(this);
    channel->onBackButtonClick.unsubscribe<&Game::onTobbinTVMenuBackButtonClick>(this);
    destroyObject(channel);
    // Clearing the reference lets the guard in onTobbinTVButtonClick pass the next time the
    // channel is opened.
    videoMenu.reset();
}

// Swaps the channel for the shop without showing the title screen in between. The title comes back
// later through onShopMenuBackButtonClick, or at once if the shop cannot be built.
void Game::onTobbinTVGoToShopMenu() {
    TobbinTVMenu* channel = videoMenu.get();
    // The channel's events are detached first, so nothing it raises while the shop opens can start
    // a second move.
    if (channel) {
        channel->onGoToShopMenu.unsubscribe<&Game::onTobbinTVGoToShopMenu>(this);
        channel->onBackButtonClick.unsubscribe<&Game::onTobbinTVMenuBackButtonClick>(this);
    }
    onShopButtonClick();
    // The channel goes away even when onShopButtonClick returned early, so it never outlives this
    // move.
    destroyObject(channel);
    videoMenu.reset();
}

}  // namespace game
