#include "Market/View/PanelRows.h"

#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

namespace {

// Room between a row's texts and the panel's border or the glass beside it.
constexpr double kTextMargin = 2;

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
    Gdip::drawStringInRect2(false, look.fontsize, true, value, inset(row), gfx::TextAlignment::Right, valueColor);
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
