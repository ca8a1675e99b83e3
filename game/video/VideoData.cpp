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

engine::Result<std::vector<VideoData>> VideoData::parseCatalogue(std::string_view json) {
    // Turning a value back into text recurses once per level: a 1 MB "[[[[..." would overflow
    // the stack, so a catalogue nesting deeper than any real one is refused.
    int deepest = 0;
    const auto doc = nlohmann::json::parse(
        json,
        [&deepest](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            deepest = std::max(deepest, depth);
            return true;
        },
        false);
    if (doc.is_discarded() || !doc.is_array() || deepest > kMaxDepth)
        return engine::fail(doc.is_discarded() ? "not JSON" : !doc.is_array() ? "not a JSON array" : "nested too deeply");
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
