#pragma once
#include "engine/core/Context.hpp"
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"

namespace game {

// The one thing the shop sells, as the settings describe it.
struct StoreProduct {
    std::string id;
    std::string title;
    std::string description;
    std::string price;
};

// What an app store adapter does behind the facade. Each request gets exactly one answer,
// through the facade's report operations, on the main thread and never inside the request.
class StoreProvider {
public:
    virtual ~StoreProvider() = default;
    virtual void purchase(const std::string& productId) = 0;
    // Answers with the ids of every product bought earlier by this player.
    virtual void restoreTransactions() = 0;
};

// The static facade the game talks to for in-app purchases. A purchase or a restore that finds
// the removal of ads sets the save record's hasRemovedAds and saves it at once, before the
// matching event is raised. Error texts of the store are for its events' listeners only.
class StoreManager {
public:

    // The removal of ads: id, title, description and price from the settings
    // (storeRemoveAdsId, storeRemoveAdsTitle, storeRemoveAdsDescription, storeRemoveAdsPrice).
    static StoreProduct removeAdsProduct();

    // Without an adapter the request fails at once, with one log line.
    static void purchaseRemoveAds();
    static void restoreTransactions();

    // The adapter's answers.
    static void purchaseSucceeded(const std::string& productId);
    static void purchaseFailed(const std::string& error);
    static void purchaseCancelled(const std::string& error);
    static void restoreTransactionsFinished(const std::vector<std::string>& productIds);
    static void restoreTransactionsFailed();

    // The adapter behind the facade (the local store in the game).
    static void setProvider(std::unique_ptr<StoreProvider> provider);
    static StoreProvider* provider();

private:
    static void grantRemoveAds();
public:
    static engine::Event<>& onPurchaseSucceeded() { return s().onPurchaseSucceeded; }
    static engine::Event<const std::string&>& onPurchaseFailed() { return s().onPurchaseFailed; }
    static engine::Event<const std::string&>& onPurchaseCancelled() { return s().onPurchaseCancelled; }
    static engine::Event<const std::vector<std::string>&>& onRestoreTransactionsFinished() { return s().onRestoreTransactionsFinished; }
    static engine::Event<>& onRestoreTransactionsFailed() { return s().onRestoreTransactionsFailed; }
private:
    struct State {
        engine::Event<> onPurchaseSucceeded;
        engine::Event<const std::string&> onPurchaseFailed;
        engine::Event<const std::string&> onPurchaseCancelled;
        engine::Event<const std::vector<std::string>&> onRestoreTransactionsFinished;
        engine::Event<> onRestoreTransactionsFailed;
        std::unique_ptr<StoreProvider> provider;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
