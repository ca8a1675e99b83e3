#include "game/video/VideoData.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/net/AddressPolicy.hpp"

namespace game {

std::string VideoData::removeQuotes(std::string_view value) {
    std::string out(value);
    std::erase(out, '"');
    return out;
}

std::string VideoData::catalogueUrl() {
    return engine::AddressPolicy::bucketUrl() + std::string(kCatalogueName);
}

std::optional<std::vector<VideoData>> VideoData::parseCatalogue(std::string_view json, std::string* error) {
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        if (error) *error = doc.is_discarded() ? "not JSON" : "not a JSON array";
        return std::nullopt;
    }
    std::vector<VideoData> list;
    list.reserve(doc.size());
    for (const auto& entry : doc) {
        if (!entry.is_object()) continue;
        auto read = [&](const char* key) -> std::string {
            const auto it = entry.find(key);
            if (it == entry.end() || it->is_null()) return {};
            return it->is_string() ? it->get<std::string>() : it->dump();
        };
        list.push_back(
            {read("id"), read("title"), read("videoURLMP4"), read("videoURLMov"), read("thumbnailURL")});
    }
    return list;
}

}  // namespace game
