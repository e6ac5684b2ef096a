#pragma once

namespace gfx {
struct Rect;
}
struct MA_VALUE;

// The four moving averages of one record in a row of equal cells, "5:" to "30:" each in its
// average's colour, from the first cell rightwards; the labels do not follow the periods.
void drawAverageCells(MA_VALUE& value, const gfx::Rect& firstCell, int fontsize);
