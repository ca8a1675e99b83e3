/*
 * Turns the catalogue's JSON text into records, then into the list the channel shows.
 * parseCatalogue() does the tolerant reading, and VideoCatalogue::read() filters and caps its
 * result, counting what it leaves out.
 */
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

engine::Result<std::vector<VideoData>> VideoData::parseCatalogue(std::string_view json) {
    // Depth is measured before parsing, so text nested too deeply never reaches the parser.
    const bool tooDeep = engine::JsonReader::depth(json) > kMaxDepth;
    if (tooDeep) return engine::fail("nested too deeply");
    const auto parsed = engine::JsonReader::parse(json);
    if (!parsed || !parsed->is_array()) return engine::fail(!parsed ? "not JSON" : "not a JSON array");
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
        // The order must follow VideoData's field declarations, as this is aggregate
        // initialisation.
        list.push_back(
            {read("id"), read("title"), read("videoURLMP4"), read("videoURLMov"), read("thumbnailURL")});
    }
    return list;
}

VideoCatalogue VideoCatalogue::read(std::string_view json) {
    VideoCatalogue c;
    auto all = VideoData::parseCatalogue(json);
    if (!all) {
        c.error = all.error();
        return c;
    }
    // From here an empty list means readable but without videos; no list means unreadable.
    c.list.emplace();
    c.list->reserve(std::min(all->size(), kMaxVideos));
    for (auto& v : *all) {
        // An address of quotes alone counts as no clip. With 205 records, 2 of them without a
        // clip, 200 are kept and beyondCap is 3.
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
