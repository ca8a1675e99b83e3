/*
 * Drives the remove-ads shop screen: a buy or restore tap becomes a store request, and the store's
 * answer comes back as an event. While a request runs, the buttons are disabled under a loading
 * overlay; each result handler first takes that overlay down, then shows a message box or a note
 * if there is something to tell. okMessageOverlay refers to the one open box and also guards
 * against opening a second. Store listeners are attached in awake and removed in onDestroy, so
 * they stay attached while the screen is merely disabled.
 */
#include "game/shop/ShopMenu.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "game/ads/AdManager.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/shop/StoreManager.hpp"
#include "game/ui/ScreenDimension.hpp"
#include "game/ui/NoteToast.hpp"
#include "game/ui/UIManager.hpp"
#include "game/util/Util.hpp"
#include "game/ui/MessageBox.hpp"

namespace game {

// Each label is optional: a reference that is not set is skipped and the rest are still filled in.
void ShopMenu::awake() {
    UIMenu::awake();
    const StoreProduct product = StoreManager::removeAdsProduct();
    if (engine::Text* t = productTitle.get()) t->setText(product.title);
    if (engine::Text* t = productDescription.get()) t->setText(product.description);
    if (engine::Text* t = productPrice.get()) t->setText(product.price);
    addListeners();
}

void ShopMenu::init() {
    if (GUIButton* b = buyButton.get()) b->onClick.subscribe<&ShopMenu::onBuyButtonClick>(this);
    if (GUIButton* b = restoreButton.get()) b->onClick.subscribe<&ShopMenu::onRestoreButtonClick>(this);
    if (engine::GameObject* c = copyright.get()) {
        const engine::Vec3 p = c->position();
        c->setPosition({p.x, ScreenDimension::screenBottom(), p.z});
    }
    FlurryController::logEvent(FlurryController::SHOP_CLICK);
}

void ShopMenu::setEnabled(bool enabled) {
    isEnabled = enabled;
    if (GUIButton* b = buyButton.get()) b->setEnabled(enabled);
    if (GUIButton* b = restoreButton.get()) b->setEnabled(enabled);
    if (GUIButton* b = backButton.get()) b->setEnabled(enabled);
}

void ShopMenu::onBuyButtonClick() {
    startStoreRequest(StoreRequest::Purchase);
}

void ShopMenu::onRestoreButtonClick() {
    startStoreRequest(StoreRequest::Restore);
}

void ShopMenu::startStoreRequest(StoreRequest request) {
    // Without a connection the store is not called and no loading overlay appears, so no store
    // answer is needed to unlock the screen.
    if (!Util::HasInternet()) {
        showNoConnectionOverlay();
        return;
    }
    showLoadingOverlay();
    // The overlay is up first, so a store that answers at once still finds it to remove.
    if (request == StoreRequest::Purchase)
        StoreManager::purchaseRemoveAds();
    else
        StoreManager::restoreTransactions();
}

void ShopMenu::onPurchaseSucceeded() {
    // This has to come before setEnabled(false) below, because it switches the buttons back on.
    hideLoadingOverlay();
    engine::Log::info("SHOPMENU PURCHASE SUCCEEDED");
    // A second box would overwrite okMessageOverlay, and the first could then no longer be closed
    // through it.
    if (okMessageOverlay) return;
    // Held until OK, which leaves the shop: nothing else here is worth a tap now.
    setEnabled(false);
    showMessage<&ShopMenu::onPurchaseSuccessOkButtonClick>(kPurchaseSuccess);
}

// The store's reason text is not used; the player sees the fixed message. Of the unsuccessful
// results, only this one is reported to analytics, not a cancellation or a failed restore.
void ShopMenu::onPurchaseFailed(const std::string&) {
    hideLoadingOverlay();
    engine::Log::warning("SHOPMENU PURCHASED FAILED");
    FlurryController::logEvent(FlurryController::PURCHASE_FAIL);
    showFailureMessage(kPurchaseFailed);
}

void ShopMenu::onPurchaseCancelled(const std::string&) {
    hideLoadingOverlay();
    engine::Log::info("SHOPMENU PURCHASE CANCELLED");
    showFailureMessage(kPurchaseCancelled);
}

void ShopMenu::onRestoreTransactionsFailed() {
    hideLoadingOverlay();
    engine::Log::warning("SHOPMENU RESTORE TRANSACTIONS FAILED");
    showFailureMessage(kRestoreFailed);
}

// Expects hideLoadingOverlay to have run already. Unlike the success and no-connection messages,
// it does not disable the buttons behind the box.
void ShopMenu::showFailureMessage(const char* message) {
    if (okMessageOverlay) return;  // the box already open is the one the player reads
    showMessage<&ShopMenu::onOkButtonClick>(message);
}

void ShopMenu::onRestoreTransactionsFinished(const std::vector<std::string>& purchaseIdList) {
    // Logs just the count, such as "2" for two restored purchases. A list with entries shows
    // nothing further here; the loading overlay simply goes.
    engine::Log::info(std::to_string(purchaseIdList.size()));
    hideLoadingOverlay();
    engine::Log::info("SHOPMENU RESTORE TRANSACTIONS FINISHED");
    // An empty answer is news too: a short note, nothing to dismiss.
    if (purchaseIdList.empty())
        if (NoteToast* note = UIManager::open<NoteToast>()) note->show(kNothingToRestore);
}

// Closes the box and then leaves the shop by way of the back button. Unsubscribing, closing and
// enabling all use members of this screen, so they must stay ahead of the back click.
void ShopMenu::onPurchaseSuccessOkButtonClick() {
    if (OKMessageOverlay* box = okMessageOverlay.get(); box && box->okButton)
        box->okButton->onClick.unsubscribe<&ShopMenu::onPurchaseSuccessOkButtonClick>(this);
    destroyMessage();
    setEnabled(true);
    // The owner may destroy this screen from here on; nothing of it is touched after.
    if (GUIButton* back = backButton.get()) back->onButtonClick();
}

void ShopMenu::showLoadingOverlay() {
    setEnabled(false);
    loadingOverlay = UIManager::instantiateLoadingOverlay();
    if (LoadingOverlay* overlay = loadingOverlay.get()) overlay->init(true);
}

void ShopMenu::hideLoadingOverlay() {
    if (LoadingOverlay* overlay = loadingOverlay.get())
        overlay->gameObject()->scene().destroy(overlay->gameObject());
    // Outside the check on purpose: if no overlay could be created, the buttons that
    // showLoadingOverlay disabled still come back.
    setEnabled(true);
}

void ShopMenu::showNoConnectionOverlay() {
    // Must precede showMessage, which enables the buttons again when no box can be made; the other
    // way round, the screen would stay locked with nothing to dismiss.
    setEnabled(false);
    showMessage<&ShopMenu::onNoConnectionOverlayOkButtonClick>(kNoConnection);
}

void ShopMenu::onNoConnectionOverlayOkButtonClick() {
    // The member unsubscribed here has to be the same one that was given to showMessage when the
    // box was opened.
    if (OKMessageOverlay* box = okMessageOverlay.get(); box && box->okButton)
        box->okButton->onClick.unsubscribe<&ShopMenu::onNoConnectionOverlayOkButtonClick>(this);
    setEnabled(true);
    destroyMessage();
}

// Dismisses the boxes opened by showFailureMessage and keeps the player in the shop, unlike the OK
// after a successful purchase.
void ShopMenu::onOkButtonClick() {
    if (OKMessageOverlay* box = okMessageOverlay.get(); box && box->okButton)
        box->okButton->onClick.unsubscribe<&ShopMenu::onOkButtonClick>(this);
    destroyMessage();
    setEnabled(true);
}

// Handler is a template argument because showOk takes the member to call at compile time. Each
// handler used here unsubscribes itself before closing the box.
template <auto Handler>
void ShopMenu::showMessage(const char* message) {
    okMessageOverlay = MessageBox::showOk<Handler>(message, this);
    // The template's own line says why there is none; the shop must not stay locked behind nothing.
    if (!okMessageOverlay) setEnabled(true);
}

void ShopMenu::destroyMessage() {
    MessageBox::close(okMessageOverlay);
}

void ShopMenu::addListeners() {
    StoreManager::onPurchaseSucceeded().subscribe<&ShopMenu::onPurchaseSucceeded>(this);
    StoreManager::onPurchaseFailed().subscribe<&ShopMenu::onPurchaseFailed>(this);
    StoreManager::onPurchaseCancelled().subscribe<&ShopMenu::onPurchaseCancelled>(this);
    StoreManager::onRestoreTransactionsFinished().subscribe<&ShopMenu::onRestoreTransactionsFinished>(this);
    StoreManager::onRestoreTransactionsFailed().subscribe<&ShopMenu::onRestoreTransactionsFailed>(this);
}

// Mirrors addListeners entry by entry; a listener added there needs its counterpart here.
void ShopMenu::removeListeners() {
    StoreManager::onPurchaseSucceeded().unsubscribe<&ShopMenu::onPurchaseSucceeded>(this);
    StoreManager::onPurchaseFailed().unsubscribe<&ShopMenu::onPurchaseFailed>(this);
    StoreManager::onPurchaseCancelled().unsubscribe<&ShopMenu::onPurchaseCancelled>(this);
    StoreManager::onRestoreTransactionsFinished().unsubscribe<&ShopMenu::onRestoreTransactionsFinished>(this);
    StoreManager::onRestoreTransactionsFailed().unsubscribe<&ShopMenu::onRestoreTransactionsFailed>(this);
}

void ShopMenu::onDisable() {
    UIMenu::onDisable();
    AdManager::clearBanner();
}

// Listeners go first, so a store answer is no longer delivered to a screen being taken apart. The
// loading overlay is destroyed directly, because hideLoadingOverlay would also switch the buttons
// back on.
void ShopMenu::onDestroy() {
    removeListeners();
    // The overlays are the shop's own: they go with it, whoever destroys it.
    if (LoadingOverlay* overlay = loadingOverlay.get())
        overlay->gameObject()->scene().destroy(overlay->gameObject());
    destroyMessage();
    AdManager::clearBanner();
}

// A UIManager member defined beside the screen it opens. The note in onRestoreTransactionsFinished
// comes from the same open call and is checked for null before use.
ShopMenu* UIManager::instantiateShopMenu() {
    return UIManager::open<ShopMenu>();
}

}  // namespace game
