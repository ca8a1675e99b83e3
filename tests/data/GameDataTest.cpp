/*
 * Checks the tuning record, the rule that paces ads by it, and the identifiers read from the
 * settings. Tuning text goes through GameData::parse into a record; AdZonePacing::apply then takes
 * that record, the player's save and a running counter and decides whether a zone fires now. Most
 * tests call these two directly with local values. The save-file test instead goes through
 * atMoment, which works on the shared managers and counters, so it has to set those up in order
 * first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/data/AdZonePacing.hpp"
#include "game/data/GameConfig.hpp"
#include "game/data/GameData.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/data/GameSaveManager.hpp"
#include "support/Harness.hpp"
#include "support/Process.hpp"
#include "support/Connectivity.hpp"

namespace {
namespace fs = std::filesystem;
using game::AdZonePacing;
using game::GameData;
using game::GameSave;

// Parsing an empty object gives the same record as a value-initialised one, so parse does not fill
// in the defaults by itself. The defaults come by value: changing one copy must not show up in the
// next.
TEST(GameDataRecord, ANewRecordIsBlankAndEachDefaultRecordIsNew) {
    EXPECT_EQ(GameData{}, *GameData::parse("{}"));
    GameData a = GameData::retrieveDefaultGameData();
    a.gravity = 1;
    EXPECT_EQ(a.gravity, 1);
    const GameData b = GameData::retrieveDefaultGameData();
    EXPECT_EQ(b.gravity, 1500);
    EXPECT_EQ(b.bouncePower, 500);
    EXPECT_EQ(b.fallSpeedY, -750);
    EXPECT_FLOAT_EQ(b.obstacleStartTime, 0.75f);
    EXPECT_FLOAT_EQ(b.obstacleTime, 1.75f);
    EXPECT_EQ(b.gamesPerAdInGameOverZone, 5);
    EXPECT_TRUE(b.showAdInVideoLoadZone);
    EXPECT_FALSE(b.showCrossPromotion);
}

// The live tuning is the built-in defaults paced for a player: no interstitial at launch, the
// first game-over ad after the 3rd game over, the video-load ad before the 3rd clip and every 3rd.
TEST(GameDataRecord, TheEmbeddedTuningFileIsTheDefaultsPacedForAPlayer) {
    const auto text = engine::Storage::readFile(fs::path(FW_SOURCE_DIR) / "bucket/update.txt");
    ASSERT_TRUE(text);
    const auto parsed = GameData::parse(*text);
    ASSERT_TRUE(parsed) << parsed.error();
    // Whole records are compared, so a key changed in the tuning file but not listed here fails
    // the test, and so does a changed default that the file does not follow.
    GameData expected = GameData::retrieveDefaultGameData();
    expected.showAdInTitleMenuZone = false;
    expected.gamesBeforeFirstAdInGameOverZone = 3;
    expected.videosBeforeFirstAdInVideoLoadZone = 3;
    expected.videosPerAdInVideoLoadZone = 3;
    EXPECT_EQ(*parsed, expected);

    // The moments (1-based, over one launch of a new installation) at which each zone fires.
    struct Case {
        AdZonePacing::Zone zone;
        std::vector<int> fires;
    };
    // For the game-over zone the first threshold is 3 and the repeat threshold stays at the
    // default 5: moments 1 and 2 only count, 3 fires and puts the counter back to 0, then 4 to 7
    // raise it to 4 and 8 fires, as does 13. The title zone is switched off and stays silent.
    for (const Case& c : {Case{AdZonePacing::Zone::GameOver, {3, 8, 13}},
                          Case{AdZonePacing::Zone::VideoLoad, {3, 6, 9, 12}},
                          Case{AdZonePacing::Zone::TitleMenu, {}}}) {
        // The save and the counter last through all 13 moments but start anew for each zone. The
        // save carries the flag that moves a zone from its first threshold to its repeat one.
        GameSave save;
        int32_t counter = 0;
        std::vector<int> fires;
        for (int moment = 1; moment <= 13; ++moment)
            if (AdZonePacing::apply(c.zone, *parsed, save, counter)) fires.push_back(moment);
        EXPECT_EQ(fires, c.fires) << static_cast<int>(c.zone);
    }
}

TEST(GameDataRecord, ParseKeepsKnownKeysOnlyAndRefusesWrongTypes) {
    struct Case {
        const char* json;
        bool ok;
        const char* errorPart;
    };
    // The numeric rows sit at the edges of the types. 3.0 passes as an integer because it has no
    // fraction, while 2.5 does not. 4294967296 is 2^32, more than a 32-bit integer holds. 1e39
    // fits a double but not a float (about 3.4e38), so the range check refuses it; 1e400 overflows
    // even a double and already fails in the JSON parser, hence the different message.
    const Case cases[] = {
        {R"({"gravity":2000})", true, ""},
        {R"({"gravity":2000,"Gravity":1,"unknown":[1]})", true, ""},
        {R"({"gamesPerAdInGameOverZone":3.0})", true, ""},
        {R"({"showCrossPromotion":true})", true, ""},
        {"", false, "empty body"},
        {"<html></html>", false, "parse error"},
        {"[]", false, "expected a JSON object"},
        {"\"text\"", false, "expected a JSON object"},
        {R"({"gravity":"2000"})", false, "gravity: expected a number"},
        {R"({"gravity":null})", false, "gravity: expected a number"},
        {R"({"gravity":1e39})", false, "gravity: number out of range"},
        {R"({"gravity":1e400})", false, "number overflow"},
        {R"({"gravity":NaN})", false, "parse error"},
        {R"({"showAdInGameOverZone":1})", false, "showAdInGameOverZone: expected true or false"},
        {R"({"gamesPerAdInGameOverZone":2.5})", false, "gamesPerAdInGameOverZone: expected an integer"},
        {R"({"gamesPerAdInGameOverZone":4294967296})", false,
         "gamesPerAdInGameOverZone: integer out of range"},
        {R"({"gravity":1)", false, "parse error"},
    };
    for (const Case& c : cases) {
        const auto r = GameData::parse(c.json);
        EXPECT_EQ(r.ok(), c.ok) << c.json;
        // Only a fragment of the message is matched, so the wording around it may change without
        // breaking the table.
        EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << c.json << " -> " << r.error();
    }
    EXPECT_EQ(GameData::parse(R"({"gravity":2000})")->gravity, 2000);
    // A key absent from the text is left at 0, not at its default of 1.75.
    EXPECT_EQ(GameData::parse(R"({"gravity":2000})")->obstacleTime, 0);
}

// The rule behind the table: an enabled zone adds 1 to the counter and compares it with the first
// threshold until it has once fired, and with the repeat threshold after that. Reaching or passing
// the threshold fires and sets the counter to 0. With a first threshold of 3, a counter of 2
// becomes 3 and fires, while a counter of 0 becomes 1 and waits.
TEST(AdZonePacingRule, DecidesEachMomentAsTheTableSays) {
    struct Case {
        const char* name;
        bool enabled;
        bool removedAds;
        bool hasShown;
        int32_t first;
        int32_t repeat;
        int32_t counterBefore;
        bool fires;
        int32_t counterAfter;
    };
    const Case cases[] = {
        {"switched off: counter untouched", false, false, false, 1, 1, 0, false, 0},
        {"ads removed: counter untouched", true, true, false, 1, 1, 0, false, 0},
        {"first threshold reached", true, false, false, 1, 5, 0, true, 0},
        {"first threshold not yet reached", true, false, false, 3, 1, 0, false, 1},
        {"first threshold reached on the third", true, false, false, 3, 1, 2, true, 0},
        {"repeat threshold after a firing", true, false, true, 1, 5, 0, false, 1},
        {"repeat threshold reached", true, false, true, 1, 5, 4, true, 0},
        {"repeat threshold of 0 fires every time", true, false, true, 9, 0, 0, true, 0},
        {"repeat threshold below 0 fires every time", true, false, true, 9, -3, 0, true, 0},
        {"first threshold of 0 fires at once", true, false, false, 0, 9, 0, true, 0},
        {"counter above the threshold fires", true, false, false, 2, 2, 7, true, 0},
    };
    // Each zone runs the same 11 rows through its own keys and its own flag, 33 runs in all, so a
    // zone wired to another one's fields shows up here.
    for (const auto zone :
         {AdZonePacing::Zone::TitleMenu, AdZonePacing::Zone::GameOver, AdZonePacing::Zone::VideoLoad}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            GameData d;
            GameSave s;
            s.hasRemovedAds = c.removedAds;
            // Points at the flag of the zone under test. Every zone in the loop needs a case below
            // that sets it, since it is dereferenced right after the switch.
            bool* shown = nullptr;
            switch (zone) {
                case AdZonePacing::Zone::TitleMenu:
                    d.showAdInTitleMenuZone = c.enabled;
                    d.gamesBeforeFirstAdInTitleMenuZone = c.first;
                    d.gamesPerAdInTitleMenuZone = c.repeat;
                    shown = &s.hasShownAdInTitleMenu;
                    break;
                case AdZonePacing::Zone::GameOver:
                    d.showAdInGameOverZone = c.enabled;
                    d.gamesBeforeFirstAdInGameOverZone = c.first;
                    d.gamesPerAdInGameOverZone = c.repeat;
                    shown = &s.hasShownAdInGameOverZone;
                    break;
                case AdZonePacing::Zone::VideoLoad:
                    d.showAdInVideoLoadZone = c.enabled;
                    d.videosBeforeFirstAdInVideoLoadZone = c.first;
                    d.videosPerAdInVideoLoadZone = c.repeat;
                    shown = &s.hasShownAdInVideoLoadZone;
                    break;
            }
            *shown = c.hasShown;
            int32_t counter = c.counterBefore;
            EXPECT_EQ(AdZonePacing::apply(zone, d, s, counter), c.fires);
            EXPECT_EQ(counter, c.counterAfter);
            // The flag only ever goes from false to true: a firing sets it, and a moment without
            // one leaves it as it was.
            EXPECT_EQ(*shown, c.hasShown || c.fires);
            // Only the zone's own flag may change.
            EXPECT_EQ(s.hasShownAdInTitleMenu + s.hasShownAdInGameOverZone + s.hasShownAdInVideoLoadZone,
                      static_cast<int>(c.hasShown || c.fires));
        }
    }
}

// Game 1 meets the first threshold and resets the counter. Games 2 to 5 raise it to 4, game 6
// reaches the repeat threshold of 5, and game 11 does so again.
TEST(AdZonePacingRule, WithTheDefaultsTheGameOverZoneFiresAtTheFirstGameAndThenEveryFifth) {
    const GameData d = GameData::retrieveDefaultGameData();
    GameSave s;
    int32_t counter = 0;
    std::vector<int> firedAt;
    for (int game = 1; game <= 11; ++game)
        if (AdZonePacing::apply(AdZonePacing::Zone::GameOver, d, s, counter)) firedAt.push_back(game);
    EXPECT_EQ(firedAt, (std::vector<int>{1, 6, 11}));
}

TEST(AdZonePacingRule, AFiringZoneWritesTheSaveFile) {
    const auto dir = test::makeTempDir("fw-pacing");
    // Set before the save manager loads, so that the save is read from and written to the
    // temporary directory rather than a player's own.
    engine::Storage::setDataDir(dir);
    const auto settings =
        engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
    ASSERT_TRUE(settings) << settings.error();
    test::watchConnectivity("nonexistent.invalid");  // defaults at once
    test::SceneHarness h;
    game::GameSaveManager::reset();
    game::GameSaveManager::loadData();
    game::GameDataManager::instance()->loadData();
    // The game count is shared state; left over from an earlier test it would shift the moments
    // checked below.
    game::GameConfig::resetCounters();
    EXPECT_TRUE(AdZonePacing::atMoment(AdZonePacing::Zone::GameOver));
    EXPECT_EQ(game::GameConfig::numGames(), 0);
    // Read back from the disk rather than asked of the manager, which shows that the firing moment
    // itself stored the flag with no separate save call.
    auto onDisk = GameSave::decodeFile(*engine::Storage::readFile(fs::path(dir) / "gamesave.json"));
    EXPECT_TRUE(onDisk->hasShownAdInGameOverZone);
    // The flag is set now, so the repeat threshold applies: this moment only raises the count from
    // 0 to 1.
    EXPECT_FALSE(AdZonePacing::atMoment(AdZonePacing::Zone::GameOver));
    EXPECT_EQ(game::GameConfig::numGames(), 1);
    game::GameSaveManager::reset();
    fs::remove_all(dir);
}

TEST(GameConfigIdentifiers, ComeFromTheSettingsInTheirDocumentedShapes) {
    const auto settings =
        engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
    ASSERT_TRUE(settings) << settings.error();
    // regex_match has to cover the whole string, so an identifier with extra characters fails
    // although the patterns carry no anchors.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    const std::regex flurry("[A-Z0-9]{20}");
    // Shapes only: the values themselves are never printed.
    EXPECT_TRUE(std::regex_match(game::GameConfig::gameThriveAppId(), guid));
    EXPECT_TRUE(std::regex_match(game::GameConfig::googleProjectNumber(), std::regex("[0-9]{13}")));
    EXPECT_TRUE(std::regex_match(game::GameConfig::gmcSenderId(), std::regex("[0-9]{12}")));
    EXPECT_TRUE(std::regex_match(game::GameConfig::flurryAndroidApiKey(), flurry));
    EXPECT_TRUE(std::regex_match(game::GameConfig::flurryIosApiKey(), flurry));
    // Compared with its setting as well, because the shape alone would not tell which key the
    // value was taken from.
    EXPECT_EQ(game::GameConfig::fuseGameId(), engine::Settings::string("fuseGoogleGameId"));
    EXPECT_TRUE(std::regex_match(game::GameConfig::fuseGameId(), std::regex("[0-9a-fA-F-]{36}")));
    EXPECT_TRUE(game::GameConfig::isAmazon());
}

}  // namespace
