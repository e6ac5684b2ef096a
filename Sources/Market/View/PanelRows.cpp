#include "Market/View/PanelRows.h"

#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

void PanelRows::drawLabel(const Look& look, const gfx::Rect& row, const char* label)
{
    if (label)
        Gdip::drawStringInRect2(look.boldLabel, look.fontsize, true, label, row, gfx::TextAlignment::Left,
                                ColorConstant::Instance().getColorWith(look.labelColor));
}

void PanelRows::drawRow(const Look& look, const gfx::Rect& row, const char* label, const char* value,
                        const gfx::Color* valueColor)
{
    drawLabel(look, row, label);
    Gdip::drawStringInRect2(false, look.fontsize, true, value, row, gfx::TextAlignment::Right, valueColor);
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
