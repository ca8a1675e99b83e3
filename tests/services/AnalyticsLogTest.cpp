/*
 * Checks how AnalyticsLog turns events reported through FlurryController into lines of a JSON
 * file. Events wait in memory until flush() or the end of the log writes them, and the tests then
 * read the file back. The log belongs to the facade once installed, so uninstalling the services
 * is what destroys it. The data folder and the log capture come from the services fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameMain.hpp"
#include "engine/core/Log.hpp"
#include "game/sdk/FlurryController.hpp"
#include "services/ServicesFixture.hpp"
#include "services/analytics/AnalyticsLog.hpp"

using game::FlurryController;
using services::AnalyticsLog;

namespace {
// Handed to the log as its clock, so a written line can be compared byte for byte.
std::chrono::system_clock::time_point fixedTime() {
    // 2025-05-01T12:00:00.250Z
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1746100800250));
}

// Parses without exceptions, so a malformed line becomes a discarded value and keeps its place in
// the result. A file that cannot be opened gives an empty vector.
std::vector<nlohmann::json> readLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

std::vector<std::string> eventsIn(const std::filesystem::path& file) {
    std::vector<std::string> events;
    for (const auto& j : readLines(file))
        events.push_back(j.value("event", "<bad line>"));
    return events;
}

class AnalyticsLogTest : public test::ServicesTest {
protected:
    // A log that only writes when asked, so what the file holds depends on flush() alone.
    AnalyticsLog* install() {
        auto log = std::make_unique<AnalyticsLog>(file(), std::chrono::hours(1), &fixedTime);
        // Taken before the move hands ownership to the facade. The pointer is good until the
        // provider is replaced or the services are uninstalled.
        AnalyticsLog* raw = log.get();
        FlurryController::setProvider(std::move(log));
        return raw;
    }
    std::filesystem::path file() const { return dataDir / AnalyticsLog::fileName; }
};
}  // namespace

TEST_F(AnalyticsLogTest, TheFileHoldsEachEventOnceAfterAFlush) {
    AnalyticsLog* log = install();
    const std::string title = "Wumpet's Big Loop";
    FlurryController::logEvent(FlurryController::SHOP_CLICK);
    FlurryController::logEvent(FlurryController::VIDEO + title);
    FlurryController::logEvent(FlurryController::GAME_OVER);
    EXPECT_FALSE(std::filesystem::exists(file())) << "reporting an event does not touch the disk";
    log->flush();
    EXPECT_EQ(eventsIn(file()),
              (std::vector<std::string>{"Shop Opened", "Video : Wumpet's Big Loop", "Game Over"}));
    // Nothing is buffered here, so this flush must add no line; the final comparison would show
    // the first three events twice if the buffer were kept.
    log->flush();
    FlurryController::logEvent(FlurryController::PURCHASE_FAIL);
    log->flush();
    EXPECT_EQ(eventsIn(file()), (std::vector<std::string>{"Shop Opened", "Video : Wumpet's Big Loop",
                                                          "Game Over", "Purchase Failed"}));
}

TEST_F(AnalyticsLogTest, EachLineIsAJsonObjectWithTheTimeAndTheEvent) {
    AnalyticsLog* log = install();
    FlurryController::logEvent("Purchase \"Failed\"\n");
    log->flush();
    // In the raw literal \" and \n are the two-character JSON escapes, so the event's own line
    // break does not split the record. The separate "\n" is the real end of the line.
    EXPECT_EQ(engine::Storage::readFile(file()).valueOr(""),
              R"({"time":"2025-05-01T12:00:00.250Z","event":"Purchase \"Failed\"\n"})"
              "\n");
}

TEST_F(AnalyticsLogTest, WhatIsStillBufferedIsWrittenWhenTheLogGoesAtExit) {
    // The returned pointer is dropped, because uninstallServices() destroys the log and the file
    // is read only after that.
    install();
    FlurryController::logEvent(FlurryController::GAME_OVER);
    app::uninstallServices();
    EXPECT_EQ(eventsIn(file()), std::vector<std::string>{"Game Over"});
}

TEST_F(AnalyticsLogTest, EventsAreAppendedToWhatEarlierRunsLeft) {
    // The temporary stream closes at the end of this statement, so the earlier line is on disk
    // before the log appends to it.
    std::ofstream(file()) << R"({"time":"2025-04-30T08:00:00.000Z","event":"App Launched"})" << '\n';
    AnalyticsLog* log = install();
    FlurryController::logEvent(FlurryController::GAME_OVER);
    log->flush();
    EXPECT_EQ(eventsIn(file()), (std::vector<std::string>{"App Launched", "Game Over"}));
}

TEST_F(AnalyticsLogTest, AnUnwritableFileIsOneLogLineAndNeverACrash) {
    std::filesystem::create_directories(file());  // a folder where the file should be
    AnalyticsLog* log = install();
    // Three flushes fail in a row, and one more event is reported after them, yet the problem may
    // appear in the captured log just once.
    for (int i = 0; i < 3; ++i) {
        FlurryController::logEvent(FlurryController::GAME_OVER);
        log->flush();
    }
    FlurryController::logEvent(FlurryController::GAME_OVER);
    EXPECT_EQ(logLinesWith("Analytics: cannot append"), 1);
}

TEST_F(AnalyticsLogTest, TheStartIsLoggedWithoutTheKey) {
    install();
    FlurryController::provider()->start(engine::Settings::string("flurryAndroidApiKey"));
    // Also shows that installing logs nothing, since the start accounts for the single line. It
    // has to be fatal because the next check indexes that line.
    ASSERT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_EQ(engine::Log::captured()[0].find(engine::Settings::string("flurryAndroidApiKey")),
              std::string::npos);
}
