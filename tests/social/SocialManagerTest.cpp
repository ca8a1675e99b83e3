/*
 * Drives SocialManager's static calls against a fake game service and checks what reaches the
 * service, which events come back and what is logged or shown. A request is recorded by the fake,
 * the test settles it with finishSignIns or finishReports, and the outcome is read from a
 * SocialEventSpy or the fake's counters. The manager's service, event subscribers and held debug
 * box are static, so they are not members of the fixture, and a test has to set or account for
 * them itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "game/social/LeaderboardIds.hpp"
#include "game/social/SocialManager.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/SocialDebugBox.hpp"
#include "services/ServicesFixture.hpp"
#include "social/FakeGameService.hpp"

using game::SocialManager;

namespace {
class SocialManagerTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        auto fake = std::make_unique<test::FakeGameService>();
        // The raw pointer must be taken before the move, since a moved-from unique_ptr is null.
        // Ownership goes to SocialManager and this pointer only observes, so don't use it after a
        // test sets another service.
        service = fake.get();
        SocialManager::setService(std::move(fake));
    }
    test::FakeGameService* service = nullptr;
};
}  // namespace

TEST_F(SocialManagerTest, InitAndAuthenticateWriteTheirLines) {
    SocialManager::init();
    SocialManager::authenticate();
    const auto& lines = engine::Log::captured();
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // list. The exact count also fails the test if either call logs an extra line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Social Manager init");
    EXPECT_EQ(lines[1], "Social auth");
    EXPECT_EQ(service->signIns, 1);
}

TEST_F(SocialManagerTest, EachCompletionRaisesOnlyItsOwnEvent) {
    const struct {
        void (*callback)(bool);
        bool success;
        // A pointer to the spy's counter lets each row name the event it expects, so one loop
        // covers the three callbacks with both outcomes.
        int test::SocialEventSpy::*raised;
    } cases[] = {
        {&SocialManager::authenticationComplete, true, &test::SocialEventSpy::authenticationComplete},
        {&SocialManager::authenticationComplete, false, &test::SocialEventSpy::authenticationFailed},
        {&SocialManager::reportProgressComplete, true, &test::SocialEventSpy::reportProgressComplete},
        {&SocialManager::reportProgressComplete, false, &test::SocialEventSpy::reportProgressFailed},
        {&SocialManager::reportScoreComplete, true, &test::SocialEventSpy::reportScoreComplete},
        {&SocialManager::reportScoreComplete, false, &test::SocialEventSpy::reportScoreFailed},
    };
    for (const auto& c : cases) {
        // A new spy per row starts the counts afresh. The named counter at 1 together with a total
        // of 1 proves that no other event fired: a failure that also raised the success event
        // would give a total of 2.
        test::SocialEventSpy spy;
        c.callback(c.success);
        EXPECT_EQ(spy.*c.raised, 1);
        EXPECT_EQ(spy.total(), 1);
    }
    // Nobody listening: nothing to do, nothing breaks.
    SocialManager::reportScoreComplete(false);
}

TEST_F(SocialManagerTest, ReportsReachTheServiceWithTheirCompletions) {
    test::SocialEventSpy spy;
    SocialManager::reportProgress("CgkIexampleEAIQAQ", 100.0f);
    SocialManager::submit(7, game::LeaderboardIds::FlyingWumpetLeaderboard());
    ASSERT_EQ(service->progressReports.size(), 1u);
    // Exact comparison works because 100 has the same value as float and double. A value such as
    // 33.3f would not equal 33.3.
    EXPECT_EQ(service->progressReports[0].progress, 100.0);
    ASSERT_EQ(service->scoreReports.size(), 1u);
    EXPECT_EQ(service->scoreReports[0].score, 7);
    // One call settles both pending reports as failed, so the spy must see one failure of each
    // kind and a total of 2.
    service->finishReports(false);
    EXPECT_EQ(spy.reportProgressFailed, 1);
    EXPECT_EQ(spy.reportScoreFailed, 1);
    EXPECT_EQ(spy.total(), 2);
}

TEST_F(SocialManagerTest, EveryGameOverSubmitsItsScoreAlsoBelowTheBest) {
    // After 30 the best is set, yet 4, the repeated 30 and 0 must still be sent. Filtering by best
    // score would leave two reports, 12 and 30, instead of five.
    for (int64_t score : {12, 30, 4, 30, 0})
        SocialManager::submit(score, game::LeaderboardIds::FlyingWumpetLeaderboard());
    ASSERT_EQ(service->scoreReports.size(), 5u);
    const int64_t expected[] = {12, 30, 4, 30, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(service->scoreReports[i].score, expected[i]);
        EXPECT_EQ(service->scoreReports[i].board, game::LeaderboardIds::FlyingWumpetLeaderboard());
    }
}

TEST_F(SocialManagerTest, LeaderboardWhileSignedOutSignsInOnceAndOpensOnSuccessWithoutASecondPress) {
    SocialManager::showLeaderboardUI();
    EXPECT_EQ(service->signIns, 1);
    // The request is only pending here: the screen must wait for the sign-in's answer, which the
    // test gives next.
    EXPECT_EQ(service->leaderboardScreens, 0);
    service->finishSignIns(true);
    EXPECT_EQ(service->leaderboardScreens, 1);
    EXPECT_EQ(service->signIns, 1);
    EXPECT_TRUE(SocialManager::onAuthenticationComplete().empty()) << "it unsubscribes itself once open";
    // A later sign-in does not open it again.
    SocialManager::authenticate();
    // The count stays at 1 because the first success removed the leaderboard's subscription. A
    // handler left behind would make it 2.
    service->finishSignIns(true);
    EXPECT_EQ(service->leaderboardScreens, 1);
}

TEST_F(SocialManagerTest, LeaderboardWhileSignedInOpensAtOnceWithoutSigningIn) {
    service->signedIn = true;
    SocialManager::showLeaderboardUI();
    EXPECT_EQ(service->leaderboardScreens, 1);
    EXPECT_EQ(service->signIns, 0);
    EXPECT_TRUE(SocialManager::onAuthenticationComplete().empty());
}

TEST_F(SocialManagerTest, AFailedSignInLeavesTheLeaderboardWaitingForTheNextSuccessfulOne) {
    test::SocialEventSpy spy;
    SocialManager::showLeaderboardUI();
    service->finishSignIns(false);
    EXPECT_EQ(spy.authenticationFailed, 1);
    EXPECT_EQ(service->leaderboardScreens, 0);
    // The failure must not drop the waiting handler. After the later success the count falls to 1,
    // the spy alone.
    EXPECT_EQ(SocialManager::onAuthenticationComplete().size(), 2u) << "the spy and the waiting leaderboard";
    // The title screen's next sign-in succeeds: the leaderboard opens then.
    SocialManager::authenticate();
    service->finishSignIns(true);
    EXPECT_EQ(service->leaderboardScreens, 1);
    EXPECT_EQ(SocialManager::onAuthenticationComplete().size(), 1u);
}

TEST_F(SocialManagerTest, AchievementsOpenTheServiceScreenSignedInOrNot) {
    SocialManager::showAchievementsUI();
    service->signedIn = true;
    SocialManager::showAchievementsUI();
    // One call signed out and one signed in give two screens, and neither may start a sign-in,
    // unlike the leaderboard.
    EXPECT_EQ(service->achievementsScreens, 2);
    EXPECT_EQ(service->signIns, 0);
}

TEST_F(SocialManagerTest, WithoutAServiceNothingIsReportedAndNobodyIsSignedIn) {
    // From here the fixture's service pointer must not be touched. The checks use the manager and
    // the spy, whose total of 0 means that not even a failure event is raised.
    SocialManager::setService(nullptr);
    test::SocialEventSpy spy;
    SocialManager::authenticate();
    SocialManager::reportProgress("x", 100);
    SocialManager::submit(3, "y");
    SocialManager::showAchievementsUI();
    SocialManager::showLeaderboardUI();
    EXPECT_FALSE(SocialManager::isAuthenticated());
    EXPECT_EQ(spy.total(), 0);
}

TEST_F(SocialManagerTest, TheAmazonKeyFromTheSettingsHasThreeBase64Segments) {
    const std::string& key = SocialManager::amazonApplicationKey();
    EXPECT_EQ(key.size(), 1210u);
    // Starts at 1 because dots separate segments: two dots make three.
    std::size_t segments = 1;
    for (char c : key) {
        if (c == '.')
            ++segments;
        else
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=') << c;
    }
    EXPECT_EQ(segments, 3u);
}

// Returns null when no box is held, so callers check for a held box before using the result.
game::OKMessageOverlay* heldDebugBox() {
    engine::GameObject* object = SocialManager::okMessageOverlay().get();
    return object ? object->getComponent<game::OKMessageOverlay>() : nullptr;
}

TEST_F(SocialManagerTest, TheDiagnosticBoxShowsItsMessageAndItsOkButtonClosesIt) {
    game::installSocialDebugBox();
    SocialManager::myDebug("SIGNED IN: NO");
    game::OKMessageOverlay* box = heldDebugBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->message.get(), nullptr);
    EXPECT_EQ(box->message->string(), "SIGNED IN: NO");
    // Kept before the click, because afterwards the manager no longer holds the box and could not
    // hand its object back.
    engine::GameObject* object = box->gameObject();
    // The message is checked before this frame, the button only after it has run.
    harness.frame();
    ASSERT_NE(box->okButton.get(), nullptr);
    ASSERT_NE(box->okButton->button(), nullptr);
    box->okButton->button()->click();
    EXPECT_TRUE(object->isDestroyed());
    EXPECT_FALSE(SocialManager::okMessageOverlay());
    SocialManager::closeDebug();  // nothing held: nothing to do
    harness.frame();
}

TEST_F(SocialManagerTest, ASecondDiagnosticMessageLetsTheFirstBoxGoWithoutClosingIt) {
    game::installSocialDebugBox();
    SocialManager::myDebug("ONE");
    // A copy of the reference, so the first box can still be watched after the manager turns to
    // the second. It tests false once its object is destroyed, which is how the last checks tell
    // the two apart.
    const engine::Ref<engine::GameObject> first = SocialManager::okMessageOverlay();
    SocialManager::myDebug("TWO");
    ASSERT_TRUE(first);
    ASSERT_TRUE(SocialManager::okMessageOverlay());
    EXPECT_NE(first.get(), SocialManager::okMessageOverlay().get());
    EXPECT_EQ(heldDebugBox()->message->string(), "TWO");
    SocialManager::closeDebug();
    EXPECT_TRUE(first) << "only the held box closes";
    EXPECT_FALSE(SocialManager::okMessageOverlay());
}

// Needs no box maker to be installed when it starts, so it does not call installSocialDebugBox as
// the two tests above do.
TEST_F(SocialManagerTest, WithoutABoxMakerTheDiagnosticMessageIsOnlyLogged) {
    engine::Log::startCapture();
    SocialManager::myDebug("SIGNED IN: NO");
    const auto lines = engine::Log::stopCapture();
    EXPECT_FALSE(SocialManager::okMessageOverlay());
    // Searches the captured lines instead of comparing the whole list, so other log output does
    // not matter.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Social debug: SIGNED IN: NO"), lines.end());
}
