/*
 * Checks when colliders report a touch and which of them a point query finds. Each test builds a
 * few objects in a harness scene, moves or filters them, and steps frames so that the physics can
 * compare their positions. Touches are recorded by a small component beside the collider. Point
 * queries are asked of the physics directly, without a frame in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.hpp"
#include "engine/scene/Layers.hpp"
#include "engine/scene/Scene.hpp"
#include "support/Harness.hpp"

using engine::BoxCollider2D;
using engine::CircleCollider2D;

namespace {
// Has to sit on the same object as a collider to hear of its touches. It stores the name of the
// other object, so a test can tell who was met as well as how often.
struct TouchLog : engine::Component {
    std::vector<std::string> touched;
    void onTriggerEnter(engine::Collider& other) override { touched.push_back(other.gameObject()->name()); }
};
}  // namespace

TEST(Contacts, EnterFiresOncePerOverlapStartOnBothObjects) {
    test::SceneHarness h;
    auto* plane = h.scene->createObject("plane");
    plane->addComponent<CircleCollider2D>()->radius = 10;
    auto* planeLog = plane->addComponent<TouchLog>();
    // The wall is 20 wide and centred at x = 100, so it covers 90 to 110. The circle of radius 10
    // just reaches its edge at x = 80 and clearly overlaps from 90 on.
    auto* wall = h.scene->createObject("wall");
    wall->setLocalPosition({100, 0, 0});
    wall->addComponent<BoxCollider2D>()->size = {20, 200};
    auto* wallLog = wall->addComponent<TouchLog>();

    h.frame();
    EXPECT_TRUE(planeLog->touched.empty());
    // The overlap lasts over several frames, at 90 and 100 at least, yet each log must hold a
    // single entry afterwards.
    for (int x = 0; x <= 100; x += 10) {  // fly into the wall and stay inside it
        plane->setLocalPosition({static_cast<float>(x), 0, 0});
        h.frame();
    }
    EXPECT_EQ(planeLog->touched, (std::vector<std::string>{"wall"}));
    EXPECT_EQ(wallLog->touched, (std::vector<std::string>{"plane"}));
    plane->setLocalPosition({300, 0, 0});
    // This frame lets the physics see the objects apart, with the circle now at 290 to 310.
    // Without it the plane would be back inside before the overlap had ended, and no new enter
    // would be due.
    h.frame();
    plane->setLocalPosition({100, 0, 0});
    h.frame();
    EXPECT_EQ(planeLog->touched.size(), 2u);  // a new overlap is a new enter
}

TEST(Contacts, LayersThatDoNotCollideAndGuiObjectsNeverTouchTheWorld) {
    test::SceneHarness h;
    // All three boxes are 50 by 50 and lie at the origin, so they overlap fully. Nothing but the
    // layer rule for ghost and the GUI space of button can keep the log empty.
    auto* a = h.scene->createObject("a");
    a->addComponent<BoxCollider2D>()->size = {50, 50};
    auto* log = a->addComponent<TouchLog>();
    auto* ghost = h.scene->createObject("ghost");
    ghost->setLayer(engine::Layers::nameToLayer("Scenery"));
    ghost->addComponent<BoxCollider2D>()->size = {50, 50};
    h.scene->physics().setLayersCollide(engine::Layers::kDefault, ghost->layer(), false);
    auto* button = h.scene->createObject("button");
    button->setSpace(engine::Space::Gui);
    button->addComponent<BoxCollider2D>()->size = {50, 50};
    h.frames(2);
    EXPECT_TRUE(log->touched.empty());
    h.scene->physics().setLayersCollide(engine::Layers::kDefault, ghost->layer(), true);
}

TEST(Contacts, PointQueriesHonourTheLayerMaskAndTheSpace) {
    test::SceneHarness h;
    auto* pause = h.scene->createObject("pauseButton");
    pause->setSpace(engine::Space::Gui);
    pause->setLayer(engine::Layers::kUI);
    // With a size of 100 the button covers x from -250 to -150 and y from 350 to 450.
    pause->setLocalPosition({-200, 400, 0});
    pause->addComponent<BoxCollider2D>()->size = {100, 100};
    const uint32_t ui = engine::Layers::mask(engine::Layers::kUI);
    auto& physics = h.scene->physics();
    // One query that hits, then three that each change a single thing: the point, the layer mask,
    // and the space, where the last argument true asks for GUI objects.
    EXPECT_NE(physics.overlapPoint({-200, 400}, ui, true), nullptr);
    EXPECT_EQ(physics.overlapPoint({0, 0}, ui, true), nullptr);
    EXPECT_EQ(physics.overlapPoint({-200, 400}, engine::Layers::mask(0), true), nullptr);
    EXPECT_EQ(physics.overlapPoint({-200, 400}, ui, false), nullptr);
    // Deactivating takes effect on the very next query; no frame is run before it.
    pause->setActive(false);
    EXPECT_EQ(physics.overlapPoint({-200, 400}, ui, true), nullptr);
}
