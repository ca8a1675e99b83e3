/*
 * Runs the video channel screen in a scene, over a bucket folder that each test fills itself, from
 * the catalogue's arrival to a chosen clip and back. Opening the screen loads the catalogue and
 * then the thumbnails; choosing a tile may first bring an ad, then fades the screen and starts the
 * movie, and half a second after its end the screen returns in portrait. Spies record the movies,
 * ads and analytics, so most tests end a movie or close an ad by hand. Settings, save data,
 * counters, log and orientation are global, so their setup must come before the screen that reads
 * them opens.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/net/Url.hpp"
#include "engine/platform/Device.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/video/MoviePlayer.hpp"
#include "engine/video/ScreenOrientation.hpp"
#include "game/data/GameConfig.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/data/GameSave.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/ui/UIManager.hpp"
#include "game/video/TobbinTVMenu.hpp"
#include "services/ads/InHouseAds.hpp"
#include "video/LoopbackBucket.hpp"
#include "video/VideoTestSupport.hpp"
#include "support/Connectivity.hpp"

namespace {
namespace fs = std::filesystem;
using engine::Orientation;
using engine::ScreenOrientation;
using game::TobbinTVMenu;
using test::video::readFile;
using test::video::writeFile;

// Takes the part of whoever opened the screen. It only counts the events and does not close the
// screen, so a test can go on looking at a screen that was left.
struct Owner {
    int backs = 0, shops = 0;
    void onBack() { ++backs; }
    void onShop() { ++shops; }
};

// The first entry carries extra quotes inside its title and MP4 address. They must survive in the
// loaded data and the title, and be gone from the address that is played.
const char* kCatalogue = R"([
  {"id": "a", "title": "\"Wumpet\" Takes Off", "videoURLMP4": "\"videos/a.mp4\"", "videoURLMov": "videos/a.mov",
   "thumbnailURL": "thumbs/a.jpg"},
  {"id": "b", "title": "Second", "videoURLMP4": "videos/b.mp4", "videoURLMov": "", "thumbnailURL": "thumbs/b.jpg"},
  {"id": "c", "title": "Third", "videoURLMP4": "videos/c.mp4", "videoURLMov": "", "thumbnailURL": "thumbs/c.jpg"}
])";

// The channel screen as the game controller builds it, over a bucket folder of its own.
class TobbinTVMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = test::video::tempFolder("fw-channel-data");
        bucketDir = test::video::tempFolder("fw-channel-bucket");
        test::video::resetWorld(dataDir);
        // The bucket is a plain folder here, without a server. The closing slash matters, because
        // file names such as "VideoList.json" belong right behind it.
        engine::Settings::set("bucketUrl", bucketDir.string() + "/");
        writeFile(bucketDir / "VideoList.json", kCatalogue);
        // All three thumbnails are the same picture; tiles are told apart by their catalogue
        // entry.
        for (const char* t : {"a", "b", "c"})
            writeFile(bucketDir / "thumbs" / (std::string(t) + ".jpg"),
                      readFile(fs::path(FW_SOURCE_DIR) / "bucket/thumbnails/flight.jpg"));
        // The spies go in before any screen exists, so that its first movie already meets them.
        movies = test::video::installSpyMovies();
        analytics = test::video::installSpyAnalytics();
        game::GameSaveManager::loadData();
    }
    void TearDown() override {
        engine::MoviePlayer::setBackend(nullptr);
        engine::Log::stopCapture();
    }

    TobbinTVMenu* open() {
        menu = game::UIManager::instantiateTobbinTVMenu();
        if (!menu) return nullptr;
        // The owner is subscribed before init(), so an event raised as early as the loading is
        // counted too. Only the pointer is kept here: the screen belongs to the scene and ends
        // with its game object.
        menu->onGoToShopMenu.subscribe<&Owner::onShop>(&owner);
        menu->onBackButtonClick.subscribe<&Owner::onBack>(&owner);
        menu->init();
        return menu;
    }
    // Opens the screen and waits for its carousel with every thumbnail fetched.
    TobbinTVMenu* browse() {
        if (!open()) return nullptr;
        h.runUntil([&] {
            const auto& tiles = menu->videoList->videoItemList;
            // An empty list must not count as ready: the loop below would find no inactive tile
            // and end the wait before the catalogue has arrived.
            if (tiles.empty()) return false;
            for (const auto& t : tiles)
                if (!t->isActive()) return false;
            return true;
        });
        return menu;
    }
    void chooseShownTile() {
        // A click goes to the tile the carousel currently shows; right after opening that is the
        // first, clip "a".
        h.click(menu->videoList->videoItemList[menu->videoList->currentIndex]->gameObject());
    }
    // The tuning record with the video-load zone set as given.
    void tune(bool zoneOn, int first, int repeat) {
        // Tests that skip this have no tuning record, and then the ad zone is never applied.
        // `first` is the count that brings the first ad ever, `repeat` the one for each later ad.
        writeFile(bucketDir / "update.txt",
                  "{\"showAdInVideoLoadZone\": " + std::string(zoneOn ? "true" : "false") +
                      ", \"videosBeforeFirstAdInVideoLoadZone\": " + std::to_string(first) +
                      ", \"videosPerAdInVideoLoadZone\": " + std::to_string(repeat) + "}");
        game::GameDataManager::instance()->loadData();
        h.runUntil([] {
            const auto* d = game::GameDataManager::instance()->gameData();
            return d != nullptr;
        });
    }
    // The two checks are not opposites: each wants all three objects in its own state, so a screen
    // switched only halfway fails both.
    bool switchedOff() const {
        return !menu->backButton->isActive() && !menu->videoList->gameObject()->activeSelf() &&
               menu->fadeBlack->activeSelf();
    }
    bool switchedOn() const {
        return menu->backButton->isActive() && menu->videoList->gameObject()->activeSelf() &&
               !menu->fadeBlack->activeSelf();
    }
    void endMovie() {
        // ASSERT leaves only this helper, not the test that calls it; it keeps back() from being
        // called on an empty list.
        ASSERT_FALSE(movies->started.empty());
        movies->started.back()->finish();
    }
    // Counts lines equal to `line` as a whole, while capturedContains() is also content with a
    // part of one.
    std::size_t countLines(const std::string& line) const {
        std::size_t n = 0;
        for (const auto& l : engine::Log::captured())
            n += l == line;
        return n;
    }

    fs::path dataDir, bucketDir;
    test::video::SpyMovieBackend* movies = nullptr;
    std::shared_ptr<std::vector<std::string>> analytics;
    test::video::ChannelHarness h;
    TobbinTVMenu* menu = nullptr;
    Owner owner;
};
}  // namespace

TEST_F(TobbinTVMenuTest, OfflineTheBoxSitsOverTheLoadingLabelAndOkLeaves) {
    // Names under .invalid are reserved and never resolve, so this reads as offline on a machine
    // with a network too.
    test::watchConnectivity("nonexistent.invalid");
    ASSERT_TRUE(open());
    h.frames(2);
    ASSERT_TRUE(menu->okMessageOverlay);
    EXPECT_EQ(menu->okMessageOverlay->message->string(), "NO INTERNET CONNECTION");
    ASSERT_TRUE(menu->loadingOverlay);
    EXPECT_EQ(menu->loadingOverlay->loadingLabel->string(), "LOADING");
    EXPECT_FALSE(menu->loadingOverlay->background->activeSelf());
    // The online tests find this line once per opening; its absence shows that the catalogue was
    // not even asked for.
    EXPECT_FALSE(engine::Log::capturedContains("VIDEO2"));
    h.click(menu->backButton->gameObject());  // not wired offline
    EXPECT_EQ(owner.backs, 0);
    h.click(menu->okMessageOverlay->okButton->gameObject());
    EXPECT_FALSE(menu->okMessageOverlay);
    EXPECT_FALSE(menu->loadingOverlay);
    EXPECT_EQ(owner.backs, 1);
}

TEST_F(TobbinTVMenuTest, BackBeforeTheCatalogueArrivesLeavesAndTheLateCatalogueChangesNothing) {
    // Only the HTTPS bucket can hold an answer back; a folder has no moment between question and
    // answer to test.
    test::LoopbackBucket https(bucketDir);
    engine::Settings::set("bucketUrl", https.base());
    engine::Settings::set("caFile", https.caFile());
    https.hold("/VideoList.json");
    ASSERT_TRUE(open());
    // Waits until the request has reached the server, so that Back falls while the answer is
    // pending and not before the question.
    h.runUntil([&] { return https.requestsFor("/VideoList.json") == 1; });
    h.frames(3);
    EXPECT_TRUE(menu->loadingOverlay);
    h.click(menu->backButton->gameObject());
    EXPECT_EQ(owner.backs, 1);
    EXPECT_FALSE(menu->loadingOverlay);
    // The owner only counted, so the screen is still alive when the answer comes. The 30 frames
    // give a late catalogue time to do harm: tiles or a thumbnail request would show that it was
    // still used.
    https.release();
    h.frames(30);
    EXPECT_TRUE(menu->videoDataList.empty());
    EXPECT_TRUE(menu->videoList->videoItemList.empty());
    EXPECT_EQ(https.requests(), std::vector<std::string>{"/VideoList.json"});  // no thumbnail asked for
}

TEST_F(TobbinTVMenuTest, AFailedCatalogueLogsLoadFailedKeepsTheLabelAndBackStillLeaves) {
    fs::remove(bucketDir / "VideoList.json");
    ASSERT_TRUE(open());
    h.runUntil([] { return engine::Log::capturedContains("LOAD FAILED"); }, 50);
    EXPECT_EQ(countLines("VIDEO2"), 1u);
    EXPECT_EQ(countLines("LOAD FAILED"), 1u);
    // A failed load brings neither a box nor a retry: the label stays, and unlike offline the back
    // button is wired and is the way out.
    EXPECT_TRUE(menu->loadingOverlay);
    EXPECT_FALSE(menu->okMessageOverlay);
    h.click(menu->backButton->gameObject());
    EXPECT_EQ(owner.backs, 1);
    EXPECT_FALSE(menu->loadingOverlay);
}

// The texts go from an empty list over broken JSON and JSON of another shape to entries without an
// address. In the last one the MP4 address is nothing but quotes, which counts as empty, and the
// filled MOV address does not save the entry.
TEST_F(TobbinTVMenuTest, AnEmptyOrUnreadableCatalogueSaysNoVideosAndOkLeaves) {
    // Entries without a clip to play are left out: played, they would open the catalogue itself.
    for (const char* text : {"[]", "{", "<html>NoSuchKey</html>", "[1, 2]", "{\"videos\": []}", "[{}, {}]",
                             R"([{"id": "x", "title": "X", "videoURLMP4": "", "thumbnailURL": "thumbs/a.jpg"}])",
                             R"([{"id": "x", "videoURLMP4": "\"\"", "videoURLMov": "videos/a.mov"}])"}) {
        writeFile(bucketDir / "VideoList.json", text);
        owner = {};
        ASSERT_TRUE(open());
        h.runUntil([&] { return menu->okMessageOverlay.get() != nullptr; }, 50);
        ASSERT_TRUE(menu->okMessageOverlay) << text;
        EXPECT_EQ(menu->okMessageOverlay->message->string(), "NO VIDEOS AVAILABLE") << text;
        h.click(menu->okMessageOverlay->okButton->gameObject());
        EXPECT_EQ(owner.backs, 1) << text;
        EXPECT_FALSE(menu->loadingOverlay) << text;
        // Each round opens a new screen, so the old one is destroyed and given a frame to go;
        // `menu` must not be used between here and the next open().
        h.scene.scene->destroy(menu->gameObject());
        h.frame();
    }
}

TEST_F(TobbinTVMenuTest, TheCatalogueFillsTheCarouselAndTheLoadingLabelGoes) {
    ASSERT_TRUE(browse());
    ASSERT_EQ(menu->videoDataList.size(), 3u);
    EXPECT_EQ(menu->videoDataList[0].videoURLMP4, "\"videos/a.mp4\"");  // as received
    const auto& tiles = menu->videoList->videoItemList;
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[1]->videoData().id, "b");
    EXPECT_FALSE(menu->loadingOverlay);
    EXPECT_FALSE(menu->fadeBlack->activeSelf());
    // The carousel starts on the first tile: nothing lies to its left, so that arrow is off, and
    // two more lie to its right.
    EXPECT_FALSE(menu->videoList->leftArrowButton->gameObject()->activeSelf());
    EXPECT_TRUE(menu->videoList->rightArrowButton->gameObject()->activeSelf());
    EXPECT_EQ(countLines("VIDEO2"), 1u);
}

TEST_F(TobbinTVMenuTest, AChosenClipPlaysWithLandscapeAllowedOnlyForTheMovie) {
    ASSERT_TRUE(browse());
    // Starts the log afresh, so that the comparison below sees only the lines that this choice
    // writes.
    engine::Log::startCapture();
    chooseShownTile();
    ASSERT_EQ(movies->started.size(), 1u);
    const engine::MoviePtr movie = movies->started[0];
    // The address without its quotes, against the catalogue's.
    EXPECT_EQ(movie->url(), engine::Url::fromPath(fs::absolute(bucketDir)) + "/videos/a.mp4");
    EXPECT_TRUE(movie->options().access.allowFile);
    EXPECT_EQ(movie->options().controls, engine::MovieControlMode::Full);
    EXPECT_EQ(movie->options().scaling, engine::MovieScaling::AspectFit);
    EXPECT_EQ(movie->options().background, (engine::Color{0, 0, 0, 0}));
    // The title goes to analytics with its inner quotes; only the address loses them.
    EXPECT_EQ(*analytics, std::vector<std::string>{"Video : \"Wumpet\" Takes Off"});
    const std::vector<std::string> steps = {"showVideo", "fadeBlack", "setActive", "setActive2",
                                            "setActive3"};
    // The whole list is compared, so an added line, a missing one or another order fails the test.
    EXPECT_EQ(engine::Log::captured(), steps);

    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ScreenOrientation::current(), Orientation::AutoRotation);
        EXPECT_TRUE(engine::Device::autorotateToLandscapeLeft());
        EXPECT_TRUE(engine::Device::autorotateToLandscapeRight());
        EXPECT_TRUE(switchedOff());
        h.frame();
    }
    endMovie();
    // The two waits enclose the delay of 0.5 s: at 0.45 s the screen must still be off, at 0.55 s
    // it must be back.
    h.scene.runUntil(engine::Time::time() + 0.45);
    EXPECT_TRUE(switchedOff());  // half a second after the movie
    EXPECT_EQ(ScreenOrientation::current(), Orientation::AutoRotation);
    h.scene.runUntil(engine::Time::time() + 0.1);
    EXPECT_TRUE(switchedOn());
    EXPECT_EQ(ScreenOrientation::current(), Orientation::Portrait);
    EXPECT_FALSE(engine::Device::autorotateToLandscapeLeft());
    EXPECT_FALSE(engine::Device::autorotateToLandscapeRight());
    // Written once when the screen was switched off and once more when it came back.
    EXPECT_EQ(countLines("setActive3"), 2u);
    EXPECT_EQ(game::GameConfig::numVideos(), 0);  // no tuning record: the zone is never applied
}

TEST_F(TobbinTVMenuTest, AfterTheMovieTheScreenIsPortraitWhateverItWasBefore) {
    ASSERT_TRUE(browse());
    // Starts from a state the channel would not set itself: if it restored what it found, the
    // screen would end in LandscapeRight with the left side still allowed.
    ScreenOrientation::set(Orientation::LandscapeRight);
    engine::Device::setAutorotateToLandscapeLeft(true);
    chooseShownTile();
    endMovie();
    h.scene.runUntil(engine::Time::time() + 0.6);
    EXPECT_EQ(ScreenOrientation::current(), Orientation::Portrait);
    EXPECT_FALSE(engine::Device::autorotateToLandscapeLeft());
    EXPECT_FALSE(engine::Device::autorotateToLandscapeRight());
}

TEST_F(TobbinTVMenuTest, AddressesTheMoviePlayerMayNotOpenAreRefusedAndTheScreenComesBack) {
    fs::create_directories(bucketDir / "videos");
    const std::string outside = test::video::tempFolder("fw-outside").string() + "/clip.mp4";
    // The file exists, so a refusal cannot come from a missing file.
    writeFile(outside, "x");
    const std::vector<std::string> addresses = {"file:///etc/passwd",
                                                "file://" + outside,
                                                "../" + fs::path(outside).filename().string(),
                                                "concat:videos/a.mp4|videos/b.mp4",
                                                "http://example.com/a.mp4",
                                                "ftp://example.com/a.mp4",
                                                "videos/../../escape.mp4"};
    for (const auto& address : addresses) {
        writeFile(bucketDir / "VideoList.json",
                  R"([{"id": "x", "title": "X", "videoURLMP4": ")" + address + R"(", "thumbnailURL": ""}])");
        owner = {};
        ASSERT_TRUE(browse()) << address;
        engine::Log::startCapture();
        chooseShownTile();
        // Two outcomes are accepted: the screen refuses the address and starts no movie, or it
        // passes on a path inside the bucket, which the test then fails by hand as a player would.
        // Either way the same log line and the same return of the screen must follow.
        const bool refusedHere = movies->started.empty();
        if (!refusedHere) {  // an address the rules let through must be one inside the bucket
            const auto path = engine::Url::toPath(movies->started.back()->url());
            ASSERT_TRUE(path) << address;
            // rfind() with position 0 means "starts with". The path is normalized first, because
            // "bucket/videos/../../escape.mp4" also begins with the bucket's folder although it
            // leads out of it.
            EXPECT_EQ(path->lexically_normal().string().rfind(fs::absolute(bucketDir).string(), 0), 0u)
                << address;
            movies->started.back()->finish("cannot open");
        }
        EXPECT_TRUE(engine::Log::capturedContains("Movie cannot be played: ")) << address;
        h.scene.runUntil(engine::Time::time() + 0.6);
        EXPECT_TRUE(switchedOn()) << address;
        EXPECT_EQ(ScreenOrientation::current(), Orientation::Portrait) << address;
        // The next round reads an empty list as a refusal, so this round's movie must not stay in
        // it.
        movies->started.clear();
        h.scene.scene->destroy(menu->gameObject());
        h.frame();
    }
}

// Each choice raises a counter, and the ad is due when it reaches the threshold: `first` as long
// as the save has seen no ad in this zone, `repeat` from then on. With 1 and 3, the first choice
// is due and sets the counter to 0; the next two make 1 and 2, and the fourth choice makes 3 and
// is due again.
TEST_F(TobbinTVMenuTest, TheVideoLoadAdZoneComesDueAtItsThresholds) {
    struct Case {
        const char* what;
        bool zoneOn, removedAds, shownBefore;
        int first, repeat;
        std::vector<bool> due;  // per choice, in order
    } cases[] = {
        {"first 1, then every 3rd", true, false, false, 1, 3, {true, false, false, true, false, false, true}},
        {"already shown: every 3rd", true, false, true, 1, 3, {false, false, true, false, false, true}},
        {"first 2, then every 1", true, false, false, 2, 1, {false, true, true, true}},
        {"the defaults' 1 and 1", true, false, false, 1, 1, {true, true, true}},
        {"ads removed", true, true, false, 1, 1, {false, false, false}},
        {"zone off", false, false, false, 1, 1, {false, false, false}},
    };
    for (const auto& c : cases) {
        // Counter and save outlive a screen, so each case starts them anew; otherwise one case's
        // last ad would shift the next one's pattern.
        game::GameConfig::resetCounters();
        game::GameSaveManager::initGameSave();
        game::GameSaveManager::gameSave()->hasRemovedAds = c.removedAds;
        game::GameSaveManager::gameSave()->hasShownAdInVideoLoadZone = c.shownBefore;
        auto ads = test::video::installSpyAds();
        tune(c.zoneOn, c.first, c.repeat);
        ASSERT_TRUE(browse()) << c.what;
        for (std::size_t i = 0; i < c.due.size(); ++i) {
            // Log, movies and ads are emptied before each choice, so the checks see this choice
            // alone and not an earlier ad.
            engine::Log::startCapture();
            movies->started.clear();
            ads->clear();
            chooseShownTile();
            EXPECT_EQ(engine::Log::capturedContains("SHOULD SHOW AD"), c.due[i]) << c.what << " #" << i + 1;
            if (c.due[i]) {
                EXPECT_EQ(*ads, std::vector<std::string>{std::string("video ") + TobbinTVMenu::kVideoAdZone});
                EXPECT_TRUE(movies->started.empty()) << c.what;
                EXPECT_TRUE(menu->fadeBlack->activeSelf());
                EXPECT_EQ(game::GameConfig::numVideos(), 0);
                h.frames(5);
                EXPECT_TRUE(movies->started.empty()) << c.what;  // only the ad's close starts it
                // Stands for the player closing the ad. The movie starts inside this call, with no
                // frame in between.
                game::AdManager::onRewardedAdHidden().raise();
                EXPECT_TRUE(engine::Log::capturedContains("ON AD CLOSED"));
            } else {
                EXPECT_TRUE(ads->empty()) << c.what;
            }
            ASSERT_EQ(movies->started.size(), 1u) << c.what << " #" << i + 1;
            endMovie();
            // Waits past the half second in which the screen is still off, since the next choice
            // needs the tile to be active again.
            h.scene.runUntil(engine::Time::time() + 0.6);
            ASSERT_TRUE(switchedOn());
        }
        if (c.removedAds || !c.zoneOn) {
            // A zone that does not apply does not count either, so the choices made meanwhile do
            // not bring an ad nearer.
            EXPECT_EQ(game::GameConfig::numVideos(), 0) << c.what;
        }
        h.scene.scene->destroy(menu->gameObject());
        h.frame();
    }
}

TEST_F(TobbinTVMenuTest, ADueAdIsSavedFirstAndOneCloseStartsTheKeptClipOnce) {
    auto ads = test::video::installSpyAds();
    tune(true, 1, 1);
    ASSERT_TRUE(browse());
    chooseShownTile();
    // On disk before anything else happened.
    const auto saved = game::GameSave::decodeFile(readFile(game::GameSaveManager::filePath()));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->hasShownAdInVideoLoadZone);
    // The screen listens for the ad's close only while it waits for one; the count is back at 0
    // once the close has come.
    EXPECT_EQ(game::AdManager::onRewardedAdHidden().countFor(menu), 1u);
    // Taps on the faded screen choose nothing more.
    chooseShownTile();
    EXPECT_EQ(ads->size(), 1u);
    game::AdManager::onRewardedAdHidden().raise();
    // The second close finds no listener any more, so the clip is not started twice.
    game::AdManager::onRewardedAdHidden().raise();
    EXPECT_EQ(movies->started.size(), 1u);
    // The last 12 characters are exactly "videos/a.mp4", the clip that was kept while the ad was
    // showing.
    EXPECT_EQ(movies->started[0]->url().substr(movies->started[0]->url().size() - 12), "videos/a.mp4");
    EXPECT_EQ(game::AdManager::onRewardedAdHidden().countFor(menu), 0u);
    EXPECT_EQ(countLines("ON AD CLOSED"), 1u);
}

TEST_F(TobbinTVMenuTest, AScreenThatWasLeftNeverReactsToALateAdClose) {
    test::video::installSpyAds();
    tune(true, 1, 1);
    ASSERT_TRUE(browse());
    chooseShownTile();
    EXPECT_EQ(game::AdManager::onRewardedAdHidden().countFor(menu), 1u);
    // Kept as a plain address to look up the subscription by; the screen behind it is gone after
    // the next line and must not be touched through it.
    const void* left = menu;
    h.scene.scene->destroy(menu->gameObject());
    // Checked before the next frame: the subscription must end with destroy() itself, or a close
    // in between would call into a dead screen.
    EXPECT_EQ(game::AdManager::onRewardedAdHidden().countFor(left), 0u);
    h.frame();
    game::AdManager::onRewardedAdHidden().raise();
    h.frames(2);
    EXPECT_TRUE(movies->started.empty());
    EXPECT_FALSE(engine::Log::capturedContains("ON AD CLOSED"));
}

TEST_F(TobbinTVMenuTest, WithTheInHouseAdsTheClipStartsWhenTheAdCloses) {
    // Set before the ads are installed and lets them close without a click, so a few frames are
    // enough for the clip to start.
    engine::Settings::set("adsAutoClose", true);
    services::InHouseAds::install(*h.scene.scene);
    tune(true, 1, 1);
    ASSERT_TRUE(browse());
    chooseShownTile();
    EXPECT_TRUE(movies->started.empty());
    h.frames(3);
    EXPECT_EQ(movies->started.size(), 1u);
}

// No ad spy is installed, so the due ad is shown by the screen's own ad menu. Its close button
// leads on to the clip; its shop button tells the owner and drops the clip.
TEST_F(TobbinTVMenuTest, WithoutAnAdNetworkTheInHouseAdScreenStandsIn) {
    tune(true, 1, 1);
    ASSERT_TRUE(browse());
    chooseShownTile();
    ASSERT_TRUE(menu->adMenu);
    EXPECT_TRUE(movies->started.empty());
    h.click(menu->adMenu->closeButton->gameObject());
    EXPECT_FALSE(menu->adMenu);
    ASSERT_EQ(movies->started.size(), 1u);
    endMovie();
    h.scene.runUntil(engine::Time::time() + 0.6);
    ASSERT_TRUE(switchedOn());

    // With a repeat of 1 this second choice is due at once, so the ad menu comes up again.
    chooseShownTile();
    ASSERT_TRUE(menu->adMenu);
    h.click(menu->adMenu->goToShopButton->gameObject());
    EXPECT_EQ(owner.shops, 1);
    EXPECT_FALSE(menu->adMenu);
    // Still the one movie from the first choice.
    EXPECT_EQ(movies->started.size(), 1u);
    EXPECT_TRUE(switchedOn());  // usable again should nobody take it away
}

TEST_F(TobbinTVMenuTest, LeavingDuringAMovieEndsItAndPutsTheScreenBackToPortrait) {
    ASSERT_TRUE(browse());
    chooseShownTile();
    ASSERT_EQ(movies->started.size(), 1u);
    // This handle is the test's own, so the movie can still be asked after the screen is gone.
    const engine::MoviePtr movie = movies->started[0];
    h.scene.scene->destroy(menu->gameObject());
    // No frame runs between destroy() and these checks: the close request and the return to
    // portrait cannot wait for the usual half second, as the screen that would count it no longer
    // exists.
    EXPECT_TRUE(movie->closeRequested());
    EXPECT_EQ(ScreenOrientation::current(), Orientation::Portrait);
    EXPECT_FALSE(engine::Device::autorotateToLandscapeLeft());
}

TEST_F(TobbinTVMenuTest, ARealClipPlaysThroughTheChannelToItsEndAndTheScreenComesBack) {
    // Takes the spy's place as backend, so `movies` gets nothing in this test. The harness needs
    // the player too: its frames then step the movie along with the scene.
    platform::FfmpegMoviePlayer* player = platform::FfmpegMoviePlayer::install(true);
    h.player = player;
    fs::create_directories(bucketDir / "videos");
    fs::copy_file(test::video::clip("two-seconds-libx264", 2), bucketDir / "videos/a.mp4");
    ASSERT_TRUE(browse());
    chooseShownTile();
    ASSERT_TRUE(menu->movie());
    const engine::MoviePtr movie = menu->movie();
    int frames = 0;
    // The limit of 600 frames, five times the clip's length, ends the test should the movie hang.
    while (!movie->isDone() && frames < 600) {
        EXPECT_TRUE(switchedOff());
        h.frame();
        ++frames;
    }
    EXPECT_FALSE(movie->failed()) << movie->error();
    EXPECT_NEAR(frames, 120, 5);
    h.scene.runUntil(engine::Time::time() + 0.6);
    EXPECT_TRUE(switchedOn());
    EXPECT_EQ(ScreenOrientation::current(), Orientation::Portrait);
}
