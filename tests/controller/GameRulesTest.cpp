/*
 * Checks the tablet decision as a function of pixel size and dots per inch: the diagonal in inches
 * decides, and a density of zero gives false.
 */
#include <gtest/gtest.h>

#include "game/controller/Game.hpp"

TEST(GameRules, ATabletHasASixInchDiagonal) {
    struct Case {
        int w, h;
        float xdpi, ydpi;
        bool tablet;
    } cases[] = {
        {1080, 1920, 400, 400, false},  // 2.7 × 4.8 in: about 5.5
        {1080, 1920, 160, 160, true},   // about 13.8
        {1080, 1920, 0, 0, false},      // no metrics off Android
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::Game::isTabletScreen(c.w, c.h, c.xdpi, c.ydpi), c.tablet) << c.xdpi;
    EXPECT_FALSE(game::Game::isTablet());
}
