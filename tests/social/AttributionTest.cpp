/*
 * Checks the path of attribution messages and the start of the attribution adapter. A message sent
 * by handler name goes to the AppsFlyerTrackerCallbacks object in the scene, which logs a line and
 * raises an event on AppsFlyerLayer, where a spy records it. In the other direction,
 * AppsFlyerLayer::Init calls the installed provider, which some tests replace with a recording
 * one. The tests read the captured log, so they depend on when the capture was last started.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/sdk/AppsFlyerLayer.hpp"
#include "game/sdk/AppsFlyerTrackerCallbacks.hpp"
#include "game/sdk/AppsFlyerUsageExample.hpp"
#include "services/ServicesFixture.hpp"
#include "services/attribution/LocalAttribution.hpp"

using game::AppsFlyerLayer;
using game::AppsFlyerTrackerCallbacks;

namespace {
// Records every raise of the eight attribution events, in order, as "Event(text)".
struct AttributionSpy {
    std::vector<std::string> raised;

    // Each event gets a method of its own that writes the event's name, so an event raised in
    // place of another shows up in the list.
    AttributionSpy() {
        AppsFlyerLayer::OnConversionDataSuccess().subscribe<&AttributionSpy::conversionSuccess>(this);
        AppsFlyerLayer::OnConversionDataFailed().subscribe<&AttributionSpy::conversionFailed>(this);
        AppsFlyerLayer::OnReceiptValidationSuccess().subscribe<&AttributionSpy::receiptSuccess>(this);
        AppsFlyerLayer::OnReceiptValidationFailed().subscribe<&AttributionSpy::receiptFailed>(this);
        AppsFlyerLayer::OnAppOpenAttributionSuccess().subscribe<&AttributionSpy::appOpenSuccess>(this);
        AppsFlyerLayer::OnAppOpenAttributionFailed().subscribe<&AttributionSpy::appOpenFailed>(this);
        AppsFlyerLayer::OnInAppBillingFailed().subscribe<&AttributionSpy::billingFailed>(this);
        AppsFlyerLayer::OnInAppBillingSuccess().subscribe<&AttributionSpy::billingSuccess>(this);
    }
    void conversionSuccess(const std::string& t) { raised.push_back("OnConversionDataSuccess(" + t + ")"); }
    void conversionFailed(const std::string& t) { raised.push_back("OnConversionDataFailed(" + t + ")"); }
    void receiptSuccess(const std::string& t) { raised.push_back("OnReceiptValidationSuccess(" + t + ")"); }
    void receiptFailed(const std::string& t) { raised.push_back("OnReceiptValidationFailed(" + t + ")"); }
    void appOpenSuccess(const std::string& t) { raised.push_back("OnAppOpenAttributionSuccess(" + t + ")"); }
    void appOpenFailed(const std::string& t) { raised.push_back("OnAppOpenAttributionFailed(" + t + ")"); }
    void billingFailed(const std::string& t) { raised.push_back("OnInAppBillingFailed(" + t + ")"); }
    // This event carries no text, so its entry has no parentheses.
    void billingSuccess() { raised.push_back("OnInAppBillingSuccess"); }
};

// Takes the place of the real adapter and only notes its calls, so a test can see what the facade
// passed on and how often.
class RecordingAttribution : public game::AttributionProvider {
public:
    void start(const std::string& key, const std::string& appId, bool debug) override {
        // One string per start, with the parts split by bars. An empty appId leaves two bars side
        // by side, as in "key||debug".
        starts.push_back(key + "|" + appId + "|" + (debug ? "debug" : "release"));
    }
    void requestConversionData() override { ++requests; }
    std::vector<std::string> starts;
    int requests = 0;
};

class AttributionTest : public test::ServicesTest {
protected:
    // The base SetUp comes first because it provides the harness scene. The capture starts only
    // after the first frame, so the tracker's own start line does not count in the tests' exact
    // log comparisons.
    void SetUp() override {
        ServicesTest::SetUp();
        services::LocalAttribution::install(*harness.scene);
        harness.frame();  // the tracker's first start
        engine::Log::startCapture();
    }
};
}  // namespace

TEST_F(AttributionTest, TheTrackerLogsItsStartOnceOnItsOwnObject) {
    // Starts a new capture and a second scene, because the fixture's tracker has already had its
    // first start. Installing alone must log nothing, and three frames must give one line, not
    // three.
    engine::Log::startCapture();
    test::SceneHarness fresh;
    services::LocalAttribution::install(*fresh.scene);
    EXPECT_EQ(logLinesWith("AppsFlyerTrackerCallbacks: Started"), 0) << "not before its first start";
    fresh.frames(3);
    ASSERT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_EQ(engine::Log::captured()[0], "AppsFlyerTrackerCallbacks: Started");
    EXPECT_NE(fresh.scene->findByPathSuffix("AppsFlyerTrackerCallbacks"), nullptr);
}

TEST_F(AttributionTest, EachMessageLogsItsLineThenRaisesItsOwnEventWithTheText) {
    // Lines are compared whole, so the spelling and the double spaces in them count. The text sent
    // is "T" for all rows, and onInAppBillingSuccess is the one that drops it.
    const struct {
        const char* handler;
        const char* line;
        const char* raised;
    } cases[] = {
        {"didReceiveConversionData", "AppsFlyerTrackerCallbacks: got conversion data = T",
         "OnConversionDataSuccess(T)"},
        {"didReceiveConversionDataWithError", "AppsFlyerTrackerCallbacks: got conversion data error = T",
         "OnConversionDataFailed(T)"},
        {"didFinishValidateReceipt", "AppsFlyerTrackerCallbacks: got didFinishValidateReceipt  = T",
         "OnReceiptValidationSuccess(T)"},
        {"didFinishValidateReceiptWithError",
         "AppsFlyerTrackerCallbacks: got idFinishValidateReceiptWithError error = T",
         "OnReceiptValidationFailed(T)"},
        {"onAppOpenAttribution", "AppsFlyerTrackerCallbacks: got onAppOpenAttribution  = T",
         "OnAppOpenAttributionSuccess(T)"},
        {"onAppOpenAttributionFailure",
         "AppsFlyerTrackerCallbacks: got onAppOpenAttributionFailure error = T",
         "OnAppOpenAttributionFailed(T)"},
        {"onInAppBillingSuccess", "AppsFlyerTrackerCallbacks: got onInAppBillingSuccess succcess",
         "OnInAppBillingSuccess"},
        {"onInAppBillingFailure", "AppsFlyerTrackerCallbacks: got onInAppBillingFailure error = T",
         "OnInAppBillingFailed(T)"},
    };
    AttributionSpy spy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        // Log and spy are both reset for each row, so the comparisons below also fail on a surplus
        // line or event.
        engine::Log::startCapture();
        spy.raised.clear();
        AppsFlyerTrackerCallbacks::sendMessage(c.handler, "T");
        EXPECT_EQ(engine::Log::captured(), std::vector<std::string>{c.line});
        EXPECT_EQ(spy.raised, std::vector<std::string>{c.raised});
    }
}

TEST_F(AttributionTest, AConversionErrorRaisesOnlyTheFailedEvent) {
    AttributionSpy spy;
    AppsFlyerTrackerCallbacks::sendMessage("didReceiveConversionDataWithError", "network timeout");
    // Comparing the whole list, not just looking for the entry, is what shows that no other event
    // was raised.
    EXPECT_EQ(spy.raised, std::vector<std::string>{"OnConversionDataFailed(network timeout)"});
    EXPECT_EQ(logLinesWith("AppsFlyerTrackerCallbacks: got conversion data error = network timeout"), 1);
}

TEST_F(AttributionTest, AMessageNobodyListensToOnlyLogs) {
    // No spy exists in this test, so the event is raised without a listener. The JSON text must
    // reach the log unchanged, quotes included.
    AppsFlyerTrackerCallbacks::sendMessage("didReceiveConversionData", R"({"af_status":"Organic"})");
    EXPECT_EQ(engine::Log::captured(),
              std::vector<std::string>{
                  R"(AppsFlyerTrackerCallbacks: got conversion data = {"af_status":"Organic"})"});
}

TEST_F(AttributionTest, AnUnknownHandlerOrAMissingTrackerIsOneLineAndNothingElse) {
    AttributionSpy spy;
    AppsFlyerTrackerCallbacks::sendMessage("didReceiveSomethingElse", "x");
    EXPECT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_EQ(logLinesWith("didReceiveSomethingElse"), 1);
    // Without its tracker object even a known handler name has no receiver. No frame runs in
    // between, so the destroyed object must be out of reach at once. The log count goes from 1 to
    // 2, one line for each undelivered message.
    harness.scene->destroy(harness.scene->findByPathSuffix("AppsFlyerTrackerCallbacks"));
    AppsFlyerTrackerCallbacks::sendMessage("didReceiveConversionData", "x");
    EXPECT_EQ(engine::Log::captured().size(), 2u);
    EXPECT_TRUE(spy.raised.empty());
}

TEST_F(AttributionTest, InitMarksTheFacadeInitialisedAndStartsTheAdapterWithTheAndroidKey) {
    auto recording = std::make_unique<RecordingAttribution>();
    // Taken before the move, since the facade owns the adapter afterwards and the test still has
    // to read its records.
    RecordingAttribution* adapter = recording.get();
    AppsFlyerLayer::setProvider(std::move(recording));
    EXPECT_FALSE(AppsFlyerLayer::isInit());
    AppsFlyerLayer::Init();
    EXPECT_TRUE(AppsFlyerLayer::isInit());
    // The two bars side by side mean that Init passed an empty app id along with the key, and
    // "debug" that it asked for debug mode.
    EXPECT_EQ(adapter->starts,
              std::vector<std::string>{engine::Settings::string("appsFlyerDevKey") + "||debug"});
    EXPECT_EQ(engine::Settings::string("appsFlyerDevKey").size(), 22u);
    EXPECT_EQ(engine::Settings::string("appsFlyerIosAppId").size(), 11u);
}

TEST_F(AttributionTest, TheLocalAdapterLogsItsStartWithoutItsKeys) {
    AppsFlyerLayer::Init();
    EXPECT_EQ(logLinesWith("Attribution: local tracker started"), 1);
    // Goes through all lines captured since SetUp, not just the start line, as the key must not
    // turn up in another one either.
    for (const auto& line : engine::Log::captured())
        EXPECT_EQ(line.find(engine::Settings::string("appsFlyerDevKey")), std::string::npos) << line;
}

TEST_F(AttributionTest, TheUsageExampleListensInitialisesAsksAndLogsTheConversionData) {
    auto recording = std::make_unique<RecordingAttribution>();
    RecordingAttribution* adapter = recording.get();
    AppsFlyerLayer::setProvider(std::move(recording));
    {
        // Constructing the example is enough: by the next line it has initialised the facade,
        // started the adapter once and asked for conversion data once.
        game::AppsFlyerUsageExample example;
        EXPECT_TRUE(AppsFlyerLayer::isInit());
        EXPECT_EQ(adapter->starts.size(), 1u);
        EXPECT_EQ(adapter->requests, 1);
        AppsFlyerTrackerCallbacks::sendMessage("didReceiveConversionData", "install=organic");
        // The example logs the bare text, without the tracker's prefix, and its line has to be the
        // last one.
        EXPECT_EQ(engine::Log::captured().back(), "install=organic");
    }
    // The example was the only listener in this test, so an empty event after the block shows that
    // its destruction ended the subscription.
    EXPECT_TRUE(AppsFlyerLayer::OnConversionDataSuccess().empty()) << "gone with the example";
}
