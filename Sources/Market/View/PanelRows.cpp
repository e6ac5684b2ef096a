#include "Market/View/PanelRows.h"

#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>

namespace {

// Room between a row's texts and the panel's border or the glass beside it.
constexpr double kTextMargin = 2;
// Room between a label and its value.
constexpr double kLabelGap = 3;
constexpr int kDefaultFontSize = 16;

gfx::Rect inset(const gfx::Rect& row)
{
    return { row.x() + kTextMargin, row.y(), row.width() - 2 * kTextMargin, row.height() };
}

} // namespace

void PanelRows::drawLabel(const Look& look, const gfx::Rect& row, const char* label)
{
    if (label)
        Gdip::drawStringInRect2(look.boldLabel, look.fontsize, true, label, inset(row), gfx::TextAlignment::Left,
                                ColorConstant::Instance().getColorWith(look.labelColor));
}

void PanelRows::drawRow(const Look& look, const gfx::Rect& row, const char* label, const char* value,
                        const gfx::Color* valueColor)
{
    drawLabel(look, row, label);
    gfx::Rect cell = inset(row);
    // The value keeps to the room right of its label, drawn smaller when a wide figure (a
    // five-digit price with its decimals) would run over it.
    if (label && *label) {
        const int size = look.fontsize > 0 ? look.fontsize : kDefaultFontSize;
        const gfx::Font font = look.boldLabel ? Util::GetBoldSysFont2(size) : Util::GetSysFont2(size);
        const double taken = std::min(cell.width(), font.widthOf(label) + kLabelGap);
        cell = { cell.x() + taken, cell.y(), cell.width() - taken, cell.height() };
    }
    Gdip::drawStringInRect2(false, look.fontsize, true, value, cell, gfx::TextAlignment::Right, valueColor);
}

void PanelRows::drawSeparator(gfx::Context* context, double x0, double x1, double y, bool dashed)
{
    const gfx::Point pts[] = { { x0, y }, { x1, y } };
    const gfx::Color* border = ColorConstant::Instance().getColorWith("clrBorder");
    if (dashed)
        Gdip::drawDashLine(context, pts, 2, border, 1);
    else
        Gdip::drawLine(context, pts, 2, border, 1);
}
