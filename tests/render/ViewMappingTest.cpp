#include <gtest/gtest.h>

#include "engine/render/RenderCollector.hpp"
#include "engine/render/View.hpp"
#include "support/Harness.hpp"

using engine::Vec2;
using engine::View;

// The world is 1024 units tall and 1024 × aspect wide, the aspect clamped to 9:19.5 .. 3:4;
// what is left of the window is bars, and pointer positions map through the picture.
TEST(ViewMapping, PortraitPhonesAndALandscapeWindow) {
    struct Case {
        const char* screen;
        int width, height;
        float aspect;
        engine::Rect viewport;  // centre, size in pixels
    } cases[] = {
        {"3:4 reference", 768, 1024, 0.75f, {{384, 512}, {768, 1024}}},
        {"3:4 smaller window", 540, 720, 0.75f, {{270, 360}, {540, 720}}},
        {"9:16 phone", 540, 960, 0.5625f, {{270, 480}, {540, 960}}},
        {"landscape window: pillarbox", 1280, 720, 0.75f, {{640, 360}, {540, 720}}},
        {"taller than 9:19.5: letterbox", 400, 1000, 9.0f / 19.5f, {{200, 500}, {400, 400 * 19.5f / 9}}},
    };
    for (const auto& c : cases) {
        View::setScreen(c.width, c.height);
        EXPECT_NEAR(View::aspect(), c.aspect, 1e-5f) << c.screen;
        EXPECT_NEAR(View::viewport().center.x, c.viewport.center.x, 0.01f) << c.screen;
        EXPECT_NEAR(View::viewport().size.x, c.viewport.size.x, 0.01f) << c.screen;
        EXPECT_NEAR(View::viewport().size.y, c.viewport.size.y, 0.01f) << c.screen;
        const float halfWidth = 512 * c.aspect;
        const engine::Rect v = c.viewport;
        // The picture's corners are the visible world's corners.
        const Vec2 topLeft = View::screenToWorld({v.left(), v.bottom()});
        const Vec2 bottomRight = View::screenToWorld({v.right(), v.top()});
        EXPECT_NEAR(topLeft.x, -halfWidth, 0.05f) << c.screen;
        EXPECT_NEAR(topLeft.y, 512, 0.05f) << c.screen;
        EXPECT_NEAR(bottomRight.x, halfWidth, 0.05f) << c.screen;
        EXPECT_NEAR(bottomRight.y, -512, 0.05f) << c.screen;
        // The window's centre is the world origin; a point on a bar lies outside the world.
        const Vec2 centre = View::screenToWorld({c.width / 2.0f, c.height / 2.0f});
        EXPECT_NEAR(centre.x, 0, 0.05f) << c.screen;
        EXPECT_NEAR(centre.y, 0, 0.05f) << c.screen;
        if (v.size.x < static_cast<float>(c.width)) {
            EXPECT_LT(View::screenToWorld({1, c.height / 2.0f}).x, -halfWidth) << c.screen;
        }
        // A world point comes back where it was.
        const Vec2 w{123.5f, -321.25f};
        const Vec2 back = View::screenToWorld(View::worldToScreen(w));
        EXPECT_NEAR(back.x, w.x, 0.01f) << c.screen;
        EXPECT_NEAR(back.y, w.y, 0.01f) << c.screen;

        // The draw list carries the same picture rectangle for the bars.
        test::SceneHarness h;
        engine::RenderCollector collector;
        engine::DrawList list;
        collector.collect(*h.scene, list);
        EXPECT_EQ(list.screenWidth, c.width) << c.screen;
        EXPECT_NEAR(list.viewport.size.x, c.viewport.size.x, 0.01f) << c.screen;
    }
    View::setScreen(768, 1024);
}
