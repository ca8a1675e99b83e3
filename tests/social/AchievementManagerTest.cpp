/*
 * Checks which achievement a score reports and that the ids used for it are well formed. Scores go
 * into AchievementManager::updateScore, and the reports come out in the progressReports list of a
 * fake game service that the fixture installs in SocialManager. That list keeps growing over a
 * test, so a test either clears it or compares its size before and after a call.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "game/social/AchievementIds.hpp"
#include "game/social/AchievementManager.hpp"
#include "game/social/GPGIds.hpp"
#include "game/social/LeaderboardIds.hpp"
#include "services/ServicesFixture.hpp"
#include "social/FakeGameService.hpp"

using game::AchievementIds;
using game::AchievementManager;

namespace {
class AchievementManagerTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        auto fake = std::make_unique<test::FakeGameService>();
        // The raw pointer must be taken before the move, which leaves fake empty. From then on the
        // service belongs to SocialManager and this pointer only looks at it.
        service = fake.get();
        game::SocialManager::setService(std::move(fake));
    }
    // The ids reported so far, in order.
    std::vector<std::string> reported() const {
        std::vector<std::string> ids;
        for (const auto& r : service->progressReports)
            ids.push_back(r.id);
        return ids;
    }
    test::FakeGameService* service = nullptr;
};
}  // namespace

TEST_F(AchievementManagerTest, EachScoreReportsTheHighestAchievementItHasReached) {
    // The scores sit on both sides of each threshold: 4 and 5, 9 and 10, 19 and 20, 49 and 50, 99
    // and 100. A negative score and the largest 32-bit int cover the ends.
    const struct {
        int score;
        const std::string* expected;  // nullptr: nothing reported
    } cases[] = {
        {-1, nullptr},
        {0, nullptr},
        {4, nullptr},
        {5, &AchievementIds::RookieWumpet()},
        {9, &AchievementIds::RookieWumpet()},
        {10, &AchievementIds::WingmanWumpet()},
        {19, &AchievementIds::WingmanWumpet()},
        {20, &AchievementIds::PilotWumpet()},
        {49, &AchievementIds::PilotWumpet()},
        {50, &AchievementIds::CaptainWumpet()},
        {99, &AchievementIds::CaptainWumpet()},
        {100, &AchievementIds::FlyingAceWumpet()},
        {2147483647, &AchievementIds::FlyingAceWumpet()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        service->progressReports.clear();
        AchievementManager::updateScore(c.score);
        if (!c.expected) {
            EXPECT_TRUE(service->progressReports.empty());
            continue;
        }
        // Stops the test here if the list is empty, since the next lines read its first entry.
        ASSERT_EQ(service->progressReports.size(), 1u);
        EXPECT_EQ(service->progressReports[0].id, *c.expected);
        EXPECT_EQ(service->progressReports[0].progress, 100.0);
    }
}

TEST_F(AchievementManagerTest, TheFiveIdentifiersAreDistinctServiceIdsFromTheSettings) {
    // The order matters, as the checks below pick the ids by index.
    const std::vector<std::string> ids{
        AchievementIds::RookieWumpet(),    AchievementIds::WingmanWumpet(),
        AchievementIds::PilotWumpet(),     AchievementIds::CaptainWumpet(),
        AchievementIds::FlyingAceWumpet(), game::LeaderboardIds::FlyingWumpetLeaderboard()};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i].size(), 18u) << ids[i];
        // isalnum is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast.
        for (char ch : ids[i])
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << ids[i];
        // Comparing only with earlier entries takes each pair once: 15 pairs for six ids.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(ids[i], ids[j]);
    }
    EXPECT_EQ(ids[0], engine::Settings::string("achievementRookieWumpet"));
    // The console names hold the same values.
    EXPECT_EQ(game::GPGIds::achievement_rookie_wumpet(), ids[0]);
    EXPECT_EQ(game::GPGIds::achievement_wingman_wumpet(), ids[1]);
    EXPECT_EQ(game::GPGIds::achievement_pilot_wumpet(), ids[2]);
    EXPECT_EQ(game::GPGIds::achievement_captain_wumpet(), ids[3]);
    EXPECT_EQ(game::GPGIds::achievement_flying_ace_wumpet(), ids[4]);
    EXPECT_EQ(game::GPGIds::leaderboard_flying_wumpet_leaderboard(), ids[5]);
}

TEST_F(AchievementManagerTest, AGameEndingAtFourReportsNothingAndOneEndingAtFiveReportsRookieOnce) {
    for (int score = 1; score <= 4; ++score)
        AchievementManager::updateScore(score);
    EXPECT_TRUE(service->progressReports.empty());
    AchievementManager::updateScore(5);
    EXPECT_EQ(reported(), std::vector<std::string>{AchievementIds::RookieWumpet()});
}

TEST_F(AchievementManagerTest, AGameReachingHundredReportsAllFiveInIncreasingOrderEachFirstAtItsThreshold) {
    std::vector<int> firstAt;
    std::vector<std::string> order;
    for (int score = 1; score <= 100; ++score) {
        const std::size_t before = service->progressReports.size();
        AchievementManager::updateScore(score);
        ASSERT_LE(service->progressReports.size(), before + 1) << "one call reports at most one";
        if (service->progressReports.size() == before) continue;
        const std::string& id = service->progressReports.back().id;
        // Notes an id only when it differs from the last one noted. Score 5 adds Rookie, 6 to 9
        // repeat it and add nothing, and 10 adds Wingman. A fall back to an earlier id would be
        // added again and break the expected order.
        if (order.empty() || order.back() != id) {
            order.push_back(id);
            firstAt.push_back(score);
        }
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{AchievementIds::RookieWumpet(), AchievementIds::WingmanWumpet(),
                                        AchievementIds::PilotWumpet(), AchievementIds::CaptainWumpet(),
                                        AchievementIds::FlyingAceWumpet()}));
    EXPECT_EQ(firstAt, (std::vector<int>{5, 10, 20, 50, 100}));
    // The current one again at every further obstacle: 96 reports from 5 to 100.
    EXPECT_EQ(service->progressReports.size(), 96u);
}
