#pragma once

#include "Graphics/Geometry.h"

namespace ui {

class View;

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
    // The turn of the interface (by the status bar orientation), in radians.
    static double interfaceAngle();
    // From interface coordinates (bounds() above) to the portrait window's.
    static gfx::Transform interfaceToWindow();
    // Places view (in the window) so that it covers rect of the turned interface.
    static void placeInInterface(View& view, const gfx::Rect& rect);
};

} // namespace ui
