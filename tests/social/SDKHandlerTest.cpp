/*
 * Checks what starting the push and analytics services passes on and what it logs. The fixture
 * installs two recording providers and keeps raw pointers to them; a test calls a start method,
 * then compares the recordings with the values in the settings and with the captured log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/sdk/OneSignalController.hpp"
#include "game/sdk/SDKHandler.hpp"
#include "services/ServicesFixture.hpp"
#include "services/push/LocalPush.hpp"

using game::SDKHandler;

namespace {
class RecordingPush : public game::PushProvider {
public:
    void start(const std::string& appId, const std::string& projectId, NotificationHandler h) override {
        starts.push_back(appId + "|" + projectId);
        handler = h;
    }
    std::vector<std::string> starts;
    NotificationHandler handler = nullptr;
};

class RecordingAnalytics : public game::AnalyticsProvider {
public:
    void start(const std::string& key) override { keys.push_back(key); }
    void logEvent(std::string_view event) override { events.emplace_back(event); }
    std::vector<std::string> keys;
    std::vector<std::string> events;
};

class SDKHandlerTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        auto p = std::make_unique<RecordingPush>();
        // Taken before the move, because ownership goes to the handler and p is null afterwards.
        push = p.get();
        SDKHandler::setPushProvider(std::move(p));
        auto a = std::make_unique<RecordingAnalytics>();
        analytics = a.get();
        game::FlurryController::setProvider(std::move(a));
    }
    RecordingPush* push = nullptr;
    RecordingAnalytics* analytics = nullptr;
};
}  // namespace

TEST_F(SDKHandlerTest, StartOneSignalLogsThenStartsPushAndAndroidAnalyticsWithTheConfiguredIds) {
    SDKHandler::StartOneSignal();
    // Comparing the whole log also proves that no second line was written.
    EXPECT_EQ(engine::Log::captured(), std::vector<std::string>{"OneSignal initialized?"});
    const std::string appId = engine::Settings::string("gameThriveAppId");
    const std::string project = engine::Settings::string("googleProjectNumber");
    // The lengths are checked because two empty values would match just as well in the comparisons
    // below.
    EXPECT_EQ(appId.size(), 36u);
    EXPECT_EQ(project.size(), 13u);
    EXPECT_EQ(push->starts, std::vector<std::string>{appId + "|" + project});
    EXPECT_EQ(push->handler, &game::OneSignalController::HandleNotification);
    // The push start also starts analytics, with the Android key; StartFlurry uses the iOS one.
    EXPECT_EQ(analytics->keys, std::vector<std::string>{engine::Settings::string("flurryAndroidApiKey")});
}

TEST_F(SDKHandlerTest, StartFlurryStartsAnalyticsWithTheIosKey) {
    SDKHandler::StartFlurry();
    EXPECT_EQ(analytics->keys, std::vector<std::string>{engine::Settings::string("flurryIosApiKey")});
    EXPECT_TRUE(push->starts.empty());
    EXPECT_TRUE(engine::Log::captured().empty());
}

TEST_F(SDKHandlerTest, TheLocalPushAdapterLogsItsStartWithoutTheIds) {
    // Installed after SetUp, so it takes the place of the recording provider and push is not
    // looked at in this test.
    services::LocalPush::install();
    SDKHandler::StartOneSignal();
    // Fatal on a wrong count, since the next lines index into the log.
    ASSERT_EQ(engine::Log::captured().size(), 2u);
    EXPECT_EQ(engine::Log::captured()[0], "OneSignal initialized?");
    // rfind with position 0 tries no later position, so it returns 0 just when the line begins
    // with the prefix.
    EXPECT_EQ(engine::Log::captured()[1].rfind("Push: ", 0), 0u);
    // Three values against two lines: six checks that no configured id or key shows up in the log.
    for (const char* key : {"gameThriveAppId", "googleProjectNumber", "flurryAndroidApiKey"})
        for (const auto& line : engine::Log::captured())
            EXPECT_EQ(line.find(engine::Settings::string(key)), std::string::npos) << key;
}
