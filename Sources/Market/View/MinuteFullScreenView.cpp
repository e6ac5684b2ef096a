/*
 * Draws a full-width intraday chart: a label column on the left, the price pane, and below it a
 * strip whose content depends on switchRtVolView. The constructor fixes the layout that the
 * drawing methods share, and drawRect runs them in layers from the axes up to the cursor. The
 * strip shows volume, DDX, order count difference or buy and sell volume, each read from
 * DataEngine at draw time. Its texts follow selindex, the minute chosen by touch, and use other
 * values when no minute applies.
 */
#include "Market/View/MinuteFullScreenView.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/CapitalInfoItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/Level2MinBuySellVolItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/ThemeColour.h"
#include "Util/Gdip.h"
#include "Util/TradingSession.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kStripFont = 13;
constexpr int kBottomMargin = 5;

// A bar is a vertical line stroked as wide as one minute's step, so neighbouring bars touch.
void bar(gfx::Context* context, double x, double y0, double y1, const gfx::Color* clr, double width)
{
    const gfx::Point pts[2] = { { x, y0 }, { x, y1 } };
    Gdip::drawLine(context, pts, 2, clr, float(width));
}

void stripText(const char* text, const gfx::Rect& box, const gfx::Color* clr)
{
    Gdip::drawStringInRect2(false, kStripFont, true, text, box, gfx::TextAlignment::Left, clr);
}

// The count and the vector are separate engine fields. Clamping keeps each index below the result
// valid: a count of 240 with 120 values gives 120, a negative count gives 0.
int ddxCount()
{
    const DataEngine& e = DataEngine::Instance();
    return std::clamp(e.minddx_count, 0, int(e.minddx_ddx.size()));
}

// Same guard as ddxCount, for the difference series.
int diffCount()
{
    const DataEngine& e = DataEngine::Instance();
    return std::clamp(e.mindiffer_count, 0, int(e.mindiffer_value.size()));
}

} // namespace

MinuteFullScreenView::MinuteFullScreenView(const gfx::Rect& frame, ui::ViewController* controller)
    : MinuteView(frame, controller)
{
    const double W = frame.width();
    const double H = frame.height();
    const int fw = Util::GetSysFontWidth();
    const int fh = Util::GetSysFontHeight();
    rtBottomText = { 0, H - fh, W, double(kBottomMargin) };
    rtLeftText = { 0, 0, 5.0 * fw, H - fh - kBottomMargin };
    // The two panes share the height less the bottom margin in a 70 to 30 ratio: for H = 305 the
    // price pane takes 210 and the strip the 90 below it, ending at 300. Touch handling relies on
    // the strip starting where the price pane ends.
    rtMin = { rtLeftText.width(), 0, W - rtLeftText.width(), 0.7 * (H - kBottomMargin) };
    rtVol = { rtLeftText.width(), rtMin.y() + rtMin.height(), W - rtLeftText.width(), 0.3 * (H - kBottomMargin) };
    // Gives the second line the same room as the first, so filling it up to that size does not
    // reallocate during a draw.
    m_points2.reserve(m_points.capacity());
}

// Invalidates only the strip, its part of the label column and the bottom margin, leaving the
// price pane out of the request. It also turns touch input on again.
void MinuteFullScreenView::redrawStrip()
{
    setNeedsDisplayInRect({ 0, rtVol.y(), rtVol.width() + rtLeftText.width(), rtVol.height() + rtBottomText.height() });
    setUserInteractionEnabled(true);
}

void MinuteFullScreenView::drawRect(const gfx::Rect& a)
{
    gfx::Context* context = gfx::Context::current();
    drawAsix(context, { a.x(), a.y(), a.width() - 1, a.height() });
    // The axes are already drawn here, so a chart without data still shows its empty grid.
    if (minuteCount() < 1 || !DataEngine::Instance().securitystaticlist)
        return;
    drawAveLine(context, rtMin);
    drawMinuteLine(context, rtMin);
    // Starts the strip's content 2 units below the pane's top edge; the plain volume chart uses
    // the full pane.
    const gfx::Rect s { rtVol.x(), rtVol.y() + 2, rtVol.width(), rtVol.height() - 2 };
    switch (switchRtVolView) {
    case kDDX:
        drawMinDDX(context, s);
        drawMinDDXText(context, { rtVol.x(), rtVol.y(), rtVol.width() / 2, rtVol.height() });
        drawMinDDXText2(context, { rtVol.x() + rtVol.width() / 2, rtVol.y(), rtVol.width() / 2, rtVol.height() });
        break;
    case kVolDiff:
        drawVolDiff(context, s);
        drawVolDiffText(context, s);
        break;
    case kBuySellVol:
        drawBuySellVol(context, s);
        drawBuySellText(context, rtVol);
        break;
    default:
        drawVolLine(context, rtVol);
        break;
    }
    drawLeftText(context, rtLeftText);
    // Drawn last so that the cursor lies over the lines and bars, and across both panes, matching
    // the area that caclCurSel accepts.
    drawCursor(context, { rtMin.x(), rtMin.y(), rtMin.width(), rtMin.height() + rtVol.height() });
}

void MinuteFullScreenView::drawAsix(gfx::Context* context, const gfx::Rect& r)
{
    const gfx::Color* border = theme::colour("clrBorder");
    // Its right side lies past the view's edge: the frame shows top, left and bottom.
    Gdip::drawRect(context, { r.x() + rtLeftText.width(), r.y(), r.width(), r.height() - rtBottomText.height() },
                   border);
    const double column = rtLeftText.x() + rtLeftText.width();
    const gfx::Point edge[2] = { { column, rtLeftText.y() }, { column, rtLeftText.y() + rtLeftText.height() } };
    Gdip::drawLine(context, edge, 2, border, 1);
    drawPriceGrid(context);
    drawVolGrid(context, bounds().width());
    drawMidDayLine(context);
}

void MinuteFullScreenView::drawLeftText(gfx::Context*, const gfx::Rect& r)
{
    drawPriceLabels(r, r.x(), r.width() - 3, gfx::TextAlignment::Right, false);
    // The other strip modes do not use the volume scale, so its labels appear only with the volume
    // chart.
    if (switchRtVolView == kVolume)
        drawVolLabels(r.x(), r.width() - 3, gfx::TextAlignment::Right);
}

void MinuteFullScreenView::buiderFloatPanel(int)
{
    // The panel covers the label column beside the price pane. The rectangle is set only until the
    // panel exists; later calls leave it as it is.
    if (!m_floatpanel)
        rtfloatpanel = { rtLeftText.x(), rtLeftText.y(), rtLeftText.width() + 1, rtMin.height() };
    makeFloatPanel();
}

// Ignores its argument; touchCursor and followSeries pass selindex, which is already set by then.
// The panel has to be built before its values are filled in.
void MinuteFullScreenView::showFloatPannel(int)
{
    DataEngine& e = DataEngine::Instance();
    if (!e.securitystaticlist)
        return;
    buiderFloatPanel(e.stk_type);
    modifyFloatPanelValue(e.stk_type);
}

void MinuteFullScreenView::drawZeroLine(gfx::Context* context, const gfx::Rect& s, double z)
{
    const gfx::Point pts[2] = { { s.x(), z }, { s.x() + s.width(), z } };
    Gdip::drawDashLine(context, pts, 2, theme::colour("clrBorder"), 1);
}

void MinuteFullScreenView::drawMinDDX(gfx::Context* context, const gfx::Rect& s)
{
    const std::vector<float>& values = DataEngine::Instance().minddx_ddx;
    const int c = ddxCount();
    // Leaves one line of text free above the bars for the captions that drawRect adds afterwards.
    const float top = float(s.y() + Util::GetSysFontHeight2(kStripFont));
    const float bottom = float(s.y() + s.height());
    // Because lo starts at 0, a series of positive values up to 2 has a span of 2 and its zero
    // line at bottom - 1. An empty series ends there too: hi stays at -9999, so M and T are both
    // 9999.
    float hi = -9999.0f, lo = 0.0f;
    for (int i = 0; i < c; ++i) {
        hi = std::max(hi, values[size_t(i)]);
        lo = std::min(lo, values[size_t(i)]);
    }
    const float M = std::max(std::fabs(hi), std::fabs(lo));
    const float T = hi * lo < 0 ? std::fabs(hi) + std::fabs(lo) : M;
    // A series of zeros has no span: the zero line rests on the bottom as for positives only.
    const float z = T > 0 ? (bottom - top) * M / T + top - 1 : bottom - 1;
    // The step comes from the whole day rather than the values held, so a day in progress fills
    // only the left part of the strip.
    const double step = (s.width() - 2) / minutesOfDay();
    drawZeroLine(context, s, z);
    const gfx::Color* rise = theme::colour("clrRise");
    const gfx::Color* fall = theme::colour("clrFall");
    for (int i = 0; i < c; ++i) {
        const float v = values[size_t(i)];
        // Positive bars map onto the range from top to z - 2, the others onto the range from z to
        // bottom - 1, so the two kinds keep to their own side of the zero line.
        const float y = v > 0 ? Util::mappingAsixYValue(hi, 0, v, top, z - 2)
                              : Util::mappingAsixYValue(0, lo, v, z, bottom - 1);
        bar(context, s.x() + 1 + i * step, z, y, v >= 0 ? rise : fall, step);
    }
}

FormatText MinuteFullScreenView::getMinDDX() const
{
    char text[48] = "DDX:0.000";
    if (selindex != -1 && selindex < ddxCount())
        std::snprintf(text, sizeof text, "DDX:%.3f", double(DataEngine::Instance().minddx_ddx[size_t(selindex)]));
    return FormatText(text);
}

void MinuteFullScreenView::drawMinDDXText(gfx::Context*, const gfx::Rect& r)
{
    const int th = Util::GetSysFontHeight2(kStripFont);
    stripText(getMinDDX().c_str(), { r.x(), r.y(), r.width(), double(th) }, theme::colour("clrWhiteText"));
}

void MinuteFullScreenView::drawMinDDXText2(gfx::Context*, const gfx::Rect& r)
{
    DataEngine& e = DataEngine::Instance();
    const int th = Util::GetSysFontHeight2(kStripFont);
    const double titleWidth = 3.0 * Util::GetSysFontWidth(kStripFont);
    stripText("累积:", { r.x(), r.y(), titleWidth, double(th) }, theme::colour("clrWhiteText"));
    FormatText total;
    // Adds up the minutes through the chosen one: with 0.1, 0.2 and -0.05 at index 2 the text is
    // 0.250. Otherwise the figure comes from capitalinfoitem, or stays empty without one.
    if (selindex >= 0 && selindex < ddxCount()) {
        float sum = 0;
        for (int i = 0; i <= selindex; ++i)
            sum += e.minddx_ddx[size_t(i)];
        char text[48];
        std::snprintf(text, sizeof text, "%.3f", double(sum));
        total.assign(text);
    } else if (e.capitalinfoitem) {
        total.assign(e.capitalinfoitem->getDDXString());
    }
    stripText(total.c_str(), { r.x() + titleWidth, r.y(), r.width() - titleWidth, double(th) }, theme::colour("clrText"));
}

void MinuteFullScreenView::drawVolDiff(gfx::Context* context, const gfx::Rect& s)
{
    const std::vector<int32_t>& values = DataEngine::Instance().mindiffer_value;
    const int c = diffCount();
    const double top = s.y(), bottom = s.y() + s.height();
    // 64 bits, because the absolute value of the lowest 32-bit number and the product hi * lo can
    // exceed 32 bits. An empty series keeps these start values, whose sum of 19998 puts the zero
    // line one unit below the middle.
    int64_t hi = -9999, lo = 9999;
    for (int i = 0; i < c; ++i) {
        hi = std::max<int64_t>(hi, values[size_t(i)]);
        lo = std::min<int64_t>(lo, values[size_t(i)]);
    }
    const double T = double(std::llabs(hi) + std::llabs(lo));
    // The zero line divides the strip by the two extremes: with hi = 30, lo = -10 and a height of
    // 80, T is 40 and z is top + 61. The test for 0 covers a series of zeros, which would
    // otherwise divide by zero, and puts the line in the middle.
    const double z = T == 0 ? top + (bottom - top) * 0.5 : double(std::llabs(hi)) / T * (bottom - top) + top + 1;
    const double step = (s.width() - 2) / minutesOfDay();
    const bool bothSigns = hi * lo < 0;
    drawZeroLine(context, s, z);
    const gfx::Color* rise = theme::colour("clrRise");
    const gfx::Color* fall = theme::colour("clrFall");
    for (int i = 0; i < c; ++i) {
        const int32_t v = values[size_t(i)];
        double x = s.x() + 1 + i * step;
        // Thin bars of both signs would share pixel columns.
        if (bothSigns && v >= 0 && i > 0 && step <= 1)
            x += 0.5;
        const float y = v <= 0 ? Util::mappingAsixYValue(0, float(lo), float(v), float(z), float(bottom - 1))
                               : Util::mappingAsixYValue(float(hi), 0, float(std::abs(int64_t(v))), float(top),
                                                         float(z - 2));
        bar(context, x, z, y, v >= 0 ? rise : fall, step);
    }
}

// Without a chosen minute the text takes the figure from capitalinfoitem; a minute past the series
// gives an empty text rather than that figure.
FormatText MinuteFullScreenView::getVolDiff() const
{
    DataEngine& e = DataEngine::Instance();
    FormatText text;
    if (selindex == -1) {
        if (e.capitalinfoitem) {
            text.assign("单数差:");
            text.append(e.capitalinfoitem->getDCString());
        }
    } else if (selindex < diffCount()) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "单数差:%d", e.mindiffer_value[size_t(selindex)]);
        text.assign(buffer);
    }
    return text;
}

void MinuteFullScreenView::drawVolDiffText(gfx::Context*, const gfx::Rect& s)
{
    const int th = Util::GetSysFontHeight2(kStripFont);
    stripText(getVolDiff().c_str(), { s.x(), s.y(), s.width(), double(th) }, theme::colour("clrWhiteText"));
}

void MinuteFullScreenView::drawBuySellVol(gfx::Context* context, const gfx::Rect& s)
{
    const std::vector<Level2MinBuySellVolItem>& list = DataEngine::Instance().level2minbuysellvollist;
    if (list.empty())
        return;
    // One M serves both lines, so buys and sells are drawn to the same scale and can be compared.
    int32_t M = -99999;
    for (const Level2MinBuySellVolItem& item : list)
        for (int32_t v : { item.numbuy, item.numsell })
            if (v > M)
                M = v < 0 ? -v : v;
    // The series covers the exchange's day, also on a longer one.
    const int n = std::min(int(list.size()), TradingSession::exchange().minutesOfDay());
    // The step uses the chart's day while n is capped by the exchange's: with 240 exchange minutes
    // on a day of 330, the points take up about the first 73 percent of the strip.
    const double step = (s.width() - 2) / minutesOfDay();
    const float top = float(s.y() + Util::GetSysFontHeight2(kStripFont));
    const float bottom = float(s.y() + s.height() - 1);
    // The buffers outlive the draw and drawLine reads their first n points, so without clearing
    // them it would draw the previous points again.
    m_points.clear();
    m_points2.clear();
    for (int i = 0; i < n; ++i) {
        const double x = s.x() + 1 + i * step;
        const Level2MinBuySellVolItem& item = list[size_t(i)];
        m_points.push_back({ x, Util::mappingAsixYValue(float(M), 0, float(item.numbuy), top, bottom) });
        m_points2.push_back({ x, Util::mappingAsixYValue(float(M), 0, float(item.numsell), top, bottom) });
    }
    Gdip::drawLine(context, m_points.data(), n, theme::colour("clrRise"), 1);
    Gdip::drawLine(context, m_points2.data(), n, theme::colour("clrFall"), 1);
}

void MinuteFullScreenView::drawBuySellText(gfx::Context*, const gfx::Rect& r)
{
    std::vector<Level2MinBuySellVolItem>& list = DataEngine::Instance().level2minbuysellvollist;
    // The index list.size() - 1 below would wrap around on an empty list.
    if (list.empty())
        return;
    // Without a usable minute under the cursor the text shows the last entry of the list.
    const bool atCursor = m_floatpanel && selindex >= 0 && size_t(selindex) < list.size();
    Level2MinBuySellVolItem& item = list[atCursor ? size_t(selindex) : list.size() - 1];
    const int th = Util::GetSysFontHeight2(kStripFont);
    const double w2 = std::trunc(r.width() / 2);
    FormatText buy("总买 ");
    buy.append(item.getNumBuyString());
    FormatText sell("总卖 ");
    sell.append(item.getNumSellString());
    stripText(buy.c_str(), { r.x(), r.y(), w2, double(th) }, theme::colour("clrRise"));
    stripText(sell.c_str(), { r.x() + w2, r.y(), w2, double(th) }, theme::colour("clrFall"));
}

// Clears data that other code reads through DataEngine too. Each count is zeroed along with its
// vector. With securitystaticlist gone, drawRect stops after the axes and caclCurSel returns -1.
void MinuteFullScreenView::clearViewData()
{
    DataEngine& e = DataEngine::Instance();
    e.securitystaticlist.reset();
    e.stk_minute.reset();
    e.level2minbuysellvollist.clear();
    e.minddx_ddx.clear();
    e.minddx_count = 0;
    e.mindiffer_value.clear();
    e.mindiffer_count = 0;
    setNeedsDisplay();
}
