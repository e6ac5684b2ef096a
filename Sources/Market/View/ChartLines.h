#pragma once

#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

#include <string_view>

// The straight lines of the charts' grids and cursors: crisp, one point wide.
namespace chartlines {

inline const gfx::Color* colour(std::string_view key)
{
    return ColorConstant::Instance().getColorWith(key);
}

inline void line(gfx::Context* context, double x0, double y0, double x1, double y1, const gfx::Color* clr)
{
    const gfx::Point pts[2] = { { x0, y0 }, { x1, y1 } };
    Gdip::drawLine(context, pts, 2, clr, 1);
}

// A dashed grid row from x0 to x1.
inline void dashLine(gfx::Context* context, double x0, double y, double x1, const gfx::Color* clr)
{
    const gfx::Point pts[2] = { { x0, y }, { x1, y } };
    Gdip::drawDashLine(context, pts, 2, clr, 1);
}

// A dashed grid row in the border colour.
inline void dashRow(gfx::Context* context, double x0, double y, double x1)
{
    dashLine(context, x0, y, x1, colour("clrBorder"));
}

} // namespace chartlines
