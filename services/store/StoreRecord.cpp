/*
 * Converts the purchase list to and from its JSON form and keeps one entry per product. Both add
 * and parse check ownership first, so a repeated product id is dropped and the earlier entry
 * stays. Parsing is all or nothing: one malformed entry rejects the whole text.
 */
#include "services/store/StoreRecord.hpp"

#include <algorithm>

#include "engine/core/JsonReader.hpp"

namespace services {

bool StoreRecord::owns(std::string_view productId) const {
    return std::any_of(purchases.begin(), purchases.end(),
                       [&](const StorePurchase& p) { return p.productId == productId; });
}

bool StoreRecord::add(StorePurchase purchase) {
    if (owns(purchase.productId)) return false;
    purchases.push_back(std::move(purchase));
    return true;
}

std::vector<std::string> StoreRecord::productIds() const {
    std::vector<std::string> ids;
    ids.reserve(purchases.size());
    for (const auto& p : purchases)
        ids.push_back(p.productId);
    return ids;
}

nlohmann::json StoreRecord::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : purchases)
        list.push_back({{"productId", p.productId}, {"purchasedAt", p.purchasedAt}});
    return {{"version", kVersion}, {"purchases", std::move(list)}};
}

engine::Result<StoreRecord> StoreRecord::parse(const std::string& text) {
    const auto parsed = engine::JsonReader::parse(text);
    if (!parsed || !parsed->is_object()) {
        return engine::fail("not a JSON object");
    }
    const auto& j = *parsed;
    // The contains test must come first, since indexing a const JSON object with a missing key is
    // undefined. Only kVersion itself passes, so a file of version 2 is refused like one without a
    // version.
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != kVersion) {
        return engine::fail("no known version");
    }
    if (!j.contains("purchases") || !j["purchases"].is_array()) {
        return engine::fail("no purchase list");
    }
    StoreRecord record;
    for (const auto& p : j["purchases"]) {
        if (!p.is_object() || !p.contains("productId") || !p["productId"].is_string() ||
            p["productId"].get<std::string>().empty() || !p.contains("purchasedAt") ||
            !p["purchasedAt"].is_string()) {
            return engine::fail("a purchase without a product id and time");
        }
        // The result of add is ignored: for the ids a, b, a the second a is skipped and parsing
        // goes on.
        record.add({p["productId"].get<std::string>(), p["purchasedAt"].get<std::string>()});
    }
    return record;
}

}  // namespace services
