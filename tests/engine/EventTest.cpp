/*
 * Tests the engine's event type: the order of calls, removal of subscribers, changes made while a
 * raise is running, and the lifetime of targets and connections. The handlers append a short text
 * to one shared list, so a single comparison shows who was called, with what value and in which
 * order. The fixture empties that list before each test. Handlers are named as template arguments
 * and bound to a target by pointer, so targets are declared where they outlive the raises that
 * reach them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/scene/Scene.hpp"
#include "support/Harness.hpp"

using engine::Event;

namespace {
// Shared by the handlers of different types and objects, because separate lists would lose the
// order between them.
std::vector<std::string> calls;

struct Spy {
    std::string name;
    Event<int>* event = nullptr;
    void onValue(int v) { calls.push_back(name + ":" + std::to_string(v)); }
    void other(int v) { calls.push_back(name + "-other:" + std::to_string(v)); }
    // Needs the event member to be set, as it removes its own entry while that event is still
    // being raised.
    void unsubscribeSelf(int v) {
        calls.push_back(name + ":" + std::to_string(v));
        event->unsubscribe<&Spy::unsubscribeSelf>(this);
    }
};

void freeHandler(int v) { calls.push_back("free:" + std::to_string(v)); }

struct Listener : engine::Component {
    Event<>* event = nullptr;
    int heard = 0;
    void onFire() {
        ++heard;
        calls.push_back(gameObject()->name());
    }
    // Logs a fixed text before it asks the scene to destroy the object it is running on.
    void destroyOwnObject() {
        calls.push_back("destroyer");
        gameObject()->scene().destroy(gameObject());
    }
};
}  // namespace

class EventTest : public ::testing::Test {
protected:
    // The list lives for the whole program, so entries of an earlier test would otherwise show up
    // in this one.
    void SetUp() override { calls.clear(); }
};

TEST_F(EventTest, RaisesInSubscriptionOrderAndDoesNothingWhenEmpty) {
    Event<int> e;
    e.raise(1);
    Spy a{"a"}, b{"b"};
    e.subscribe<&Spy::onValue>(&a);
    e.subscribe<&freeHandler>();
    e.subscribe<&Spy::onValue>(&b);
    e.raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:7", "free:7", "b:7"}));
}

TEST_F(EventTest, UnsubscribeRemovesOnlyTheLastEqualEntry) {
    Event<int> e;
    Spy a{"a"}, b{"b"};
    e.subscribe<&Spy::onValue>(&a);
    e.subscribe<&Spy::onValue>(&b);
    e.subscribe<&Spy::onValue>(&a);
    // The list goes from a, b, a to a, b here, keeps that through the next call, and shrinks to a
    // when b leaves. One entry for a remains, hence the single call and the size of 1.
    e.unsubscribe<&Spy::onValue>(&a);
    e.unsubscribe<&Spy::other>(&a);  // same target, other method: not equal, nothing removed
    e.unsubscribe<&Spy::onValue>(&b);
    e.unsubscribe<&Spy::onValue>(&b);  // none left: does nothing
    e.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(e.size(), 1u);
}

TEST_F(EventTest, TwoMethodsOfOneObjectAndTwoFreeFunctionsCompareUnequal) {
    Spy a{"a"};
    using D = engine::Delegate<int>;
    // Two handlers are equal when both target and method match; unsubscribe depends on this to
    // find the right entry.
    EXPECT_FALSE(D::method<&Spy::onValue>(&a) == D::method<&Spy::other>(&a));
    EXPECT_TRUE(D::method<&Spy::onValue>(&a) == D::method<&Spy::onValue>(&a));
    Spy b{"b"};
    EXPECT_FALSE(D::method<&Spy::onValue>(&a) == D::method<&Spy::onValue>(&b));
}

TEST_F(EventTest, ARaiseWalksTheListAsItStoodWhenItBegan) {
    Event<int> e;
    Spy self{"self", &e}, late{"late"}, after{"after"};
    struct Adder {
        Event<int>* event;
        Spy* late;
        // Joins late once per raise, so after two raises it is subscribed twice.
        void add(int) { event->subscribe<&Spy::onValue>(late); }
    } adder{&e, &late};
    e.subscribe<&Spy::unsubscribeSelf>(&self);
    e.subscribe<&Adder::add>(&adder);
    e.subscribe<&Spy::onValue>(&after);
    e.raise(1);  // self leaves, late joins: neither changes this raise
    EXPECT_EQ(calls, (std::vector<std::string>{"self:1", "after:1"}));
    calls.clear();
    // The list is now add, after, late. The adder subscribes late a second time during this raise,
    // but that entry has to wait for the next one, so late:2 appears once.
    e.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"after:2", "late:2"}));
}

TEST_F(EventTest, HandlersMayDestroyTheirOwnObjectsAndDestroyedTargetsAreSkipped) {
    test::SceneHarness h;
    Event<> e;
    auto* first = h.scene->createObject("first")->addComponent<Listener>();
    auto* second = h.scene->createObject("second")->addComponent<Listener>();
    auto* destroyer = h.scene->createObject("destroyer")->addComponent<Listener>();
    e.subscribe<&Listener::onFire>(first);
    e.subscribe<&Listener::destroyOwnObject>(destroyer);
    e.subscribe<&Listener::onFire>(second);
    // The destroyer also takes the second listener down mid-raise.
    struct Killer {
        engine::Scene* scene;
        // A Ref and not a raw pointer, because kill runs again in the second raise, when the
        // victim's memory is already freed.
        engine::Ref<engine::GameObject> victim;
        void kill() { scene->destroy(victim.get()); }
    } killer{h.scene.get(), second->gameObject()};
    // Moves second behind the killer, so the order is first, destroyer, killer, second. The victim
    // is thus destroyed before its turn in the same raise, and its handler must not run.
    e.unsubscribe<&Listener::onFire>(second);
    e.subscribe<&Killer::kill>(&killer);
    e.subscribe<&Listener::onFire>(second);
    e.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "destroyer"}));
    h.frame();  // memory freed at frame end; the next raise skips the dead entries
    calls.clear();
    e.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(EventTest, AScopedConnectionEndsWithItsHolderAndMayOutliveItsEvent) {
    Spy a{"a"}, b{"b"};
    Event<int> event;
    {
        // The connection lasts as long as its holder: a is heard in raises 1 and 2, and b in the
        // first alone, since taken is disconnected before the second.
        const engine::ScopedConnection held = event.connect<&Spy::onValue>(&a);
        engine::ScopedConnection moved = event.connect<&Spy::onValue>(&b);
        engine::ScopedConnection taken = std::move(moved);  // the subscription moves, it is not doubled
        EXPECT_FALSE(moved.connected());
        event.raise(1);
        taken.disconnect();
        event.raise(2);
    }
    event.raise(3);  // both holders are gone
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:2"}));
    EXPECT_TRUE(event.empty());

    // Declared outside the block below so that the event is destroyed first and the holder is left
    // without one.
    engine::ScopedConnection outliving;
    {
        Event<int> shortLived;
        outliving = shortLived.connect<&Spy::onValue>(&a);
        EXPECT_TRUE(outliving.connected());
    }
    // The event's end must reach the holder, or the disconnect below would work on a dead object.
    EXPECT_FALSE(outliving.connected());
    outliving.disconnect();  // its event is gone: nothing to touch
}
