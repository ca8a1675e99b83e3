#include "game/video/VideoData.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/net/AddressPolicy.hpp"
#include "engine/core/JsonReader.hpp"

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
    const bool tooDeep = engine::JsonReader::depth(json) > kMaxDepth;
    const auto parsed = tooDeep ? std::nullopt : engine::JsonReader::parse(json);
    if (!parsed || !parsed->is_array()) {
        if (error) *error = tooDeep ? "nested too deeply" : !parsed ? "not JSON" : "not a JSON array";
        return std::nullopt;
    }
    const auto& doc = *parsed;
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

VideoCatalogue VideoCatalogue::read(std::string_view json) {
    VideoCatalogue c;
    auto all = VideoData::parseCatalogue(json, &c.error);
    if (!all) return c;
    c.list.emplace();
    c.list->reserve(std::min(all->size(), kMaxVideos));
    for (auto& v : *all) {
        if (VideoData::removeQuotes(v.videoURLMP4).empty()) {
            ++c.withoutClip;
        } else if (c.list->size() >= kMaxVideos) {
            ++c.beyondCap;
        } else {
            c.list->push_back(std::move(v));
        }
    }
    return c;
}

}  // namespace game
