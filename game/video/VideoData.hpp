#pragma once
#include "engine/core/Result.hpp"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One video of the catalogue, as received: values may arrive wrapped in double quotes, which
// each consumer removes before use. The catalogue "VideoList.json" at the bucket's root is a
// JSON array of objects with the keys id, title, videoURLMP4, videoURLMov and thumbnailURL;
// addresses may be relative to the catalogue's own address.
struct VideoData {
    static constexpr std::string_view kCatalogueName = "VideoList.json";
    static constexpr int kMaxDepth = 64;

    std::string id;
    std::string title;
    std::string videoURLMP4;
    std::string videoURLMov;
    std::string thumbnailURL;

    // Every double-quote character removed.
    static std::string removeQuotes(std::string_view value);
    // The catalogue's address: the bucket's base address + "VideoList.json".
    static std::string catalogueUrl();
    // The records in display order. Entries that are not objects are skipped, missing keys
    // read as empty, non-string values as their JSON text. Text that is not a JSON array, or
    // nests deeper than kMaxDepth, gives none and an error.
    static engine::Result<std::vector<VideoData>> parseCatalogue(std::string_view json);

    bool operator==(const VideoData&) const = default;
};

// The catalogue as the channel shows it: the records with a clip to play, at most kMaxVideos
// of them, with what was left out.
struct VideoCatalogue {
    static constexpr std::size_t kMaxVideos = 200;

    std::optional<std::vector<VideoData>> list;  // none when the text is unreadable
    std::string error;
    std::size_t withoutClip = 0;  // records with no videoURLMP4: nothing to play
    std::size_t beyondCap = 0;    // records after the first kMaxVideos playable ones

    static VideoCatalogue read(std::string_view json);
};

}  // namespace game
