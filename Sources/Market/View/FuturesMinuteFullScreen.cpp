/*
 * Lays out and draws the futures minute chart with its labels beside the panes instead of over
 * them. drawRect sets the rectangles, then the inherited drawChart calls back into drawAsix and
 * drawLeftText, which read them. The float panel is placed from the same rectangles, so it relies
 * on a layout having been done.
 */
#include "Market/View/FuturesMinuteFullScreen.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/ChartLines.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

namespace {

const gfx::Color* border()
{
    return chartlines::colour("clrBorder");
}

void line(gfx::Context* context, double x0, double y0, double x1, double y1)
{
    chartlines::line(context, x0, y0, x1, y1, border());
}

} // namespace

void FuturesMinuteFullScreen::drawRect(const gfx::Rect& rect)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double column = 5.0 * Util::GetSysFontWidth();
    rtBottomText = { 0, h - Util::GetSysFontHeight(), w, kBottomStrip };
    rtLeftText = { x, y, column, h - kBottomStrip };
    // Single-precision heights, as the chart keeps them.
    const double priceHeight = float((h - kBottomStrip) * 0.7), volHeight = float((h - kBottomStrip) * 0.3);
    // The panes begin one column in and share what the bottom strip leaves: at a height of 305,
    // the remaining 300 points become about 210 for prices and 90 for volume.
    rtMin = { x + column, y, w - column, priceHeight };
    rtVol = { x + column, rtMin.maxY(), w - column, volHeight };
    drawChart(rect);
}

void FuturesMinuteFullScreen::drawAsix(gfx::Context* context, const gfx::Rect& r)
{
    const double column = rtLeftText.width();
    // Its right side lies a column beyond the view's edge, cut off.
    Gdip::drawRect(context, { r.x() + column, r.y(), r.width(), r.height() - kBottomStrip }, border());
    line(context, rtLeftText.maxX(), rtLeftText.y(), rtLeftText.maxX(), rtLeftText.maxY());
    drawPaneGrid(context, rtVol.maxX() + column);
    const double mid = rtMin.x() + rtMin.width() / 2;
    line(context, mid, rtMin.y(), mid, rtVol.maxY());
}

void FuturesMinuteFullScreen::drawLeftText(gfx::Context*, const gfx::Rect& r)
{
    // Right-aligned all day, ending 3 points short of the price pane.
    drawLabels({ r.x(), r.y(), r.width() - 3, r.height() }, r.x(), gfx::TextAlignment::Right, false);
}

void FuturesMinuteFullScreen::buiderFloatPanel(int type)
{
    if (hasFloatPanel(type))
        makeFloatPanel({ rtLeftText.x(), rtLeftText.y(), rtLeftText.width(), rtMin.height() });
}

// The panel has a fixed place over the label column, so the index plays no part here; the rows are
// filled from selindex, which must be set before this call.
void FuturesMinuteFullScreen::showFloatPannel(int)
{
    const SecurityStatic* s = DataEngine::Instance().securitystaticlist.get();
    if (!s)
        return;
    buiderFloatPanel(s->type);
    modifyFloatPanelValue(s->type);
}
