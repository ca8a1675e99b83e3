#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/Connectivity.hpp"
#include "engine/net/Http.hpp"
#include "game/util/Util.hpp"
#include "support/GameScene.hpp"

namespace {
using namespace std::chrono_literals;
using engine::Connectivity;

// A resolver that answers what the test says, only once the test lets it, and notes the
// threads that called it.
struct GatedResolver {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool answer = true;
    std::vector<std::thread::id> callers;

    bool resolve(const std::string&) {
        std::unique_lock lock(mutex);
        callers.push_back(std::this_thread::get_id());
        changed.wait(lock, [this] { return open; });
        return answer;
    }
    void set(bool isOpen, bool reachable) {
        {
            std::lock_guard lock(mutex);
            open = isOpen;
            answer = reachable;
        }
        changed.notify_all();
    }
    bool calledFrom(std::thread::id id) {
        std::lock_guard lock(mutex);
        return std::find(callers.begin(), callers.end(), id) != callers.end();
    }
};

Connectivity::Options gated(const std::shared_ptr<GatedResolver>& r, std::chrono::milliseconds every = 1h) {
    Connectivity::Options o;
    o.every = every;
    o.firstAnswerWait = 0ms;
    o.resolver = [r](const std::string& host) { return r->resolve(host); };
    return o;
}

// Waits (wall clock, generously) for the watch to have made `n` look-ups.
bool lookedUp(long long n) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (Connectivity::lookups() < n && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    return Connectivity::lookups() >= n;
}

TEST(ConnectivityTest, TheAnswerFollowsEachLookUpAndNoneRunsOnTheCallersThread) {
    auto resolver = std::make_shared<GatedResolver>();
    Connectivity::start("connectivity.test", gated(resolver));
    // The first look-up hangs in the resolver; the check answers at once all the same.
    EXPECT_FALSE(game::Util::HasInternet());
    EXPECT_EQ(Connectivity::lookups(), 0);

    resolver->set(true, true);
    ASSERT_TRUE(lookedUp(1));
    EXPECT_TRUE(game::Util::HasInternet());

    // Asked again: the network has gone.
    resolver->set(true, false);
    Connectivity::refresh();
    ASSERT_TRUE(lookedUp(2));
    EXPECT_FALSE(game::Util::HasInternet());

    // A request's outcome asks again by itself (this one is refused before the network).
    resolver->set(true, true);
    auto request = engine::Http::get("ftp://connectivity.test/update.txt");
    while (!request->isDone())
        engine::Http::poll();
    ASSERT_TRUE(lookedUp(3));
    EXPECT_TRUE(game::Util::HasInternet());

    EXPECT_FALSE(resolver->calledFrom(std::this_thread::get_id()));
    Connectivity::stop();
    EXPECT_FALSE(game::Util::HasInternet()) << "nothing watched, nothing known";
}

// At start the look-up runs while the window opens: start() returns with the resolver still
// out, and the wait for the first answer comes later (before the first frame).
TEST(ConnectivityTest, AWatchThatWaitsLaterHasItsFirstAnswerAfterTheWait) {
    auto resolver = std::make_shared<GatedResolver>();
    Connectivity::Options o = gated(resolver);
    o.firstAnswerWait = 60s;
    o.waitLater = true;
    Connectivity::start("connectivity.test", o);
    EXPECT_EQ(Connectivity::lookups(), 0);
    std::thread answer([&] {
        std::this_thread::sleep_for(20ms);
        resolver->set(true, true);
    });
    Connectivity::awaitFirstAnswer();
    EXPECT_GE(Connectivity::lookups(), 1);
    EXPECT_TRUE(game::Util::HasInternet());
    answer.join();
    Connectivity::stop();
}

TEST(ConnectivityTest, TheWatchLooksAgainOnItsOwn) {
    auto resolver = std::make_shared<GatedResolver>();
    resolver->set(true, true);
    Connectivity::start("connectivity.test", gated(resolver, 1ms));
    EXPECT_TRUE(lookedUp(3)) << "no look-ups without a request";
    Connectivity::stop();
}

// The real game over a resolver that hangs: the frames go on, the game-over screen is built
// without the keep-flying offer, and once the look-up answers the next one offers it.
class ConnectivityInGame : public test::GameScene {};

TEST_F(ConnectivityInGame, AHangingResolverStallsNoFrameAndTheOfferFollowsTheAnswer) {
    auto resolver = std::make_shared<GatedResolver>();
    Connectivity::start("connectivity.test", gated(resolver));
    startRun();
    game->player->crash();
    run(0.1);
    ASSERT_TRUE(game->postGameMenu);
    EXPECT_FALSE(game->postGameMenu->keepFlyingButton->gameObject()->activeSelf()) << "not known to be online";

    resolver->set(true, true);
    ASSERT_TRUE(lookedUp(1));
    game->onPlayAgainButtonClick();
    run(1.6);
    tap();
    game->player->crash();
    run(0.1);
    ASSERT_TRUE(game->postGameMenu);
    EXPECT_TRUE(game->postGameMenu->keepFlyingButton->gameObject()->activeSelf());
    EXPECT_FALSE(resolver->calledFrom(std::this_thread::get_id()));
    Connectivity::stop();
}

}  // namespace
