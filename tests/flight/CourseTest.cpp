#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/physics/Collider.hpp"
#include "engine/scene/Layers.hpp"
#include "flight/FlightWorld.hpp"

using test::FlightWorld;

namespace {
// Keeps the frame number of each event, so a test can check both how many passes were reported and
// how far apart. It is subscribed by pointer and has to be alive whenever the event fires.
struct PassSpy {
    std::vector<uint64_t> frames;
    void passed() { frames.push_back(engine::Time::frameCount()); }
};
}  // namespace

class CourseTest : public FlightWorld {};

TEST_F(CourseTest, SpawnsAfterTheStartDelayThenEveryIntervalRoundedUpToAFrame) {
    game::Player* p = startRun(true);
    p->setActive(false);  // keep the plane out of the way; the course runs on its own
    std::vector<uint64_t> spawnFrames;
    const uint64_t start = engine::Time::frameCount();
    float before = course->counter();
    // Six seconds are 360 frames, enough for the spawns at 46, 152 and 258; a fourth would come at
    // 364.
    for (int i = 0; i < 60 * 6; ++i) {
        harness.frame();
        // The counter runs down and jumps up only when it is set again, so a rise between two
        // frames marks a spawn.
        if (course->counter() > before)
            spawnFrames.push_back(engine::Time::frameCount() - start);  // re-armed
        before = course->counter();
    }
    ASSERT_GE(spawnFrames.size(), 3u);
    EXPECT_EQ(spawnFrames[0], 46u);                    // 0.75 s: the counter goes below 0 in frame 46
    EXPECT_EQ(spawnFrames[1] - spawnFrames[0], 106u);  // 1.75 s = 105 frames, rounded up
    EXPECT_EQ(spawnFrames[2] - spawnFrames[1], 106u);
}

TEST_F(CourseTest, ObstaclesMoveLeftAtTheTunedSpeedAndScoreOnlyWhenStrictlyPastThePlane) {
    game::Player* p = startRun(true);
    p->setActive(false);
    PassSpy spy;
    course->onObstaclePassed.subscribe<&PassSpy::passed>(&spy);
    // 0.8 s lies after the first spawn at about 0.77 s and long before the second, so exactly one
    // obstacle exists.
    harness.runUntil(engine::Time::time() + 0.8);
    ASSERT_EQ(course->obstacleList().size(), 1u);
    engine::GameObject* o = course->obstacleList()[0];
    const float x0 = o->position().x;
    harness.frame();
    // 500 units a second make about 8.33 units to the left in one frame.
    EXPECT_NEAR(o->position().x, x0 - 500.0f / 60, 1e-3);
    // Put it exactly level with the plane, one frame's move to the right: level is not past.
    const float px = p->gameObject()->position().x;
    o->setPosition({px + 500.0f / 60, o->position().y, 0});
    harness.frame();
    EXPECT_NEAR(o->position().x, px, 1e-3);
    EXPECT_TRUE(spy.frames.empty());
    harness.frame();
    EXPECT_EQ(spy.frames.size(), 1u);
}

TEST_F(CourseTest, TwoObstaclesPastInOneFrameReportInTwoFrames) {
    game::Player* p = startRun(true);
    p->setActive(false);
    PassSpy spy;
    course->onObstaclePassed.subscribe<&PassSpy::passed>(&spy);
    // With the default spacing one obstacle passes before the next appears: hold the first back.
    harness.runUntil(engine::Time::time() + 2.0);
    ASSERT_EQ(course->obstacleList().size(), 1u);
    // In the 0.6 s that follow it drifts from 300 to about 0, still right of the plane, while the
    // second obstacle appears.
    course->obstacleList()[0]->setPosition({300, 0, 0});
    harness.runUntil(engine::Time::time() + 0.6);
    ASSERT_EQ(course->obstacleList().size(), 2u);
    ASSERT_TRUE(spy.frames.empty());
    const float px = p->gameObject()->position().x;
    for (auto* o : course->obstacleList())
        o->setPosition({px - 50, o->position().y, 0});
    harness.frame();
    harness.frame();
    ASSERT_EQ(spy.frames.size(), 2u);
    // Both are past in the same frame, but one frame reports at most one pass, so the second event
    // comes a frame later.
    EXPECT_EQ(spy.frames[1], spy.frames[0] + 1);
}

TEST_F(CourseTest, AFallStopsTheCourseAtOnceAndResetClearsAndRearms) {
    game::Player* p = startRun(true);
    harness.runUntil(engine::Time::time() + 1.0);
    ASSERT_EQ(course->obstacleList().size(), 1u);
    course->setActive(false);  // what the game does on a fall
    const float x = course->obstacleList()[0]->position().x;
    // 200 frames are more than 3 s, longer than the spawn interval, so an active course would have
    // moved the obstacle and added another.
    harness.frames(200);
    EXPECT_EQ(course->obstacleList().size(), 1u);
    EXPECT_FLOAT_EQ(course->obstacleList()[0]->position().x, x);
    course->reset();
    EXPECT_TRUE(course->obstacleList().empty());
    // reset() clears the list and sets the start delay again but does not switch the course back
    // on.
    EXPECT_FALSE(course->isActive());
    EXPECT_FLOAT_EQ(course->counter(), 0.75f);
    harness.frame();
    // Looks in the scene itself, since an empty list alone would not show that the obstacle object
    // is gone.
    EXPECT_EQ(harness.scene->findByPathSuffix("ObstacleSmall"), nullptr);
    (void)p;
}

TEST_F(CourseTest, ObstaclesAndTheGroundReactOnlyToThePlayerTag) {
    game::Player* p = startRun(true);
    p->setActive(false);
    auto* stranger = harness.scene->createObject("balloon");
    stranger->setLayer(engine::Layers::nameToLayer("Player"));
    // With the Player layer and a box this large, neither the layer nor the distance can be the
    // reason that onFall stays quiet; only the tag is missing.
    stranger->addComponent<engine::BoxCollider2D>()->size = {2000, 2000};
    auto* fake = stranger->addComponent<game::Player>();  // a Player without the tag
    int falls = 0;
    struct Spy {
        int* n;
        void fell() { ++*n; }
    } spy{&falls};
    fake->onFall.subscribe<&Spy::fell>(&spy);
    // Two seconds take in the first spawn, so the box has had an obstacle to meet as well as the
    // ground.
    harness.runUntil(engine::Time::time() + 2);
    EXPECT_EQ(falls, 0);
}

TEST_F(CourseTest, EveryObstacleIsRemovedOnlyAfterItPassedThePlaneAtEveryAspect) {
    for (int width : {576, 768}) {
        engine::View::setScreen(width, 1024);
        // Half the visible width: 512 * 576 / 1024 = 288 for the narrow screen and 384 for the
        // wide one.
        const float halfWidth = 512.0f * engine::View::aspect();
        auto* start = world->find("ObstacleCourse/StartPosition");
        auto* end = world->find("ObstacleCourse/EndPosition");
        // The plane keeps 200 units from the left edge, so it sits at -88 on the narrow screen and
        // at -184 on the wide one.
        const float planeX = -484 + 684 - halfWidth;
        EXPECT_GT(start->position().x, halfWidth + 66) << width;  // enters off screen
        EXPECT_LT(end->position().x, planeX - 66) << width;       // leaves after passing the plane
        EXPECT_LT(end->position().x, -halfWidth - 66) << width;   // and off screen
    }
    // The screen size is global, so the loop's last width is set explicitly for whatever runs
    // next, whichever widths the loop tries.
    engine::View::setScreen(768, 1024);
}

// In a window wider than the picture the posts show in the bars beside it, so they must enter
// and leave past the window's edges; in the picture's own shape the markers rule as before.
TEST_F(CourseTest, ObstaclesEnterAndLeaveOutOfSightInAWindowOfAnyWidth) {
    struct Case {
        int width, height;
        bool atMarker;  // spawns exactly at the start marker
    };
    for (const Case c : {Case{768, 1024, true}, Case{1280, 800, false}, Case{1920, 1080, false}}) {
        engine::View::setScreen(c.width, c.height);
        const float right = engine::View::screenToWorld({static_cast<float>(c.width), 0}).x;
        const float left = engine::View::screenToWorld({0, 0}).x;
        const float marker = world->find("ObstacleCourse/StartPosition")->position().x;
        course->reset();
        course->init(nullptr);  // no plane: nothing to hit
        course->setActive(true);
        std::map<engine::GameObject*, float> lastX;
        int entered = 0, left_ = 0;
        for (int frame = 0; frame < 60 * 12; ++frame) {
            std::map<engine::GameObject*, float> now;
            for (engine::GameObject* o : course->obstacleList())
                now[o] = o->position().x;
            for (const auto& [o, x] : now) {
                if (lastX.count(o)) continue;
                ++entered;
                EXPECT_GT(x - 66, right) << c.width << ": enters in sight";
                if (c.atMarker) {
                    EXPECT_NEAR(x, marker, 10);  // one frame's move from it
                }
            }
            for (const auto& [o, x] : lastX) {
                if (now.count(o)) continue;
                ++left_;
                EXPECT_LT(x + 66, left) << c.width << ": leaves in sight";
            }
            lastX = std::move(now);
            harness.frame();
        }
        EXPECT_GE(entered, 3) << c.width;
        EXPECT_GE(left_, 1) << c.width;
    }
    engine::View::setScreen(768, 1024);
}

// An obstacle that leaves the course is kept for the next of its kind: the course then holds
// the same objects over and over, each one as its template builds it, and nothing is left in
// the scene when the course goes.
TEST_F(CourseTest, ObstaclesAreReusedAndEachReusedOneIsLikeANewOne) {
    harness.frame();
    EXPECT_EQ(course->parkedCount(), 3 * game::ObstacleManager::kPrebuilt);  // built ahead at start
    course->init(nullptr);
    course->setActive(true);
    const std::size_t objectsBefore = harness.scene->objectCount();
    std::set<engine::GameObject*> seen;
    int spawned = 0, reused = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        const std::size_t before = course->obstacleList().size();
        harness.frame();
        if (course->obstacleList().size() <= before) continue;
        ++spawned;
        engine::GameObject* o = course->obstacleList().back();
        if (!seen.insert(o).second) ++reused;
        // The same tree, fields and all, as a new copy of its template (the root's place aside).
        engine::Json have = engine::Templates::serialize(*o);
        engine::GameObject* fresh =
            engine::Templates::instantiate(*harness.scene, "Prefabs/Game/" + o->name(), world);
        ASSERT_NE(fresh, nullptr);
        engine::Json want = engine::Templates::serialize(*fresh);
        harness.scene->destroy(fresh);
        have.erase("position");
        want.erase("position");
        EXPECT_EQ(have, want) << o->name();
        EXPECT_EQ(o->parent(), course->gameObject());
        EXPECT_TRUE(o->activeInHierarchy());
    }
    EXPECT_GT(spawned, 12);
    EXPECT_GT(reused, 6);
    EXPECT_LE(seen.size(), 3 * game::ObstacleManager::kPrebuilt);    // the ones built at start did it all
    EXPECT_LE(harness.scene->objectCount(), objectsBefore + 3 * 3);  // a few out at once, 3 objects each
    course->reset();
    harness.frame();
    EXPECT_EQ(harness.scene->objectCount(), objectsBefore);
    harness.scene->destroy(world);
    harness.frame();
    EXPECT_EQ(harness.scene->parkedCount(), 0u);
}
