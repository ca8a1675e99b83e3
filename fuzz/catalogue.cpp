// The video catalogue (VideoList.json).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Context.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "game/video/VideoData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Context context;  // each input starts from a fresh program state
    using game::VideoData;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = VideoData::parseCatalogue(text);
    if (!list) {
        FUZZ_CHECK(!list.error().empty());
        return 0;
    }
    // Every consumer strips the quotes before use.
    for (const auto& v : *list)
        for (const std::string* s : {&v.id, &v.title, &v.videoURLMP4, &v.videoURLMov, &v.thumbnailURL})
            FUZZ_CHECK(VideoData::removeQuotes(*s).find('"') == std::string::npos);
    return 0;
}
