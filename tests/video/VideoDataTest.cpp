/*
 * Checks how the channel's catalogue is read: JSON text becomes a list of records in its original
 * order, with values kept as received. Quote removal is a separate step, tested by itself, and the
 * catalogue's address is built from the bucket setting.
 */
#include <gtest/gtest.h>

#include "engine/storage/Settings.hpp"
#include "game/video/VideoData.hpp"
#include "video/VideoTestSupport.hpp"

using game::VideoData;

TEST(VideoData, EveryDoubleQuoteIsRemovedAndNothingElse) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"\"flight\"", "flight"}, {"fl\"ig\"ht", "flight"},    {"\"\"", ""}, {"", ""},
                 {"'single'", "'single'"}, {" spaced \" ", " spaced  "}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoData::removeQuotes(c.in), c.out) << c.in;
}

TEST(VideoData, TheCatalogueIsAnArrayOfRecordsInDisplayOrder) {
    const auto list = VideoData::parseCatalogue(R"([
        {"id": "b", "title": "Second", "videoURLMP4": "v/b.mp4", "videoURLMov": "v/b.mov", "thumbnailURL": "t/b.jpg"},
        {"id": "\"a\"", "title": "\"First\"", "videoURLMP4": "\"v/a.mp4\"", "thumbnailURL": "t/a.jpg", "extra": 1}
    ])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], (VideoData{"b", "Second", "v/b.mp4", "v/b.mov", "t/b.jpg"}));
    // Values are kept as received, quotes and all; a missing key reads as empty.
    EXPECT_EQ((*list)[1], (VideoData{"\"a\"", "\"First\"", "\"v/a.mp4\"", "", "t/a.jpg"}));
}

TEST(VideoData, UnreadableCataloguesGiveNoneAndOddEntriesAreSkippedOrRead) {
    // Some of these are not JSON; others are, but hold an object, a string or a number where the
    // array should be. Both kinds must come back with a reason.
    for (const char* bad : {"", "{", "{\"id\": \"a\"}", "\"text\"", "12", "<html></html>"}) {
        const auto r = VideoData::parseCatalogue(bad);
        EXPECT_FALSE(r) << bad;
        EXPECT_FALSE(r.error().empty()) << bad;
    }
    // The number, the string and the null are dropped without failing the rest. In the entry that
    // stays, 7 is read as the text "7" and null as empty.
    const auto list = VideoData::parseCatalogue(R"([1, "x", null, {"id": 7, "title": null}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].id, "7");
    EXPECT_EQ((*list)[0].title, "");
    EXPECT_TRUE(VideoData::parseCatalogue("[]")->empty());
}

TEST(VideoData, TheCatalogueLivesAtTheBucketsRoot) {
    test::video::resetWorld(test::video::tempFolder("fw-video-data"));
    // With or without a slash at the end of the setting, exactly one stands before the file name.
    engine::Settings::set("bucketUrl", "https://bucket.example/games/wumpet/");
    EXPECT_EQ(VideoData::catalogueUrl(), "https://bucket.example/games/wumpet/VideoList.json");
    engine::Settings::set("bucketUrl", "https://bucket.example/root");
    EXPECT_EQ(VideoData::catalogueUrl(), "https://bucket.example/root/VideoList.json");
}
