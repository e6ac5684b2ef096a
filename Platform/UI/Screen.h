#pragma once

#include "Graphics/Geometry.h"

namespace ui {

// The phone's screen in points; landscape swaps the sides.
class Screen {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 480;
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kToolbarHeight = 40;
    static constexpr double kTabBarHeight = 44;

    static gfx::Rect bounds();
    // The bounds less the status bar when it shows.
    static gfx::Rect applicationFrame();
    static bool isLandscape();
};

} // namespace ui
