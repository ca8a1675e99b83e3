/*
 * Tests of what surrounds the plane: the background's flowers, hills and foliage, and the flight
 * of Flimbo. They change the screen or step game time, then compare positions and animation states
 * with exact values.
 */
#include <gtest/gtest.h>

#include "flight/FlightWorld.hpp"
#include "game/flight/Flimbo.hpp"

using test::FlightWorld;

class SceneryTest : public FlightWorld {};

TEST_F(SceneryTest, FlowersSitExactlyOnTheScreenEdges) {
    for (int width : {576, 768}) {
        engine::View::setScreen(width, 1024);
        background->init();
        // Half the visible width: the view is 1024 units high, so 576 pixels give 288 and 768 give
        // 384.
        const float w = 512.0f * engine::View::aspect();
        EXPECT_FLOAT_EQ(background->flowerLeft->position().x, -w) << width;
        EXPECT_FLOAT_EQ(background->flowerRight->position().x, w) << width;
        EXPECT_FLOAT_EQ(background->flowerRight->position().y, background->flowerLeft->position().y);
    }
    engine::View::setScreen(768, 1024);
}

TEST_F(SceneryTest, StillingFreezesTheLoopsWhereTheyAreAndKeepsTheFoliage) {
    background->init();
    EXPECT_FALSE(background->topFoliage->activeSelf());
    background->setActive(true);
    EXPECT_TRUE(background->topFoliage->activeSelf());
    harness.runUntil(2.0);
    engine::GameObject* hills = background->hillAnimation->gameObject();
    const float moved = hills->localPosition().x;
    EXPECT_LT(moved, 0);
    background->setActive(false);
    harness.runUntil(4.0);
    EXPECT_FLOAT_EQ(hills->localPosition().x, moved);
    EXPECT_TRUE(background->topFoliage->activeSelf());
    background->setActive(true);
    harness.frame();
    // The hills move 1024 units in 40 s, about 0.43 a frame. One frame's step from the old place
    // shows that the loop did not catch up on the 2 s it stood still.
    EXPECT_NEAR(hills->localPosition().x, moved - 1024.0f / 40 / 60, 1e-3);
}

TEST_F(SceneryTest, FlimboFliesInAfterASecondAndFallsOnlyWhenAsked) {
    game::Flimbo* f = game::EntityManager::instantiateFlimbo();
    f->init();
    f->show();
    const float x0 = f->gameObject()->position().x;
    EXPECT_EQ(f->animator->currentState(), "Idle");
    // Just short of the one-second delay; by 1.6 s the 300 units are flown.
    harness.runUntil(0.99);
    EXPECT_FLOAT_EQ(f->gameObject()->position().x, x0);
    harness.runUntil(1.6);
    EXPECT_NEAR(f->gameObject()->position().x, x0 + 300, 1e-3);
    f->fall();
    EXPECT_EQ(f->animator->currentState(), "Fall");
    f->show();  // snaps back to the start and flies in again
    EXPECT_FLOAT_EQ(f->gameObject()->position().x, x0);
    EXPECT_EQ(f->animator->currentState(), "Idle");
}
