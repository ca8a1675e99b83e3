#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Result.hpp"

#include <nlohmann/json.hpp>

namespace services {

struct StorePurchase {
    std::string productId;
    std::string purchasedAt;  // UTC ("2025-05-01T12:00:00Z")
};

// What the local store keeps in its file: the player's purchases, oldest first, one per product.
struct StoreRecord {
    static constexpr int kVersion = 1;

    std::vector<StorePurchase> purchases;

    bool owns(std::string_view productId) const;
    // Adds the purchase unless the product is owned already; returns whether it was added.
    bool add(StorePurchase purchase);
    std::vector<std::string> productIds() const;

    nlohmann::json toJson() const;
    // The record of a file's text, or nullopt with the reason.
    static engine::Result<StoreRecord> parse(const std::string& text);
};

}  // namespace services
