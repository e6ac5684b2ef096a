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
constexpr int kSmallestValueSize = 7;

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
    const gfx::Rect cell = inset(row);
    int size = look.fontsize > 0 ? look.fontsize : kDefaultFontSize;
    // The value keeps to the room right of its label: a wide figure (a five-digit price with its
    // decimals) is drawn smaller rather than over the label.
    if (label && *label && value) {
        const gfx::Font labelFont = look.boldLabel ? Util::GetBoldSysFont2(size) : Util::GetSysFont2(size);
        const double room = cell.width() - labelFont.widthOf(label) - kLabelGap;
        // Widths go nearly with the size: one division, then whole points down while it is wide.
        const double width = Util::GetSysFont2(size).widthOf(value);
        if (width > room && width > 0) {
            size = std::max(kSmallestValueSize, int(size * std::max(room, 0.0) / width));
            while (size > kSmallestValueSize && Util::GetSysFont2(size).widthOf(value) > room)
                --size;
        }
    }
    Gdip::drawStringInRect2(false, size, true, value, cell, gfx::TextAlignment::Right, valueColor);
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
