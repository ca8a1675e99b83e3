/*
 * Exercises coroutines owned by a component: when the first step runs, in which frame a wait ends,
 * and what ends a routine early. Worker supplies the coroutine bodies and records their steps in
 * its log; the tests start them with startRoutine, advance the harness frame by frame and compare
 * the log. The FrameGuard locals feed liveFrames, which is shared by the whole file, so a test
 * that reads it first sets it to zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/scene/Scene.hpp"
#include "support/Harness.hpp"

using engine::Routine;

namespace {
int liveFrames = 0;  // coroutine frames alive, counted through a guard local

// As a local of a coroutine it is destroyed when the body finishes or when the suspended frame is
// destroyed, so a count back at zero shows the frame was freed. A copy would decrement without
// having incremented, hence the deleted copying.
struct FrameGuard {
    FrameGuard() { ++liveFrames; }
    ~FrameGuard() { --liveFrames; }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
};

struct Worker : engine::Component {
    std::vector<std::string> log;
    uint64_t resumedFrame = 0;
    Routine waitThenMark(float seconds) {
        FrameGuard guard;
        log.push_back("first step");
        co_await engine::waitSeconds(seconds);
        resumedFrame = engine::Time::frameCount();
        log.push_back("resumed");
    }
    Routine countFrames(int n) {
        FrameGuard guard;
        for (int i = 0; i < n; ++i) {
            // Logs before suspending, so the first entry is written inside startRoutine and each
            // later one when a frame resumes it.
            log.push_back("frame " + std::to_string(engine::Time::frameCount()));
            co_await engine::nextFrame();
        }
    }
    bool flag = false;
    Routine waitFlag() {
        // The lambda reads the member through this, so a later change to flag is seen at the next
        // check.
        co_await engine::waitUntil([this] { return flag; });
        log.push_back("flag seen");
    }
};
}  // namespace

TEST(Routine, FirstStepRunsInsideTheStartCall) {
    test::SceneHarness h;
    auto* w = h.scene->createObject("w")->addComponent<Worker>();
    w->startRoutine(w->waitThenMark(1));
    EXPECT_EQ(w->log, (std::vector<std::string>{"first step"}));
}

TEST(Routine, WaitOfATenthAtSixtiethFramesResumesInTheFrameThatReachesIt) {
    test::SceneHarness h;
    auto* w = h.scene->createObject("w")->addComponent<Worker>();
    h.frame();  // frame 1: started during it, as game code would
    w->startRoutine(w->waitThenMark(0.1f));
    for (int i = 0; i < 5; ++i) h.frame();
    // Five frames after the start add up to 5/60, about 0.083 s, which is short of 0.1; the sixth
    // makes 6/60.
    EXPECT_EQ(w->log.size(), 1u) << "resumed early at frame " << engine::Time::frameCount();
    h.frame();  // frame 7: summed time since the start reaches 0.1
    ASSERT_EQ(w->log.size(), 2u);
    EXPECT_EQ(w->resumedFrame, 7u);
}

TEST(Routine, NeverResumesAfterItsOwnerIsDestroyedAndItsFrameIsFreed) {
    test::SceneHarness h;
    liveFrames = 0;
    auto* obj = h.scene->createObject("w");
    auto* w = obj->addComponent<Worker>();
    w->startRoutine(w->waitThenMark(0.05f));
    EXPECT_EQ(liveFrames, 1);
    h.scene->destroy(obj);
    // Ten frames are about 0.17 s, well past the 0.05 s wait, so a surviving routine would have
    // resumed by now.
    h.frames(10);
    EXPECT_EQ(liveFrames, 0);
    EXPECT_EQ(h.scene->routines().liveCount(), 0u);
}

TEST(Routine, StopsWhenItsObjectIsDeactivatedAndDoesNotComeBack) {
    test::SceneHarness h;
    liveFrames = 0;
    auto* obj = h.scene->createObject("w");
    auto* w = obj->addComponent<Worker>();
    w->startRoutine(w->countFrames(100));
    h.frames(2);
    obj->setActive(false);
    h.frames(2);
    obj->setActive(true);
    // Reactivating must not revive the routine: with 97 steps left, a revived one would add
    // entries here.
    h.frames(2);
    EXPECT_EQ(w->log.size(), 3u);  // the first step and two frames
    EXPECT_EQ(liveFrames, 0);
}

TEST(Routine, ConditionIsCheckedEachFrame) {
    test::SceneHarness h;
    auto* w = h.scene->createObject("w")->addComponent<Worker>();
    w->startRoutine(w->waitFlag());
    h.frames(3);
    EXPECT_TRUE(w->log.empty());
    w->flag = true;
    h.frame();
    EXPECT_EQ(w->log, (std::vector<std::string>{"flag seen"}));
}

TEST(Routine, AnInactiveOwnerStartsNothing) {
    test::SceneHarness h;
    auto* obj = h.scene->createObject("w");
    auto* w = obj->addComponent<Worker>();
    obj->setActive(false);
    // Even a zero wait would log "first step" if the body began, so the empty log shows that it
    // never ran.
    w->startRoutine(w->waitThenMark(0));
    EXPECT_TRUE(w->log.empty());
}
