/*
 * Pins down how a scene creates, activates, parks and destroys objects, and what stays reachable
 * at each point. The harness steps frames one at a time, while Hooks components append their
 * callbacks to a vector owned by the test, so the order of events is compared as a list of
 * strings. Two rules recur: destroying empties the handles at once but frees memory at the end of
 * the frame, and creation order decides which collider is picked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Scene.hpp"
#include "support/Harness.hpp"

using engine::GameObject;
using engine::Ref;

namespace {
// Writes each callback as id, a dot and the hook's name, so an empty id gives ".start" and the id
// "new" gives "new.start". While log is null the calls are dropped.
struct Hooks : engine::Component {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void say(const std::string& what) {
        if (log) log->push_back(id + "." + what);
    }
    void awake() override { say("awake"); }
    void start() override { say("start"); }
    void update() override { say("update"); }
    void onEnable() override { say("enable"); }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
};
struct Marker : engine::Component {};
}  // namespace

TEST(Scene, ADestroyedObjectReadsEmptyThroughEveryHandleAtOnce) {
    test::SceneHarness h;
    GameObject* parent = h.scene->createObject("parent");
    GameObject* child = h.scene->createObject("child", parent);
    auto* comp = child->addComponent<Marker>();
    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<Marker> compRef = comp;
    // Built from another handle and not from the pointer, so the conversion to a base type is
    // shown to follow the same object's lifetime.
    Ref<engine::Component> baseRef = compRef;
    h.scene->destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(parent->name(), "parent");  // memory lives on until the frame ends
    h.frame();
    EXPECT_EQ(h.scene->objectCount(), 0u);
    // A new object in the recycled slot is not reachable through the old handles.
    GameObject* fresh = h.scene->createObject("fresh");
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST(Scene, LifecycleHooksRunInFrameOrder) {
    test::SceneHarness h;
    std::vector<std::string> log;
    GameObject* o = h.scene->createObject("o");
    auto* c = o->addComponent<Hooks>();
    c->log = &log;  // awake and enable ran inside addComponent, before the log was attached
    h.frame();
    h.frame();
    // The disable hook runs inside this call. The frame after it adds nothing to the log, because
    // an inactive object gets no update.
    o->setActive(false);
    h.frame();
    o->setActive(true);
    // Both closing hooks run within this call, disable before destroy. That matters here because
    // the log is declared after the harness and is gone before the scene is torn down.
    h.scene->destroy(o);
    EXPECT_EQ(log, (std::vector<std::string>{".start", ".update", ".update", ".disable", ".enable", ".disable",
                                             ".destroy"}));
}

TEST(Scene, ActivityFollowsTheParentAndChildrenAreFoundByActivity) {
    test::SceneHarness h;
    GameObject* root = h.scene->createObject("root");
    GameObject* a = h.scene->createObject("a", root);
    GameObject* b = h.scene->createObject("b", a);
    b->addComponent<Marker>();
    EXPECT_NE(root->getComponentInChildren<Marker>(), nullptr);
    a->setActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    // Switching off an ancestor leaves the object's own flag alone; only the combined state
    // changes, so switching the ancestor on again would bring this object back.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(root->getComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root->getComponentInChildren<Marker>(true), nullptr);
    // The path given to find starts below the object it is called on, while path() includes the
    // root's own name. The lookup succeeds although "a" is inactive.
    EXPECT_EQ(root->find("a/b"), b);
    EXPECT_EQ(b->path(), "root/a/b");
}

TEST(Scene, WorldPositionComposesParentScaleAndSurvivesReparenting) {
    test::SceneHarness h;
    GameObject* p = h.scene->createObject("p");
    p->setLocalPosition({100, 50, 0});
    p->setLocalScale({2, 2, 1});
    GameObject* c = h.scene->createObject("c", p);
    c->setLocalPosition({10, -5, 0});
    // The parent's scale applies before its offset: 100 + 2 * 10 = 120 and 50 + 2 * -5 = 40.
    EXPECT_EQ(c->position(), (engine::Vec3{120, 40, 0}));
    c->setParent(nullptr);
    EXPECT_EQ(c->position(), (engine::Vec3{120, 40, 0}));
    c->setParent(p);
    // Reparenting keeps the world position and works out the local one again: (120 - 100) / 2 =
    // 10. Moving to world 0 below gives (0 - 100) / 2 = -50 in the same way.
    EXPECT_NEAR(c->localPosition().x, 10, 1e-4);
    c->setPosition({0, 0, 0});
    EXPECT_NEAR(c->localPosition().x, -50, 1e-4);
}

TEST(Scene, FindsObjectsByTagAndByPathSuffix) {
    test::SceneHarness h;
    GameObject* menu = h.scene->createObject("TitleMenu");
    GameObject* play = h.scene->createObject("playButton", menu);
    play->setTag("Player");
    EXPECT_EQ(h.scene->findWithTag("Player"), play);
    EXPECT_EQ(h.scene->findByPathSuffix("playButton"), play);
    EXPECT_EQ(h.scene->findByPathSuffix("TitleMenu/playButton"), play);
    EXPECT_EQ(h.scene->findByPathSuffix("Button"), nullptr);  // whole names only
    menu->setActive(false);
    EXPECT_EQ(h.scene->findByPathSuffix("playButton"), nullptr);
}

TEST(Scene, ComponentsMadeDuringAFrameStartBeforeItIsDrawnAndUpdateFromTheNext) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    test::SceneHarness h;
    struct Spawner : engine::Component {
        std::vector<std::string>* log;
        bool spawned = false;
        void update() override {
            // Without this guard each update would add another Hooks and the log would hold more
            // than one start.
            if (spawned) return;
            spawned = true;
            auto* c = gameObject()->addComponent<Hooks>();
            c->log = log;
            c->id = "new";
        }
    };
    auto* s = h.scene->createObject("s")->addComponent<Spawner>();
    s->log = &log;
    h.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"new.start"}));
    h.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"new.start", "new.update"}));
}

// A pooled object leaves the tree inactive and comes back as a fresh copy would: last among
// its siblings, no update in the frame it returns, then after everything made before it in
// creation order (so drawn over older sprites and picked over older colliders).
TEST(Scene, AParkedObjectIsOutOfTheTreeAndComesBackAsIfJustMade) {
    std::vector<std::string> log;
    test::SceneHarness h;
    GameObject* course = h.scene->createObject("course");
    GameObject* pooled = h.scene->createObject("pooled", course);
    GameObject* child = h.scene->createObject("child", pooled);
    auto* hooks = child->addComponent<Hooks>();
    hooks->log = &log;
    auto* box = child->addComponent<engine::BoxCollider2D>();
    // Same size and same place as the older box below, so the point (0, 0) lies in both and the
    // pick shows which one ranks first.
    box->size = {10, 10};
    h.frame();
    GameObject* older = h.scene->createObject("older", course);  // made after the pooled one
    auto* olderBox = older->addComponent<engine::BoxCollider2D>();
    olderBox->size = {10, 10};
    h.frame();
    log.clear();

    h.scene->park(pooled);
    EXPECT_EQ(log, (std::vector<std::string>{".disable"}));
    EXPECT_TRUE(pooled->isParked());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(course->children().size(), 1u);
    EXPECT_EQ(h.scene->findByPathSuffix("pooled"), nullptr);
    // Only "course" and "older" still count as objects. The parked count goes by the object handed
    // to park, so "pooled" is one and its child adds nothing.
    EXPECT_EQ(h.scene->objectCount(), 2u);
    EXPECT_EQ(h.scene->parkedCount(), 1u);
    EXPECT_TRUE(Ref<GameObject>(child));  // alive for its handles
    h.frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{".disable"}));
    auto& physics = h.scene->physics();
    EXPECT_EQ(physics.overlapPoint({0, 0}, ~0u, false), olderBox);

    log.clear();
    h.scene->unpark(pooled, course);
    EXPECT_FALSE(pooled->isParked());
    ASSERT_EQ(course->children().size(), 2u);
    EXPECT_EQ(course->children().back().get(), pooled);
    EXPECT_EQ(h.scene->findByPathSuffix("course/pooled/child"), child);
    EXPECT_EQ(h.scene->parkedCount(), 0u);
    h.frame();  // the frame it came back in: enabled, not updated
    EXPECT_EQ(log, (std::vector<std::string>{".enable"}));
    // The child's collider was added after its Hooks and still follows it, so the order inside the
    // returning object is kept while the whole moves to the end.
    EXPECT_EQ(h.scene->components().back(), box);
    EXPECT_EQ(physics.overlapPoint({0, 0}, ~0u, false), box);
    h.frame();
    EXPECT_EQ(log, (std::vector<std::string>{".enable", ".update"}));

    // Destroyed while parked, it is freed like any other object.
    h.scene->park(pooled);
    // The disable hook already ran when the object was parked, so destroying it adds only the
    // destroy hook to the log.
    h.scene->destroy(pooled);
    EXPECT_FALSE(Ref<GameObject>(child));
    h.frame();
    EXPECT_EQ(h.scene->parkedCount(), 0u);
    EXPECT_EQ(physics.overlapPoint({0, 0}, ~0u, false), olderBox);
    EXPECT_EQ(log, (std::vector<std::string>{".enable", ".update", ".disable", ".destroy"}));
}
