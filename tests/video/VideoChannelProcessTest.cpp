/*
 * Runs the game as a child process and judges the video channel from outside: by log lines, the
 * scene dumped as JSON, cached thumbnail files, screenshots and, with a loopback server, the
 * requests it made. The fixture gives each test a data folder and an input script, and its run
 * method adds the arguments that differ. Runs within one test share the data folder, so a later
 * run meets the thumbnails an earlier one cached unless the test clears the folder first. The
 * script is read anew by each run, so it must be rewritten before the run it is meant for.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/net/SdlPictureDecoder.hpp"
#include "support/Process.hpp"
#include "video/LoopbackBucket.hpp"
#include "video/VideoTestSupport.hpp"

namespace {
namespace fs = std::filesystem;

// The log's words, each line without its level.
std::vector<std::string> lines(const std::string& text) {
    // The three levels are tried in this order on the same line, so "warning: error: x" loses both
    // words and becomes "x", while "error: info: x" keeps "info: x".
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        for (const char* level : {"info: ", "warning: ", "error: "})
            if (l.starts_with(level)) l.erase(0, std::char_traits<char>::length(level));
        out.push_back(l);
    }
    return out;
}
// rfind with position 0 can match only at the very start, which makes it a prefix test; each match
// adds 1. Text after the prefix is ignored, so a prefix must be long enough to tell one message
// from another.
int count(const std::vector<std::string>& log, const std::string& prefix) {
    int n = 0;
    for (const auto& l : log)
        n += l.rfind(prefix, 0) == 0;
    return n;
}
// Takes the first object whose path ends in the suffix, without regard to where a path segment
// begins, so callers pass parent and child names together. No match gives false, the same answer
// as for an object that is switched off.
bool activeAt(const nlohmann::json& dump, const std::string& pathSuffix) {
    for (const auto& o : dump["objects"]) {
        const std::string p = o["path"];
        if (p.size() >= pathSuffix.size() &&
            p.compare(p.size() - pathSuffix.size(), pathSuffix.size(), pathSuffix) == 0)
            return o["active"];
    }
    return false;
}

// The channel as its template runs in the real program, over the embedded bucket.
class VideoChannelProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The script lives outside the data folder, so a test can delete that whole folder between
        // runs and still use the script.
        dataDir = test::video::tempFolder("fw-channel-run");
        script = (test::video::tempFolder("fw-channel-script") / "script.txt").string();
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the game opens it.
        std::ofstream(script) << "# choose the shown clip, the embedded intro of 5 s\n0.5 click videoItem\n";
    }
    // The dump goes to standard output ("-"), the same stream as the log, so callers pick it out
    // with lastJsonLine.
    test::ProcessResult run(const std::vector<std::string>& extra, const std::vector<std::string>& env = {}) {
        std::vector<std::string> args = {
            "--data-dir", dataDir.string(), "--scene",      "Prefabs/UI/TobbinTVMenu",
            "--input",    script,           "--dump-scene", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runGame(args, env);
    }
    fs::path dataDir;
    std::string script;
};
}  // namespace

TEST_F(VideoChannelProcess, HeadlessAChosenClipPlaysToItsEndAndASecondVisitUsesTheCache) {
    // The click comes at 0.5 and the clip lasts 5 s, so it ends near 5.5 and leaves about 1.5 s
    // for the channel to come back.
    auto first = run({"--headless", "--fast", "--seconds", "7"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto log = lines(first.out);
    EXPECT_EQ(count(log, "VIDEO2"), 1);
    // Only the tiles near the one shown fetch their pictures: the first and the two after it.
    EXPECT_EQ(count(log, "Thumbnail download: "), 3);
    EXPECT_EQ(count(log, "showVideo"), 1);
    EXPECT_EQ(count(log, "setActive3"), 2);  // switched off for the clip, and on after it
    EXPECT_EQ(count(log, "Movie cannot be played"), 0);
    const auto dump = nlohmann::json::parse(test::lastJsonLine(first.out));
    EXPECT_FALSE(activeAt(dump, "TobbinTVMenu/fadeBlack"));
    EXPECT_TRUE(activeAt(dump, "TobbinTVMenu/videoList"));
    // The cache keeps the downloaded bytes as they came: the files end in ".png" but must equal
    // the JPEG sources byte for byte.
    for (const char* id : {"sting", "flight", "crash"})
        EXPECT_EQ(
            test::video::readFile(dataDir / "Images" / (std::string(id) + ".png")),
            test::video::readFile(fs::path(FW_SOURCE_DIR) / "bucket/thumbnails" / (std::string(id) + ".jpg")))
            << id;
    for (const char* id : {"hello", "scenery"})
        EXPECT_FALSE(fs::exists(dataDir / "Images" / (std::string(id) + ".png"))) << id;

    // Cut off mid-clip, the channel is still switched off.
    auto during = run({"--headless", "--fast", "--seconds", "3"});
    ASSERT_EQ(during.exitCode, 0) << during.err;
    EXPECT_TRUE(activeAt(nlohmann::json::parse(test::lastJsonLine(during.out)), "TobbinTVMenu/fadeBlack"));

    // The third run on the same data folder: the three files written by the first are there, so
    // nothing may be downloaded.
    const auto second = lines(run({"--headless", "--fast", "--seconds", "2"}).out);
    EXPECT_EQ(count(second, "Thumbnail download: "), 0);
    EXPECT_EQ(count(second, "Thumbnail from the cache: "), 3);
}

TEST_F(VideoChannelProcess, HeadlessTheMovieShowsInAScreenshotWithItsControls) {
    // Opening the stream truncates the file, so this replaces the script from SetUp. The tap falls
    // in the middle of the 768x1024 screen one second after the clip is chosen, and the screenshot
    // run ends one second after that.
    std::ofstream(script) << "0.5 click videoItem\n1.5 tap 384 512\n";
    const fs::path shot = dataDir / "movie.png";
    auto r = run({"--headless", "--fast", "--seconds", "2.5", "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string png = test::video::readFile(shot);
    // A PNG starts with 8 signature bytes, then a 4-byte length and the 4-byte type IHDR, so the
    // width is at byte 16 and the height at 20. The last byte read is 23, which this check covers.
    ASSERT_GT(png.size(), 24u);
    // A portrait screen: the movie letterboxed in it.
    auto be32 = [&](std::size_t at) {
        // char may be signed, and a byte above 127 would then spread its sign over the higher
        // bytes; the casts prevent that. The bytes 0, 0, 3, 0 give 3 << 8 = 768.
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 768u);
    EXPECT_EQ(be32(20), 1024u);
}

// The bar is 446 pixels long, so 10% is 161 + 44.6, about 206, and 90% is 161 + 401.4, about 562.
// Letting go there leaves a tenth of 5 s, 0.5 s, after 1.4.
TEST_F(VideoChannelProcess, HeadlessScriptedTapsDragTheSeekBarAndTheMovieEndsSooner) {
    // The 5 s intro: controls up at 1.0, the knob dragged from 10% to 90% of the bar (a 768x1024
    // screen's bar runs from x 161 to 607 at y 970), let go at 1.4, so the clip ends near 1.9 s.
    std::ofstream(script) << "0.5 click videoItem\n1.0 tap 384 300\n1.2 press 206 970\n1.3 move 562 970\n"
                             "1.4 release 562 970\n";
    auto r = run({"--headless", "--fast", "--seconds", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(lines(r.out), "setActive3"), 2);
    EXPECT_FALSE(activeAt(nlohmann::json::parse(test::lastJsonLine(r.out)), "TobbinTVMenu/fadeBlack"));
    // The same taps without the drag leave it playing.
    std::ofstream(script) << "0.5 click videoItem\n1.0 tap 384 300\n";
    // Undisturbed, the clip would last until about 5.5, so at 3 s the black cover must still be
    // up. This shows that the drag, and not the tap, ended the first run's clip early.
    auto plain = run({"--headless", "--fast", "--seconds", "3"});
    EXPECT_TRUE(activeAt(nlohmann::json::parse(test::lastJsonLine(plain.out)), "TobbinTVMenu/fadeBlack"));
}

// A desktop window keeps its size and place for a movie: the landscape clip is fitted into
// the portrait window with bars above and below, and the window is the same afterwards.
namespace {
// A failed decode is recorded as a test failure and gives a default Picture, so a caller must
// check the size before it reads pixels. The error text is asked for only when the expectation
// fails.
engine::Picture readPicture(const fs::path& file) {
    const std::string png = test::video::readFile(file);
    auto result = platform::SdlPictureDecoder().decode(std::vector<uint8_t>(png.begin(), png.end()));
    EXPECT_TRUE(result) << file << ": " << result.error();
    return result.valueOr(engine::Picture{});
}
}  // namespace

TEST_F(VideoChannelProcess, InAWindowTheMoviePlaysLetterboxedInsideTheWindowWithoutTurningIt) {
    // SDL's dummy drivers give the windowed path a screen and sound without a display or an audio
    // device.
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    const fs::path during = dataDir / "during.png", after = dataDir / "after.png";
    auto r = run({"--window", "480x640", "--seconds", "2.5", "--screenshot", during.string()}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const engine::Picture shot = readPicture(during);
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 640);
    // A 16:9 clip 480 wide is 270 tall: rows 185 to 455, dark bars above and below.
    const auto brightness = [&](int x, int y) {
        // Pixels lie row by row, four bytes each; (20, 320) in a 480-wide picture starts at (320 *
        // 480 + 20) * 4 = 614480. The sum of the three colours runs from 0 to 765.
        const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 4;
        return shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2];
    };
    int lit = 0;
    // Samples 22 points, x from 20 to 440, along the middle row. More than half must be lit, so
    // dark spots in the clip's own frame do not fail the test.
    for (int x = 20; x < 460; x += 20)
        lit += brightness(x, 320) > 60;
    EXPECT_GT(lit, 11) << "the movie in the middle";
    // The rows stay at least 35 pixels clear of the movie's edges at 185 and 455, so soft edges or
    // rounding cannot light a sample.
    for (int y : {20, 150, 490, 620})
        for (int x = 20; x < 460; x += 110)
            EXPECT_LT(brightness(x, y), 60) << "a bar at " << x << "," << y;
    const fs::path logFile = dataDir / "window.log";
    // Wall-clock time in a window: room for a loaded machine to finish the clip and come back.
    auto back = run(
        {"--window", "480x640", "--seconds", "11", "--screenshot", after.string(), "--log", logFile.string()},
        env);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    const engine::Picture later = readPicture(after);
    EXPECT_EQ(later.width, 480);
    EXPECT_EQ(later.height, 640);
    const auto log = lines(test::video::readFile(logFile));
    EXPECT_EQ(count(log, "setActive3"), 2);
    EXPECT_EQ(count(log, "Movie cannot be played"), 0);
}

TEST_F(VideoChannelProcess, ACacheFileThatDoesNotDecodeIsRemovedAndFetchedAnewOnTheNextVisit) {
    const std::string good = test::video::readFile(fs::path(FW_SOURCE_DIR) / "bucket/thumbnails/sting.jpg");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut", good.substr(0, good.size() / 2)},
        {"not a picture", "<html>NoSuchKey</html>"},
        {"empty", ""},
        {"too small", test::video::readFile(fs::path(FW_SOURCE_DIR) / "assets/Sprites/UI/Buttons/Close.png")},
    };
    const fs::path cached = dataDir / "Images" / "sting.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with the planted file alone in the cache; thumbnails left by the
        // previous case would change the counts below.
        fs::remove_all(dataDir);
        test::video::writeFile(cached, c.bytes);
        const auto broken = lines(run({"--headless", "--fast", "--seconds", "1"}).out);
        EXPECT_EQ(count(broken, "Thumbnail from the cache: "), 1);
        EXPECT_EQ(count(broken, "Thumbnail cache file removed, it will be fetched again: "), 1);
        // The removed file is not fetched again within the same visit; the download belongs to the
        // next run.
        EXPECT_FALSE(fs::exists(cached));
        const auto next = lines(run({"--headless", "--fast", "--seconds", "1"}).out);
        EXPECT_EQ(count(next, "Thumbnail download: "), 1);  // the others were cached whole the first time
        EXPECT_EQ(count(next, "Thumbnail download: file://" + (fs::path(FW_SOURCE_DIR) / "bucket/thumbnails/sting.jpg").string()), 1);
        EXPECT_EQ(test::video::readFile(cached), good);
    }
}

// A catalogue far bigger than any real one, over HTTPS on loopback, where every request is seen.
TEST(VideoChannelCatalogue, AHugeOrSparseCatalogueIsCutToSizeAndFetchesOnlyTheThumbnailsShown) {
    const fs::path bucketDir = test::video::tempFolder("fw-big-catalogue");
    const fs::path work = test::video::tempFolder("fw-big-catalogue-run");
    test::video::writeFile(bucketDir / "thumbs/t.jpg",
                           test::video::readFile(fs::path(FW_SOURCE_DIR) / "bucket/thumbnails/flight.jpg"));
    // Joins n copies with commas between them: two of "{}" give "[{},{}]", and n = 0 gives "[]".
    auto entries = [](int n, const std::string& entry) {
        std::string text = "[";
        for (int i = 0; i < n; ++i)
            text += (i ? "," : "") + entry;
        return text + "]";
    };
    // No such video file is put in the bucket. An entry counts as having a clip by its address
    // alone, and the request total below shows that the address is not fetched.
    const std::string clip = R"("videoURLMP4": "videos/none.mp4")";
    // The 1000 entries share one id and one thumbnail address, yet three requests are expected:
    // each of the three tiles near the shown one asks for itself. Of those entries 200 become
    // tiles and 800 are dropped.
    const struct {
        const char* name;
        std::string catalogue;
        std::size_t tiles;  // 0: "NO VIDEOS AVAILABLE"
        int thumbnailRequests;
        const char* logged;
    } cases[] = {
        {"100000 empty entries", entries(100000, "{}"), 0, 0, "Video catalogue: 100000 entries without a clip left out"},
        {"1000 entries", entries(1000, R"({"id": "v", )" + clip + R"(, "thumbnailURL": "thumbs/t.jpg"})"), 200, 3,
         "Video catalogue: 800 entries beyond the first 200 dropped"},
        {"clips without thumbnails", entries(50, "{" + clip + "}"), 50, 0, "VIDEO2"},
    };
    // The server must exist before the settings are written, because they carry its address and
    // the certificate file the child process needs to accept it.
    test::LoopbackBucket bucket(bucketDir);
    const fs::path config = work / "settings.json";
    test::video::writeFile(config, nlohmann::json{{"bucketUrl", bucket.base()}, {"caFile", bucket.caFile()}}.dump());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The catalogue is replaced while the server runs. Clearing the request list and the data
        // folder keeps one case's requests and cached thumbnails out of the next.
        test::video::writeFile(bucketDir / "VideoList.json", c.catalogue);
        bucket.clearRequests();
        fs::remove_all(work / "data");
        // Paced: a catalogue this big is read beside the frames, in wall-clock time.
        const auto r = test::runGame({"--headless", "--seconds", "2", "--data-dir", (work / "data").string(),
                                      "--config", config.string(), "--scene", "Prefabs/UI/TobbinTVMenu",
                                      "--dump-scene", "-"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.logged), std::string::npos);
        EXPECT_EQ(bucket.requestsFor("/VideoList.json"), 1);
        EXPECT_EQ(bucket.requestsFor("/thumbs/t.jpg"), c.thumbnailRequests);
        // The total leaves no room for a request of another kind: one catalogue and three
        // thumbnails make exactly 4.
        EXPECT_EQ(bucket.requests().size(), static_cast<std::size_t>(1 + c.thumbnailRequests));
        const auto dump = nlohmann::json::parse(test::lastJsonLine(r.out));
        std::size_t tiles = 0;
        std::string texts;
        for (const auto& o : dump["objects"]) {
            const std::string path = o["path"];
            // Counts objects whose path ends in the nine letters "videoItem"; the length is tested
            // first so that the subtraction cannot wrap round.
            tiles += path.size() > 9 && path.compare(path.size() - 9, 9, "videoItem") == 0;
            if (o.contains("text")) texts += o["text"].get<std::string>() + "\n";
        }
        if (c.tiles == 0) {
            EXPECT_NE(texts.find("NO VIDEOS AVAILABLE"), std::string::npos);
        } else {
            EXPECT_EQ(tiles, c.tiles);
        }
    }
    fs::remove_all(bucketDir);
    fs::remove_all(work);
}
