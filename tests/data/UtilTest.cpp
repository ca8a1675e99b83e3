/*
 * Exercises the static helpers of Util and the display metrics as they read off Android. Plain
 * helpers are called and compared directly, with the log captured where a refusal must also be
 * reported. A ping is a routine that needs an owner and passing frames, so those tests start it on
 * a PingOwner in a scene harness, step time by hand and inspect the answers its callback stored.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/net/Ping.hpp"
#include "engine/storage/Settings.hpp"
#include "game/util/DisplayMetricsAndroid.hpp"
#include "game/util/Util.hpp"
#include "support/Connectivity.hpp"
#include "support/Harness.hpp"

namespace {
namespace fs = std::filesystem;
using game::Util;

TEST(UtilConnectivity, AnswersWhetherTheConfiguredHostResolves) {
    const auto settings =
        engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
    ASSERT_TRUE(settings) << settings.error();
    test::watchConnectivity();
    EXPECT_TRUE(Util::HasInternet()) << "the shipped connectivity host is localhost";
    // The .invalid domain is reserved by standard, so no real host can carry such a name and the
    // expected false does not hang on the local network.
    for (const char* host : {"nonexistent.invalid", ""}) {
        test::watchConnectivity(host);
        EXPECT_FALSE(Util::HasInternet()) << host;
    }
}

TEST(UtilRandom, PicksOnlyElementsOfTheSetAndEachOfThem) {
    const int one[] = {7};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Util::randomValueInSet(one), 7);
    // With a fixed seed the 400 draws repeat from run to run, so the check that all four values
    // turn up does not depend on luck.
    engine::Random::seed(3);
    const std::vector<int> set{1, 2, 3, 4};
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(Util::randomValueInSet(std::span<const int>(set)));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(UtilLayerMask, IsTheBitOfTheUiLayerAndStaysCached) {
    EXPECT_EQ(Util::uiLayerMask(), 1 << 5);
    EXPECT_EQ(Util::uiLayerMask(), 1 << 5);
}

TEST(UtilDictionary, BuildsFromPairsAndRefusesOddCountsAndRepeatedKeys) {
    struct Case {
        std::vector<std::string> args;
        // An empty optional means the call is refused, which differs from an empty map: no
        // arguments at all is an even count and gives a valid, empty dictionary.
        std::optional<std::map<std::string, std::string>> expected;
        const char* logged;
    };
    const Case cases[] = {
        {{"a", "1", "b", "2"}, std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}, nullptr},
        {{}, std::map<std::string, std::string>{}, nullptr},
        {{"a", "1", "b"}, std::nullopt, "Util Error: createDictionary requires an even number of arguments!"},
        {{"a", "1", "a", "2"}, std::nullopt, "Util Error: createDictionary got the key \"a\" twice!"},
    };
    for (const Case& c : cases) {
        engine::Log::startCapture();
        EXPECT_EQ(Util::createDictionary(c.args), c.expected);
        const auto lines = engine::Log::stopCapture();
        if (c.logged)
            EXPECT_EQ(lines, (std::vector<std::string>{c.logged}));
        else
            EXPECT_TRUE(lines.empty());
    }
}

TEST(UtilPaths, StreamingAssetsIsTheAndroidAssetFolder) {
    EXPECT_EQ(Util::streamingAssetsPath(), "file:///android_asset/");
    EXPECT_EQ(Util::rayDistance, 150.0f);
}

TEST(DisplayMetrics, AreAllZeroOffAndroid) {
    EXPECT_EQ(game::DisplayMetricsAndroid::Density(), 0);
    EXPECT_EQ(game::DisplayMetricsAndroid::DensityDPI(), 0);
    EXPECT_EQ(game::DisplayMetricsAndroid::HeightPixels(), 0);
    EXPECT_EQ(game::DisplayMetricsAndroid::WidthPixels(), 0);
    EXPECT_EQ(game::DisplayMetricsAndroid::ScaledDensity(), 0);
    EXPECT_EQ(game::DisplayMetricsAndroid::XDPI(), 0);
    EXPECT_EQ(game::DisplayMetricsAndroid::YDPI(), 0);
}

// Keeps each answer in a list instead of a flag, so a callback that fires twice shows as two
// entries.
struct PingOwner : engine::Component {
    std::vector<bool> answers;
    void onIsDone(bool ok) { answers.push_back(ok); }
};

// Tries an ICMP datagram socket first and then a raw one, which usually needs special rights;
// opening either is enough, and the probe is closed again at once.
bool icmpAvailable() {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int s = ::socket(AF_INET, type, 1 /* ICMP */);
        if (s >= 0) {
            ::close(s);
            return true;
        }
    }
    return false;
}

TEST(UtilPing, AnAddressThatNeverAnswersReportsFalseOnceAfterTheLimit) {
    // TEST-NET-3 is never routed (TEST-NET-1 may be a local gateway); a name is no address.
    for (const char* address : {"203.0.113.1", "not-an-address"}) {
        // A new harness for each address restarts the clock, which the absolute times 1.4 and 1.6
        // below rely on.
        test::SceneHarness h;
        auto* owner = h.scene->createObject("pinger")->addComponent<PingOwner>();
        owner->startRoutine(Util::PingServer(address, [owner](bool ok) { owner->onIsDone(ok); }));
        h.runUntil(1.4);
        EXPECT_TRUE(owner->answers.empty()) << address;
        h.runUntil(1.6);
        EXPECT_EQ(owner->answers, std::vector<bool>{false}) << address;
        h.frames(30);
        EXPECT_EQ(owner->answers.size(), 1u);
    }
}

TEST(UtilPing, TheLoopbackAddressAnswersTrue) {
    if (!icmpAvailable()) GTEST_SKIP() << "this system grants no ICMP socket";
    test::SceneHarness h;
    auto* owner = h.scene->createObject("pinger")->addComponent<PingOwner>();
    owner->startRoutine(Util::PingServer("127.0.0.1", [owner](bool ok) { owner->onIsDone(ok); }));
    // The echo comes back within a millisecond or so; pace the frames so it can.
    for (int i = 0; i < 90 && owner->answers.empty(); ++i) {
        // Frames advance scene time without waiting for real time, so without this sleep the
        // ping's limit could run out before the echo arrives. Ninety rounds of 16.667 ms allow
        // about 1.5 s in all.
        usleep(16667);
        h.frame();
    }
    EXPECT_EQ(owner->answers, std::vector<bool>{true});
}

}  // namespace
