/*
 * Passes purchase and restore requests to the store provider and turns its reports into events.
 * The provider answers through the report methods; when the answer includes the removal of ads,
 * the save record is dealt with first and the event is raised after. The product is read from the
 * settings at each call, so nothing about it is cached here.
 */
#include "game/shop/StoreManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/storage/Settings.hpp"
#include "game/ads/AdManager.hpp"
#include "game/data/GameSaveManager.hpp"

namespace game {

StoreProduct StoreManager::removeAdsProduct() {
    return {engine::Settings::string("storeRemoveAdsId"), engine::Settings::string("storeRemoveAdsTitle"),
            engine::Settings::string("storeRemoveAdsDescription"),
            engine::Settings::string("storeRemoveAdsPrice")};
}

// With no provider the failure event is raised before this returns, so listeners must be ready
// before the call.
void StoreManager::purchaseRemoveAds() {
    if (!s().provider) {
        engine::Log::warning("Store: no store service; the purchase fails");
        purchaseFailed("no store service");
        return;
    }
    s().provider->purchase(removeAdsProduct().id);
}

void StoreManager::restoreTransactions() {
    if (!s().provider) {
        engine::Log::warning("Store: no store service; the restore fails");
        restoreTransactionsFailed();
        return;
    }
    s().provider->restoreTransactions();
}

void StoreManager::grantRemoveAds() {
    GameSave* save = GameSaveManager::gameSave();
    if (!save) {
        engine::Log::error("Store: no save record to mark the removal of ads in");
        return;
    }
    // The flag is set before saveData so that the write includes it.
    save->hasRemovedAds = true;
    GameSaveManager::saveData();
    AdManager::clearBanner();
}

// An id other than the configured one grants nothing and is reported to listeners as a failed
// purchase.
void StoreManager::purchaseSucceeded(const std::string& productId) {
    if (productId != removeAdsProduct().id) {
        engine::Log::warning("Store: a purchase of an unknown product was reported");
        purchaseFailed("unknown product");
        return;
    }
    grantRemoveAds();
    onPurchaseSucceeded().raise();
}

void StoreManager::purchaseFailed(const std::string& error) {
    onPurchaseFailed().raise(error);
}

void StoreManager::purchaseCancelled(const std::string& error) {
    onPurchaseCancelled().raise(error);
}

// If the id is listed and hasRemovedAds is already true, nothing is written; if it is false,
// grantRemoveAds runs. Listeners get the full list either way.
void StoreManager::restoreTransactionsFinished(const std::vector<std::string>& productIds) {
    const std::string id = removeAdsProduct().id;
    const GameSave* save = GameSaveManager::gameSave();
    // Only a change is written: a restore that finds what the record already says costs no disk.
    if (std::find(productIds.begin(), productIds.end(), id) != productIds.end() &&
        !(save && save->hasRemovedAds))
        grantRemoveAds();
    onRestoreTransactionsFinished().raise(productIds);
}

void StoreManager::restoreTransactionsFailed() {
    onRestoreTransactionsFailed().raise();
}

// The previous provider is destroyed here, so a pointer taken earlier from provider() must not be
// used afterwards.
void StoreManager::setProvider(std::unique_ptr<StoreProvider> provider) {
    s().provider = std::move(provider);
}

StoreProvider* StoreManager::provider() {
    return s().provider.get();
}


}  // namespace game
