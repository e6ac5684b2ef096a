#pragma once

#include "Graphics/Geometry.h"
#include "UI/Application.h"

#include <gtest/gtest.h>

#include <numbers>

namespace testing_support {

// How a sideways screen turns its view by the status bar's orientation when it opens: a quarter
// turn one way or the other from portrait, none when the bar is sideways already.
struct StatusBarTurn {
    int orientation;
    double angle;
};
inline constexpr StatusBarTurn kStatusBarTurns[] { { ui::InterfaceOrientationPortrait, std::numbers::pi / 2 },
                                                   { ui::InterfaceOrientationPortraitUpsideDown, -std::numbers::pi / 2 },
                                                   { ui::InterfaceOrientationLandscapeRight, 0 },
                                                   { ui::InterfaceOrientationLandscapeLeft, 0 } };

inline void expectRotation(const gfx::Transform& shown, double angle)
{
    const gfx::Transform expected = gfx::Transform::rotation(angle);
    EXPECT_NEAR(shown.a, expected.a, 1e-9);
    EXPECT_NEAR(shown.b, expected.b, 1e-9);
    EXPECT_NEAR(shown.c, expected.c, 1e-9);
    EXPECT_NEAR(shown.d, expected.d, 1e-9);
}

} // namespace testing_support
