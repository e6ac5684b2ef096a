#pragma once

#include "UI/Application.h"
#include "UI/Screen.h"
#include "UI/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <utility>

namespace testing_support {

// Where view lies on the interface as it is turned (the screen as the user holds it), and whether
// it reads upright there.
inline gfx::Rect interfaceRect(const ui::View& view, bool* upright = nullptr)
{
    const gfx::Transform toInterface = ui::Screen::interfaceToWindow().inverted();
    const gfx::Rect b = view.bounds();
    const gfx::Point o = toInterface.apply(view.convertPointTo({ b.x(), b.y() }, nullptr));
    const gfx::Point x = toInterface.apply(view.convertPointTo({ b.x() + 1, b.y() }, nullptr));
    const gfx::Point far = toInterface.apply(view.convertPointTo({ b.maxX(), b.maxY() }, nullptr));
    if (upright)
        *upright = std::abs(x.y - o.y) < 1e-6 && x.x > o.x;
    return { std::min(o.x, far.x), std::min(o.y, far.y), std::abs(far.x - o.x), std::abs(far.y - o.y) };
}

// The interface turned so, the status bar shown or not, and each named view shown upright on that
// interface inside the application frame (under the status bar when it shows), as the user
// holding the phone that way reads it: nothing cut by an edge or covered by the status bar.
inline ::testing::AssertionResult shownWhole(int orientation, bool statusBar,
                                             std::initializer_list<std::pair<const char*, const ui::View*>> parts)
{
    const ui::Application& application = ui::Application::Instance();
    if (application.statusBarOrientation() != orientation)
        return ::testing::AssertionFailure() << "the interface turned " << application.statusBarOrientation();
    if (application.isStatusBarHidden() == statusBar)
        return ::testing::AssertionFailure() << "the status bar " << (statusBar ? "hidden" : "shown");
    const gfx::Rect frame = ui::Screen::applicationFrame();
    std::ostringstream faults;
    for (const auto& [name, view] : parts) {
        if (!view || view->isHidden())
            return ::testing::AssertionFailure() << name << " not shown";
        bool upright = false;
        const gfx::Rect r = interfaceRect(*view, &upright);
        if (!upright || r.x() < frame.x() - 1e-6 || r.y() < frame.y() - 1e-6 || r.maxX() > frame.maxX() + 0.5
            || r.maxY() > frame.maxY() + 0.5)
            faults << (faults.tellp() > 0 ? "; " : "") << name << " at (" << r.x() << ", " << r.y() << ", " << r.width()
                   << " x " << r.height() << ")" << (upright ? "" : " turned");
    }
    if (faults.tellp() > 0)
        return ::testing::AssertionFailure() << faults.str() << " in (" << frame.x() << ", " << frame.y() << ", "
                                             << frame.width() << " x " << frame.height() << ")";
    return ::testing::AssertionSuccess();
}

} // namespace testing_support
