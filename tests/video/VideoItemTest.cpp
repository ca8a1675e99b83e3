/*
 * Builds video tiles inside the test process and checks how each gets its thumbnail, from the
 * cache folder or from an HTTPS server on loopback, and when it accepts clicks. The fixture fills
 * the server's folder and points the global settings at it before a tile is made, since a tile's
 * load goes by them. A test then runs frames until the tile turns active, and looks at its
 * picture, the cache file, the server's request list, the captured log and the records its clicks
 * raised. Holding and releasing an address on the server fixes the order of the answers, so the
 * tests of loading states need no timed delays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/net/PictureDecoder.hpp"
#include "engine/net/PictureWorker.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/video/VideoItem.hpp"
#include "video/LoopbackBucket.hpp"
#include "video/VideoTestSupport.hpp"

namespace {
namespace fs = std::filesystem;
using game::VideoData;
using game::VideoItem;
using test::video::readFile;
using test::video::writeFile;

// Keeps the raised records in order, so a test can tell both that a click raised one and what it
// held.
struct Clicks {
    std::vector<VideoData> records;
    void onItemClick(VideoData v) { records.push_back(std::move(v)); }
};

// Tiles built from the real template, fetching from an HTTPS bucket on loopback.
class VideoItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = test::video::tempFolder("fw-tile-data");
        bucketDir = test::video::tempFolder("fw-tile-bucket");
        test::video::resetWorld(dataDir);
        thumbnail = readFile(fs::path(FW_SOURCE_DIR) / "bucket/thumbnails/flight.jpg");
        writeFile(bucketDir / "thumbs/a.jpg", thumbnail);
        writeFile(bucketDir / "thumbs/b.jpg",
                  readFile(fs::path(FW_SOURCE_DIR) / "bucket/thumbnails/crash.jpg"));
        // An icon smaller than the rectangle a tile shows: it downloads well but gives no picture
        // to show.
        writeFile(bucketDir / "thumbs/small.png",
                  readFile(fs::path(FW_SOURCE_DIR) / "assets/Icons/icon_64.png"));
        // A PNG header declaring 5000x5000: the decoder must never be handed it.
        writeFile(bucketDir / "thumbs/huge.png",
                  std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\x13\x88\x08\x06\0\0\0", 29) +
                      std::string(64, '\0'));
        // Begins as a JPEG does and goes on with filler, so a check of the first bytes alone would
        // let it through to the decoder.
        writeFile(bucketDir / "thumbs/broken.jpg",
                  std::string("\xff\xd8\xff\xe0", 4) + std::string(300, 'j'));
        bucket = std::make_unique<test::LoopbackBucket>(bucketDir);
        // The address and certificate file are known only once the server has been made, so the
        // settings come after it.
        engine::Settings::set("bucketUrl", bucket->base());
        engine::Settings::set("caFile", bucket->caFile());
    }
    // Log capture is shared by the whole process and would otherwise run on into the next test.
    void TearDown() override { engine::Log::stopCapture(); }

    // The scene owns the tile, so the pointer is good only until its object is destroyed. The
    // listener is attached before init starts the load, so no click can go unheard.
    VideoItem* makeTile(const VideoData& record) {
        engine::GameObject* o = engine::Templates::instantiate(*h.scene.scene, "Prefabs/Video/VideoItem");
        VideoItem* tile = o->getComponent<VideoItem>();
        tile->onItemClick.subscribe<&Clicks::onItemClick>(&clicks);
        tile->init(record);
        return tile;
    }
    // True means that the load is over, not that it worked: a tile whose thumbnail failed turns
    // active too.
    bool fetched(VideoItem* tile) {
        return h.runUntil([&] { return tile->isActive(); });
    }
    // Whether the tile shows the 767 x 555 rectangle at (0, 0) of the picture these bytes hold,
    // made ahead at the size it is drawn: its blocks' colours are that rectangle's.
    ::testing::AssertionResult shows(VideoItem* tile, const std::string& bytes) {
        const engine::Image& img = *tile->image;
        if (!img.picture()) return ::testing::AssertionFailure() << "no picture (sprite \"" << img.sprite << "\")";
        const engine::Picture& shown = img.picture()->picture;
        // The scale is the drawn size over the source size. At 0.5, for example, 767 pixels become
        // 383.5; a picture 384 wide maps back to 768, which the tolerance of one pixel accepts.
        const float scale = img.picture()->scale;
        if (!(img.pictureSource() == engine::PixelRect{0, 0, shown.width, shown.height}))
            return ::testing::AssertionFailure() << "not the whole of the picture made";
        if (std::abs(static_cast<float>(shown.width) / scale - 767) > 1 ||
            std::abs(static_cast<float>(shown.height) / scale - 555) > 1)
            return ::testing::AssertionFailure()
                   << "a picture of " << shown.width << "x" << shown.height << " at scale " << scale;
        // Decodes the expected bytes afresh as the reference, at full size, so the comparison does
        // not rest on anything the tile has kept.
        const auto decoded = engine::PictureDecoder::decodeChecked(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!decoded) return ::testing::AssertionFailure() << "the bytes hold no picture";
        // The two pictures differ in size, so single pixels cannot be compared. Instead 4 x 4
        // blocks in three colours give 48 pairs of means, and a difference of up to 4 out of 255
        // is put down to the scaling. Alpha is left out.
        constexpr int kBlocks = 4;
        for (int by = 0; by < kBlocks; ++by)
            for (int bx = 0; bx < kBlocks; ++bx)
                for (int c = 0; c < 3; ++c) {
                    const double want = blockMean(*decoded, 767, 555, bx, by, kBlocks, c);
                    const double got = blockMean(shown, shown.width, shown.height, bx, by, kBlocks, c);
                    if (std::abs(want - got) > 4)
                        return ::testing::AssertionFailure() << "another picture (block " << bx << "," << by
                                                             << ": " << got << " for " << want << ")";
                }
        return ::testing::AssertionSuccess();
    }
    // The mean of channel c over block (bx, by) of n x n blocks of the w x h top-left rectangle.
    static double blockMean(const engine::Picture& p, int w, int h, int bx, int by, int n, int c) {
        double sum = 0;
        int count = 0;
        // Block edges come from whole-number division, so neighbouring blocks meet without gap or
        // overlap: a width of 767 in four gives the edges 0, 191, 383, 575 and 767. The row offset
        // uses the picture's own width, which may be larger than w.
        for (int y = by * h / n; y < (by + 1) * h / n; ++y)
            for (int x = bx * w / n; x < (bx + 1) * w / n; ++x, ++count)
                sum += p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                               static_cast<std::size_t>(x)) *
                                  4 +
                              static_cast<std::size_t>(c)];
        // A rectangle with fewer pixels than blocks leaves some blocks empty; they count as 0
        // instead of dividing by zero.
        return count ? sum / count : 0;
    }
    bool showsNothing(VideoItem* tile) { return !tile->image->showsSomething(); }

    fs::path dataDir, bucketDir;
    std::string thumbnail;
    std::unique_ptr<test::LoopbackBucket> bucket;
    test::video::ChannelHarness h;
    Clicks clicks;
};
}  // namespace

TEST_F(VideoItemTest, AQuotedIdNamesItsCacheFileWithoutQuotesAndTheTitleShowsWithoutThem) {
    // The id, the title and the thumbnail address arrive in quotes. The record keeps the title as
    // it came and only the label drops them, while the id and the requested address lose theirs.
    VideoItem* tile = makeTile({"\"flight\"", "\"Wumpet\" Takes Off", "v.mp4", "v.mov", "\"thumbs/a.jpg\""});
    EXPECT_EQ(tile->title->string(), "Wumpet Takes Off");
    EXPECT_EQ(tile->videoData().id, "flight");
    EXPECT_EQ(tile->videoData().title, "\"Wumpet\" Takes Off");  // kept as received
    ASSERT_TRUE(fetched(tile));
    EXPECT_EQ(readFile(dataDir / "Images/flight.png"), thumbnail);
    EXPECT_EQ(bucket->requestsFor("/thumbs/a.jpg"), 1);
}

TEST_F(VideoItemTest, WithoutACacheFileTheThumbnailIsFetchedAndTheFileHoldsExactlyItsBytes) {
    // Makes sure that the folder found later was made by the tile and not by the fixture.
    ASSERT_FALSE(fs::exists(dataDir / "Images"));
    VideoItem* tile = makeTile({"a", "A", "", "", "thumbs/a.jpg"});
    // The icon is on while the tile waits and must be off once the load is over.
    EXPECT_TRUE(tile->loadingIcon->activeInHierarchy());
    ASSERT_TRUE(fetched(tile));
    EXPECT_FALSE(tile->loadingIcon->activeSelf());
    EXPECT_TRUE(fs::is_directory(dataDir / "Images"));         // made by the first write
    EXPECT_EQ(readFile(dataDir / "Images/a.png"), thumbnail);  // a JPEG, unchanged, under ".png"
    EXPECT_EQ(bucket->requests(), std::vector<std::string>{"/thumbs/a.jpg"});
    EXPECT_TRUE(shows(tile, thumbnail));
    EXPECT_TRUE(engine::Log::capturedContains("Thumbnail download: " + bucket->base() + "thumbs/a.jpg"));
}

TEST_F(VideoItemTest, WithACacheFileNoRequestIsMadeAndTheFileIsNotRewritten) {
    // A different picture from the one the server has at this address, so what the tile shows
    // tells which source it came from.
    const std::string cached = readFile(fs::path(FW_SOURCE_DIR) / "bucket/thumbnails/hello.jpg");
    writeFile(dataDir / "Images/a.png", cached);
    // Setting the file's time back a day exposes a rewrite even if it wrote the same bytes.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(dataDir / "Images/a.png", old);
    VideoItem* tile = makeTile({"a", "A", "", "", "thumbs/a.jpg"});
    ASSERT_TRUE(fetched(tile));
    EXPECT_TRUE(bucket->requests().empty());
    EXPECT_EQ(readFile(dataDir / "Images/a.png"), cached);
    EXPECT_EQ(fs::last_write_time(dataDir / "Images/a.png"), old);
    EXPECT_TRUE(shows(tile, cached));
    EXPECT_FALSE(engine::Log::capturedContains("Thumbnail download"));
    EXPECT_TRUE(engine::Log::capturedContains("Thumbnail from the cache: "));
}

TEST_F(VideoItemTest, AClickBeforeTheFetchHasFinishedRaisesNothingAndOneAfterRaisesTheRecord) {
    // With the answer held, the tile stays in its loading state for as long as the test needs.
    bucket->hold("/thumbs/a.jpg");
    const VideoData record{"\"a\"", "\"A\"", "\"v/a.mp4\"", "v/a.mov", "thumbs/a.jpg"};
    VideoItem* tile = makeTile(record);
    h.frames(3);
    h.click(tile->gameObject());
    EXPECT_FALSE(tile->isActive());
    EXPECT_TRUE(clicks.records.empty());
    bucket->release();
    ASSERT_TRUE(fetched(tile));
    h.click(tile->gameObject());
    ASSERT_EQ(clicks.records.size(), 1u);
    // The id cleaned, every other field exactly as given.
    EXPECT_EQ(clicks.records[0], (VideoData{"a", "\"A\"", "\"v/a.mp4\"", "v/a.mov", "thumbs/a.jpg"}));
    // Switching the tile off must close it to clicks again, so the count stays at 1.
    tile->setActive(false);
    h.click(tile->gameObject());
    EXPECT_EQ(clicks.records.size(), 1u);
}

TEST_F(VideoItemTest, TilesFetchInParallel) {
    bucket->hold("/thumbs/a.jpg");
    VideoItem* slow = makeTile({"a", "A", "", "", "thumbs/a.jpg"});
    VideoItem* quick = makeTile({"b", "B", "", "", "thumbs/b.jpg"});
    // If tiles loaded one after another, this one would wait behind the held answer and never turn
    // active.
    ASSERT_TRUE(fetched(quick));  // while the first one's answer is still held
    EXPECT_FALSE(slow->isActive());
    bucket->release();
    EXPECT_TRUE(fetched(slow));
}

TEST_F(VideoItemTest, AFailedOrUnusableThumbnailLeavesTheTileClickableWithoutAPictureOrACacheFile) {
    // Each case fails at its own point, from the address to the answer to the picture, and all
    // must end alike: active, without a picture, with the loading icon off and no cache file.
    struct Case {
        const char* id;
        const char* address;
    } cases[] = {
        {"missing", "thumbs/missing.jpg"},  // 404
        {"huge", "thumbs/huge.png"},        // over 4096x4096
        {"broken", "thumbs/broken.jpg"},
        {"outside", "file:///etc/hostname"},  // not an address downloaded data may name
        {"plain", "http://localhost:1/x.jpg"},
    };
    for (const auto& c : cases) {
        VideoItem* tile = makeTile({c.id, c.id, "", "", c.address});
        ASSERT_TRUE(fetched(tile)) << c.id;
        EXPECT_TRUE(showsNothing(tile)) << c.id;
        EXPECT_FALSE(tile->loadingIcon->activeSelf()) << c.id;
        EXPECT_FALSE(fs::exists(VideoItem::cachePath(c.id))) << c.id;
        h.click(tile->gameObject());
        EXPECT_EQ(clicks.records.back().id, c.id);
    }
    // The next visit tries again.
    VideoItem* again = makeTile({"missing", "", "", "", "thumbs/missing.jpg"});
    ASSERT_TRUE(fetched(again));
    // One request from the loop and one from this tile: a failure is not remembered, so a later
    // tile asks again.
    EXPECT_EQ(bucket->requestsFor("/thumbs/missing.jpg"), 2);
}

TEST_F(VideoItemTest, AFetchCutShortByHidingTheTileFinishesWhenItIsShownAgain) {
    bucket->hold("/thumbs/a.jpg");
    VideoItem* tile = makeTile({"a", "", "", "", "thumbs/a.jpg"});
    // Lets the request go out before the tile is hidden.
    h.frames(2);
    tile->gameObject()->setActive(false);  // as the carousel hides while a clip plays
    bucket->release();
    // The answer is free to arrive during these frames, but a hidden tile must not finish its
    // load.
    h.frames(20);
    EXPECT_FALSE(tile->isActive());
    tile->gameObject()->setActive(true);
    ASSERT_TRUE(fetched(tile));
    EXPECT_TRUE(shows(tile, thumbnail));
    EXPECT_FALSE(tile->loadingIcon->activeSelf());
    EXPECT_EQ(bucket->requestsFor("/thumbs/a.jpg"), 1);  // the same request, not a second one
}

TEST_F(VideoItemTest, ASmallerPictureIsCachedButNotShown) {
    VideoItem* tile = makeTile({"small", "", "", "", "thumbs/small.png"});
    ASSERT_TRUE(fetched(tile));
    // The download is cached by its bytes, whether or not the tile can show the picture.
    EXPECT_TRUE(fs::exists(dataDir / "Images/small.png"));
    EXPECT_TRUE(showsNothing(tile));
}

TEST_F(VideoItemTest, HostileIdsStayInsideTheCacheFolderAndNeverShareAFile) {
    // The ids try to climb out of the folder, use names that Windows reserves, or differ only in
    // characters a file name may not hold, such as "a/b", "a b" and "a_b". The two long ones
    // differ only after 300 characters, so shortening alone would give them one file.
    const std::vector<std::string> ids = {"../gamesave",
                                          "a/b",
                                          "",
                                          "CON",
                                          "con",
                                          "a_b",
                                          "a_b.d5a8fd8e0d8c4a4c",
                                          "..",
                                          ".",
                                          "/etc/passwd",
                                          "a\\b",
                                          "nul.txt",
                                          "COM1",
                                          "x.png",
                                          "..\\..\\gamesave",
                                          "caf\xc3\xa9",
                                          "a b",
                                          "a\nb",
                                          "a%2Fb",
                                          std::string(300, 'z'),
                                          std::string(300, 'z') + "!",
                                          "gamesave.json",
                                          "preferences"};
    std::set<std::string> names;
    for (const auto& id : ids) {
        const std::string name = VideoItem::cacheFileName(id);
        // insert reports false when the name is already in the set, which means that two ids share
        // a file.
        EXPECT_TRUE(names.insert(name).second) << "shared: " << id << " -> " << name;
        EXPECT_EQ(name.find('/'), std::string::npos) << id;
        EXPECT_EQ(name.find('\\'), std::string::npos) << id;
        EXPECT_LT(name.size(), 200u) << id;
        EXPECT_TRUE(name.ends_with(".png")) << id;
        EXPECT_EQ(VideoItem::cachePath(id).parent_path(), VideoItem::cacheFolder()) << id;
        for (char ch : name)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '.')
                << id;
    }
    // Plain ids keep their name as it is.
    EXPECT_EQ(VideoItem::cacheFileName("flight"), "flight.png");
    EXPECT_EQ(VideoItem::cacheFileName("Clip-07_b"), "Clip-07_b.png");

    // And through a real fetch: the save file next to the cache folder is untouched.
    writeFile(dataDir / "gamesave.json", "precious");
    // Taken literally, this id would lead from the Images folder up to gamesave.png beside the
    // save file; the checks below look for just that file.
    VideoItem* tile = makeTile({"../gamesave", "", "", "", "thumbs/a.jpg"});
    ASSERT_TRUE(fetched(tile));
    EXPECT_EQ(readFile(dataDir / "gamesave.json"), "precious");
    EXPECT_FALSE(fs::exists(dataDir / "gamesave.png"));
    EXPECT_EQ(readFile(VideoItem::cachePath("../gamesave")), thumbnail);
    // Counting through the whole data folder also finds a stray file under a name the test did not
    // foresee.
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dataDir))
        files += e.is_regular_file();
    EXPECT_EQ(files, 2u);  // the save file and one cache file
}

TEST_F(VideoItemTest, TwoTilesOfOneIdFetchBothAndTheFirstToFinishWritesTheFile) {
    bucket->hold("/thumbs/b.jpg");
    // Named by the order of finishing, not of making: this tile is made first, but its answer is
    // held until the other is done.
    VideoItem* second = makeTile({"same", "", "", "", "thumbs/b.jpg"});
    VideoItem* first = makeTile({"same", "", "", "", "thumbs/a.jpg"});
    ASSERT_TRUE(fetched(first));
    bucket->release();
    ASSERT_TRUE(fetched(second));
    EXPECT_EQ(bucket->requests().size(), 2u);
    // The later answer finds the file there and leaves it, and still shows its own picture.
    EXPECT_EQ(readFile(dataDir / "Images/same.png"), thumbnail);
    EXPECT_TRUE(shows(first, thumbnail));
    EXPECT_TRUE(shows(second, readFile(bucketDir / "thumbs/b.jpg")));
}

TEST_F(VideoItemTest, ATileWhoseCacheCannotBeWrittenShowsItsDownload) {
    // A file where the folder should be: the folder cannot be made, so nothing is cached.
    writeFile(dataDir / "Images", "in the way");
    VideoItem* tile = makeTile({"a", "A", "", "", "thumbs/a.jpg"});
    // The picture must come straight from the downloaded bytes, as there is no cache file to read
    // back.
    ASSERT_TRUE(fetched(tile));
    EXPECT_TRUE(engine::Log::capturedContains("Thumbnail not cached: "));
    EXPECT_EQ(readFile(dataDir / "Images"), "in the way");
    EXPECT_TRUE(shows(tile, thumbnail));
}

TEST_F(VideoItemTest, InAWindowEachTileShowsNothingUntilTheWorkerHandsOverItsOwnPicture) {
    // As in a window: a frame takes only what the worker has finished.
    engine::PictureWorker::setWaitEachFrame(false);
    writeFile(dataDir / "Images/b.png", readFile(bucketDir / "thumbs/b.jpg"));  // one from the cache
    VideoItem* a = makeTile({"a", "A", "", "", "thumbs/a.jpg"});
    VideoItem* b = makeTile({"b", "B", "", "", "thumbs/b.jpg"});
    // Set by |= at each check, so a picture shown too early even once is remembered after the tile
    // has become active.
    bool shownBeforeDone = false;
    ASSERT_TRUE(h.runUntil([&] {
        for (VideoItem* t : {a, b})
            shownBeforeDone |= !t->isActive() && !showsNothing(t);
        return a->isActive() && b->isActive();
    }));
    EXPECT_FALSE(shownBeforeDone);
    EXPECT_TRUE(shows(a, thumbnail));
    EXPECT_TRUE(shows(b, readFile(bucketDir / "thumbs/b.jpg")));
    EXPECT_TRUE(engine::PictureWorker::idle());
}

TEST_F(VideoItemTest, TilesDestroyedWhileTheirPicturesAreDecodedLeaveNothingBehind) {
    // Without waiting, a frame can end while pictures are still queued, the moment this test needs
    // to catch.
    engine::PictureWorker::setWaitEachFrame(false);
    std::vector<VideoItem*> tiles;
    for (const char* id : {"a", "b", "c"})
        tiles.push_back(makeTile({id, id, "", "", "thumbs/a.jpg"}));
    // The answers are in and their pictures queued: the screen closes.
    ASSERT_TRUE(h.runUntil([&] { return !engine::PictureWorker::idle(); }));
    for (VideoItem* t : tiles)
        h.scene.scene->destroy(t->gameObject());
    // The worker must finish or drop the work of the destroyed tiles by itself. From here on the
    // pointers in the list are dangling and must not be used.
    ASSERT_TRUE(h.runUntil([] { return engine::PictureWorker::idle(); }));
    // A few more frames give a late result the chance to be handed over, so a message about a tile
    // that is gone would be in the log by the next check.
    h.frames(3);
    EXPECT_FALSE(engine::Log::capturedContains("Thumbnail not shown"));
    // The worker goes on serving tiles made after.
    VideoItem* later = makeTile({"d", "D", "", "", "thumbs/a.jpg"});
    ASSERT_TRUE(fetched(later));
    EXPECT_TRUE(shows(later, thumbnail));
}
