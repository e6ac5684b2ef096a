#pragma once

#include "UI/View.h"

namespace testing_support {

// Marks the view and everything under it for drawing again, as a turn or a page switch does.
inline void redrawEveryView(ui::View& view)
{
    view.setNeedsDisplay();
    for (ui::View* child : view.subviews())
        redrawEveryView(*child);
}

} // namespace testing_support
