/*
 * Stands in for the platform's game service and counts what the social code announces. Calls are
 * recorded as they come in and the sign-in and report completions are parked in lists, so a test
 * decides when and how they end. Finishing a list hands the result back to the code under test,
 * and the spy, subscribed for its own lifetime, turns the events raised into counters.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/social/SocialManager.hpp"

namespace test {

// A game service whose answers the test gives: it records every call and holds the
// completions until the test finishes them.
class FakeGameService : public game::GameServiceProvider {
public:
    struct Progress {
        std::string id;
        double progress;
    };
    struct Score {
        int64_t score;
        std::string board;
    };

    void authenticate(Completion done) override {
        ++signIns;
        // No answer yet: signedIn keeps its value until finishSignIns, so a test can look at the
        // state in between.
        _signIn.push_back(done);
    }
    bool isAuthenticated() const override { return signedIn; }
    void reportProgress(const std::string& id, double progress, Completion done) override {
        progressReports.push_back({id, progress});
        _reports.push_back(done);
    }
    void reportScore(int64_t score, const std::string& board, Completion done) override {
        scoreReports.push_back({score, board});
        _reports.push_back(done);
    }
    void showAchievementsUI() override { ++achievementsScreens; }
    void showLeaderboardUI() override { ++leaderboardScreens; }

    // Ends every sign-in started so far, as the service would.
    void finishSignIns(bool success) {
        // Set before the completions run, so that code they call which asks isAuthenticated()
        // already sees the new state.
        signedIn = success;
        // The list is emptied first: a sign-in started from inside a completion lands in the fresh
        // list and waits for the next call, instead of growing the vector this loop walks.
        for (Completion done : std::exchange(_signIn, {}))
            done(success);
    }
    void finishReports(bool success) {
        for (Completion done : std::exchange(_reports, {}))
            done(success);
    }

    bool signedIn = false;
    int signIns = 0;
    int leaderboardScreens = 0;
    int achievementsScreens = 0;
    std::vector<Progress> progressReports;
    std::vector<Score> scoreReports;

private:
    std::vector<Completion> _signIn;
    // Shared by progress and score reports, so finishReports ends both kinds, in the order they
    // were made.
    std::vector<Completion> _reports;
};

// Counts the raises of SocialManager's six events.
struct SocialEventSpy {
    int authenticationComplete = 0, authenticationFailed = 0;
    int reportProgressComplete = 0, reportProgressFailed = 0;
    int reportScoreComplete = 0, reportScoreFailed = 0;

    SocialEventSpy() {
        using game::SocialManager;
        SocialManager::onAuthenticationComplete().subscribe<&SocialEventSpy::onAuthenticationComplete>(this);
        SocialManager::onAuthenticationFailed().subscribe<&SocialEventSpy::onAuthenticationFailed>(this);
        SocialManager::onReportProgressComplete().subscribe<&SocialEventSpy::onReportProgressComplete>(this);
        SocialManager::onReportProgressFailed().subscribe<&SocialEventSpy::onReportProgressFailed>(this);
        SocialManager::onReportScoreComplete().subscribe<&SocialEventSpy::onReportScoreComplete>(this);
        SocialManager::onReportScoreFailed().subscribe<&SocialEventSpy::onReportScoreFailed>(this);
    }
    // Mirrors the constructor pair by pair; a subscription left behind would still point at this
    // object after it is gone.
    ~SocialEventSpy() {
        using game::SocialManager;
        SocialManager::onAuthenticationComplete().unsubscribe<&SocialEventSpy::onAuthenticationComplete>(this);
        SocialManager::onAuthenticationFailed().unsubscribe<&SocialEventSpy::onAuthenticationFailed>(this);
        SocialManager::onReportProgressComplete().unsubscribe<&SocialEventSpy::onReportProgressComplete>(this);
        SocialManager::onReportProgressFailed().unsubscribe<&SocialEventSpy::onReportProgressFailed>(this);
        SocialManager::onReportScoreComplete().unsubscribe<&SocialEventSpy::onReportScoreComplete>(this);
        SocialManager::onReportScoreFailed().unsubscribe<&SocialEventSpy::onReportScoreFailed>(this);
    }
    // Subscriptions are bound to this address, so a copy would take the counts but receive no
    // events.
    SocialEventSpy(const SocialEventSpy&) = delete;
    SocialEventSpy& operator=(const SocialEventSpy&) = delete;

    // A counter at 1 with a total of 1 proves that the other five events stayed silent.
    int total() const {
        return authenticationComplete + authenticationFailed + reportProgressComplete + reportProgressFailed +
               reportScoreComplete + reportScoreFailed;
    }

    void onAuthenticationComplete() { ++authenticationComplete; }
    void onAuthenticationFailed() { ++authenticationFailed; }
    void onReportProgressComplete() { ++reportProgressComplete; }
    void onReportProgressFailed() { ++reportProgressFailed; }
    void onReportScoreComplete() { ++reportScoreComplete; }
    void onReportScoreFailed() { ++reportScoreFailed; }
};

}  // namespace test
