#pragma once

#include "Graphics/Geometry.h"
#include "UI/Control.h"

#include <memory>
#include <optional>

namespace ui {
class Button;
}

// Where a chart screen puts its 32-point information-mine button for the chart's mark point:
// below the point by drop, pulled inset points inside the price area when it comes within reach
// points of an edge (right edge first). No place for the point (0, 0) the chart gives without a
// mark. The screens differ in the numbers only.
struct InfoMineButtonPlace {
    double drop;
    double reach;
    double inset;

    static constexpr double kSize = 32;

    std::optional<gfx::Rect> frameFor(gfx::Point mark, const gfx::Rect& area) const
    {
        if (mark.y == 0)
            return std::nullopt;
        double x = mark.x;
        if (x + reach > area.maxX())
            x = area.maxX() - inset;
        if (x - reach < area.x())
            x = area.x() + inset;
        return gfx::Rect { x - kSize / 2, mark.y + drop, kSize, kSize };
    }

    // The button moved to the mark's place, or hidden without one.
    void place(ui::Button& button, gfx::Point mark, const gfx::Rect& area) const;
};

// The yellow mark button, hidden until placed, reporting a tap to action.
std::unique_ptr<ui::Button> makeInfoMineButton(int tag, const void* target, const ui::Control::Action& action);
