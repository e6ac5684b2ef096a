/*
 * Draws the averages by walking one table of prefix, text and colour, moving the cell right by its
 * own width after each entry.
 */
#include "Market/View/AverageCells.h"

#include "Graphics/Geometry.h"
#include "Market/Tech/CMA.h"
#include "Util/FormatText.h"
#include "Util/Gdip.h"

void drawAverageCells(MA_VALUE& value, const gfx::Rect& firstCell, int fontsize)
{
    const struct {
        const char* prefix;
        const std::string& average;
        const gfx::Color* clr;
    } cells[] = {
        { "5:", value.getMa1String(), value.getMa1Color() },
        { "10:", value.getMa2String(), value.getMa2Color() },
        { "20:", value.getMa3String(), value.getMa3Color() },
        { "30:", value.getMa4String(), value.getMa4Color() },
    };
    // A copy, so the caller's rectangle stays as it was; a first cell at x 10 and 50 wide puts the
    // four at 10, 60, 110 and 160.
    gfx::Rect cell = firstCell;
    for (const auto& c : cells) {
        FormatText label(c.prefix);
        label.append(c.average);
        Gdip::drawStringInRect2(false, fontsize, true, label.c_str(), cell, gfx::TextAlignment::Left, c.clr);
        cell.origin.x += cell.width();
    }
}
