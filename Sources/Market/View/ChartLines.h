#pragma once

#include "Market/View/ThemeColour.h"
#include "Util/Gdip.h"

// The straight lines of the charts' grids and cursors: crisp, one point wide.
namespace chartlines {

using theme::colour;

// The candle charts scan prices from this bound and label the price axis in these intervals.
constexpr int kRangeStart = 9999999;
constexpr int kPriceLabels = 5;

// The candle layout is kept in single precision, as the chart geometry always was.
inline double asFloat(double v)
{
    return double(float(v));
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
