#pragma once
#include <string_view>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/LoadingOverlay.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/UIMenu.hpp"

namespace game {

// The shop screen: one item, the removal of ads, with buy, restore and back. Buy and restore
// check the connection, start the store's work under the loading overlay, and turn the store's
// answers (StoreManager's events, heard while the screen exists) into one message box at a
// time. The owner wires backButton and onBackButtonPressed; hiding or destroying the screen
// clears any banner.
class ShopMenu : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/ShopMenu";
    static constexpr const char* kNoConnection = "NO INTERNET CONNECTION";
    static constexpr const char* kPurchaseFailed =
        "PURCHASE FAILED. IF YOU HAVE ALREADY PURCHASED THIS ITEM, TAP ON RESTORE PURCHASES.";
    static constexpr const char* kPurchaseCancelled = "PURCHASE CANCELLED";
    static constexpr const char* kRestoreFailed = "RESTORE PURCHASES FAILED";
    static constexpr const char* kNothingToRestore = "NO PURCHASES TO RESTORE";
    static constexpr const char* kPurchaseSuccess = "THANK YOU! ADS ARE REMOVED.";

    engine::Ref<GUIButton> buyButton;
    engine::Ref<GUIButton> restoreButton;
    engine::Ref<GUIButton> backButton;
    engine::Ref<engine::GameObject> copyright;
    engine::Ref<LoadingOverlay> loadingOverlay;
    engine::Ref<OKMessageOverlay> okMessageOverlay;
    // The card's texts, filled from the store's product when the screen is built.
    engine::Ref<engine::Text> productTitle;
    engine::Ref<engine::Text> productDescription;
    engine::Ref<engine::Text> productPrice;

    // Wires buy and restore, pins copyright to the bottom edge, reports "Shop Opened".
    void init();
    // Stores the flag (the back key is ignored while false), then sets buy, restore and back.
    void setEnabled(bool isEnabled) override;

    void onBuyButtonClick();
    void onRestoreButtonClick();

    void onPurchaseSucceeded();
    void onPurchaseFailed(const std::string& error);
    void onPurchaseCancelled(const std::string& error);
    void onRestoreTransactionsFinished(const std::vector<std::string>& purchaseIdList);
    void onRestoreTransactionsFailed();
    // OK of the purchase-success box: closes it and leaves the shop as the back button does.
    void onPurchaseSuccessOkButtonClick();

    void showLoadingOverlay();
    void hideLoadingOverlay();
    void showNoConnectionOverlay();
    void onNoConnectionOverlayOkButtonClick();
    // OK of the three failure boxes.
    void onOkButtonClick();

    // Subscribes and unsubscribes the store results; the screen does so for its whole life.
    void addListeners();
    void removeListeners();

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(engine::Reflect<ShopMenu>& r) {
        r.field("buyButton", &ShopMenu::buyButton).field("restoreButton", &ShopMenu::restoreButton);
        r.field("backButton", &ShopMenu::backButton).field("copyright", &ShopMenu::copyright);
        r.field("productTitle", &ShopMenu::productTitle);
        r.field("productDescription", &ShopMenu::productDescription);
        r.field("productPrice", &ShopMenu::productPrice);
    }

private:
    enum class StoreRequest { Purchase, Restore };
    void startStoreRequest(StoreRequest request);
    void showFailureMessage(const char* message);
    // A new OK box in okMessageOverlay with the given OK handler.
    template <auto Handler>
    void showMessage(const char* message);
    void destroyMessage();
};

}  // namespace game
