/*
 * Checks when ScreenOrientation lets the screen turn to landscape: auto-rotation needs at least
 * one landscape side enabled, a fixed landscape counts whatever the side flags say, and a fixed
 * portrait does not.
 */
#include <gtest/gtest.h>

#include "engine/platform/Device.hpp"
#include "engine/video/ScreenOrientation.hpp"

using engine::Orientation;
using engine::ScreenOrientation;

TEST(ScreenOrientation, LandscapeIsAllowedWithAutoRotationAndASideOrAFixedLandscape) {
    struct Case {
        Orientation orientation;
        bool left, right, allowed;
    } cases[] = {
        {Orientation::AutoRotation, true, true, true},
        {Orientation::AutoRotation, true, false, true},
        {Orientation::AutoRotation, false, true, true},
        {Orientation::AutoRotation, false, false, false},
        {Orientation::Portrait, true, true, false},
        {Orientation::PortraitUpsideDown, true, true, false},
        {Orientation::LandscapeLeft, false, false, true},
        {Orientation::LandscapeRight, false, false, true},
    };
    for (const auto& c : cases) {
        ScreenOrientation::set(c.orientation);
        engine::Device::setAutorotateToLandscapeLeft(c.left);
        engine::Device::setAutorotateToLandscapeRight(c.right);
        EXPECT_EQ(ScreenOrientation::landscapeAllowed(), c.allowed)
            << static_cast<int>(c.orientation) << c.left << c.right;
    }
    // Orientation and flags are global and outlive the test, so they are put back to portrait with
    // both sides off, or a later test in the same process would start with the last case's values.
    ScreenOrientation::set(Orientation::Portrait);
    engine::Device::setAutorotateToLandscapeLeft(false);
    engine::Device::setAutorotateToLandscapeRight(false);
}
