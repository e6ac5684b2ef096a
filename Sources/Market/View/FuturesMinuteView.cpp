/*
 * Turns the engine's minute series into a price and volume chart with a touch cursor. When minutes
 * arrive, reCalcData repairs the shared series in place, derives both scales and asks for a
 * redraw, which reads the stored scales. The panes must be laid out before drawChart runs, as
 * grid, lines, labels and cursor take their positions from them. Lines, bars and cursor share one
 * horizontal step: the pane width divided by the minutes of the trading day.
 */
#include "Market/View/FuturesMinuteView.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/ChartLines.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using chartlines::colour;
using chartlines::dashRow;
using chartlines::line;

// Scales are 32-bit prices; a lying record must not overflow them.
int clampToInt(double v)
{
    // Converting NaN or an out-of-range double to int is undefined, and std::clamp lets NaN
    // through, so non-finite values become 0 first.
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

FuturesMinuteView::FuturesMinuteView(const gfx::Rect& frame, ui::ViewController* controller)
    : MinuteCursorView(frame, controller)
{
    m_points.reserve(size_t(Util::getMinLenEX(9, 0)));
}

FuturesMinuteView::~FuturesMinuteView() = default;

int FuturesMinuteView::referencePrice()
{
    return Util::getSecurityReference();
}

int FuturesMinuteView::minutesOfDay()
{
    const SecurityStatic* s = DataEngine::Instance().securitystaticlist.get();
    return Util::getMinLenEX(s ? s->market : 0, s ? s->type : 0);
}

int FuturesMinuteView::minuteCount()
{
    const SecurityMinVal* m = DataEngine::Instance().securityminvallist.get();
    return m ? int(m->minvallist.size()) : 0;
}

// -1 tells a missing series apart from one that is present but empty, which gives 0.
int FuturesMinuteView::heldMinutes() const
{
    return DataEngine::Instance().securityminvallist ? minuteCount() : -1;
}

// ---- series and scales

void FuturesMinuteView::responseSecurityMinVal(void*)
{
    reCalcData();
}

// The order matters: calcMinXS writes the per-minute volumes and the average extremes that the two
// scale calculations read next. Without a series nothing changes and the previous scales stay.
void FuturesMinuteView::reCalcData()
{
    DataEngine& e = DataEngine::Instance();
    if (!e.securityminvallist)
        return;
    calcMinXS(*e.securityminvallist);
    getMaxMinVolValue(e.securityminvallist.get(), volmaxvalue, volminvalue);
    getMaxMinPriceValue(e.securitydynamiclist.get(), pricemaxvalue, priceminvalue);
    followSeries();
    setNeedsDisplay();
    setUserInteractionEnabled(true);
}

void FuturesMinuteView::calcMinXS(SecurityMinVal& series)
{
    auto& minutes = series.minvallist;
    maxavgprice = 0;
    minavgprice = minutes.empty() ? 0 : minutes.front().avgprice;
    for (const SecurityMinValItem& m : minutes) {
        maxavgprice = std::max(maxavgprice, m.avgprice);
        minavgprice = std::min(minavgprice, m.avgprice);
    }
    int32_t lastAve = 0, lastPrice = 0;
    for (size_t i = 0; i < minutes.size(); ++i) {
        SecurityMinValItem& m = minutes[i];
        // A price below 1 counts as missing and takes the value of the minute before, itself
        // already filled. Gaps at the very start become 0, as there is nothing earlier to copy.
        if (m.avgprice < 1)
            m.avgprice = lastAve;
        lastAve = m.avgprice;
        if (m.newprice < 1)
            m.newprice = lastPrice;
        lastPrice = m.newprice;
        if (i == 0) {
            m.xs = m.volume;
            continue;
        }
        // Volume is a running total, so xs is the difference from the minute before. Totals 100,
        // 0, 130 are filled to 100, 100, 130 and give 100, 0, 30; unfilled, the gap would yield
        // -100 and then 130.
        if (m.volume == 0)
            m.volume = minutes[i - 1].volume;
        m.xs = clampToInt(double(m.volume) - double(minutes[i - 1].volume));
    }
}

// Both bounds start at 0, so zero is part of the scale, and a falling total, whose xs is negative,
// pushes min below it. Without volume the result is 1 and 0, which avoids an empty range.
void FuturesMinuteView::getMaxMinVolValue(const SecurityMinVal* series, int& max, int& min)
{
    max = 0;
    min = 0;
    if (series)
        for (const SecurityMinValItem& m : series->minvallist) {
            max = std::max(max, m.xs);
            min = std::min(min, m.xs);
        }
    if (max == min)
        max = min + 1;
}

// Builds a range four half-distances high with the reference at or near its middle. Reference
// 1000, low 980 and high 1030 give d1 = 10 and d2 = 15, so the high side wins and lo becomes 1030
// - 60 = 970. Truncated halves can shift the middle slightly: a high of 1031 gives 971 to 1031.
void FuturesMinuteView::getMaxMinPriceValue(const SecurityDynamic* dynamic, int& max, int& min) const
{
    double lo = 0, hi = 0;
    if (dynamic) {
        // An average below the day's low extends the range, but one under 1 stands for a gap,
        // since calcMinXS takes the extremes before filling, and must not drag the scale to zero.
        lo = minavgprice >= 1 && minavgprice < dynamic->lowprice ? minavgprice : dynamic->lowprice;
        hi = std::max(dynamic->highprice, maxavgprice);
    }
    const double c = referencePrice();
    const double d1 = std::trunc(std::fabs(c - lo) * 0.5), d2 = std::trunc(std::fabs(hi - c) * 0.5);
    // Moves of less than two units also truncate to 0 and count as flat; reference 1000 then gives
    // 800 to 1200.
    if (d1 == 0 && d2 == 0) {
        // A flat day: 20 % either side of the reference.
        lo = std::trunc(c - 0.2 * c);
        hi = std::trunc(c + 0.2 * c);
    } else if (d1 < d2) {
        lo = hi - 4 * d2;
    } else {
        hi = lo + 4 * d1;
    }
    // Cutting the lower bound at zero can move the reference off the middle: reference 100 with a
    // low of 100 and a high of 500 gives -300, so the range becomes 0 to 500.
    lo = std::max(lo, 0.0);
    hi = std::max(hi, 0.0);
    if (hi == 0)
        hi = lo + 4 * std::max(d1, d2);
    max = clampToInt(hi);
    min = clampToInt(lo);
}

// ---- drawing

void FuturesMinuteView::drawRect(const gfx::Rect& rect)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    rtLeftText = { x, y, 5.0 * Util::GetSysFontWidth(), h };
    rtMin = { x, y, w, h * 0.7 };
    rtVol = { x, rtMin.maxY(), w, h * 0.3 };
    drawChart(rect);
}

// The grid is drawn even without data. The check below it protects the later calls, which
// dereference the static data and the series untested. Later calls paint over earlier ones, so the
// price line covers the average and the cursor lies on top.
void FuturesMinuteView::drawChart(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    drawAsix(context, rect);
    if (!DataEngine::Instance().securitystaticlist || minuteCount() < 1)
        return;
    drawAveLine(context, rtMin);
    drawMinuteLine(context, rtMin);
    drawVolLine(context, rtVol);
    drawLeftText(context, rtLeftText);
    drawCursor(context, { rtMin.x(), rtMin.y(), rtMin.width(), rtMin.height() + rtVol.height() });
}

void FuturesMinuteView::drawAsix(gfx::Context* context, const gfx::Rect& r)
{
    Gdip::drawRect(context, { r.x(), r.y() + 1, r.width() - 1, r.height() - 1 }, colour("clrBorder"));
    // The volume lines run on under the label column; the view's edge cuts them.
    drawPaneGrid(context, rtVol.maxX() + rtLeftText.width());
    const double mid = rtMin.x() + rtMin.width() / 2;
    line(context, mid, rtMin.y(), mid, rtVol.maxY(), colour("clrBorder"));
}

// Two lines one point apart form a thicker rule at the middle of the price pane and at the top of
// the volume pane. The dashes mark the heights on which drawLabels centres its labels.
void FuturesMinuteView::drawPaneGrid(gfx::Context* context, double right)
{
    const gfx::Color* border = colour("clrBorder");
    const double left = rtMin.x(), paneRight = rtMin.maxX();
    const double mid = rtMin.y() + rtMin.height() / 2;
    line(context, left, mid, paneRight, mid, border);
    line(context, left, mid + 1, paneRight, mid + 1, border);
    dashRow(context, left, rtMin.y() + rtMin.height() / 4, paneRight);
    dashRow(context, left, rtMin.y() + rtMin.height() * 3 / 4, paneRight);
    line(context, rtVol.x(), rtVol.y(), right, rtVol.y(), border);
    line(context, rtVol.x(), rtVol.y() + 1, right, rtVol.y() + 1, border);
    dashRow(context, rtVol.x(), rtVol.y() + rtVol.height() / 2, right);
}

// Minutes are placed by their position in the series, not by their time, and the step comes from
// the whole day, so half a day fills half the pane. Minutes beyond the day's length are dropped,
// or the line would leave the pane.
void FuturesMinuteView::drawSeries(gfx::Context* context, const gfx::Rect& r, bool average)
{
    const auto& minutes = DataEngine::Instance().securityminvallist->minvallist;
    const int total = minutesOfDay();
    const int n = std::min(int(minutes.size()), total);
    const float step = float(r.width()) / float(total);
    const float top = float(r.y()) + 2, bottom = float(r.maxY()) - 2;
    m_points.clear();
    float x = float(r.x());
    for (int i = 0; i < n; ++i) {
        const SecurityMinValItem& m = minutes[size_t(i)];
        const float v = float(average ? m.avgprice : m.newprice);
        m_points.push_back({ x, Util::mappingAsixYValue(float(pricemaxvalue), float(priceminvalue), v, top, bottom) });
        x += step;
    }
    Gdip::drawCurveLine(context, m_points.data(), n, colour(average ? "clrPriceAve" : "clrPriceLine"), 1.2f, true);
}

void FuturesMinuteView::drawMinuteLine(gfx::Context* context, const gfx::Rect& r)
{
    drawSeries(context, r, false);
}

void FuturesMinuteView::drawAveLine(gfx::Context* context, const gfx::Rect& r)
{
    drawSeries(context, r, true);
}

void FuturesMinuteView::drawVolLine(gfx::Context* context, const gfx::Rect& r)
{
    const auto& minutes = DataEngine::Instance().securityminvallist->minvallist;
    const int total = minutesOfDay();
    const int n = std::min(int(minutes.size()), total);
    const float step = float(r.width()) / float(total);
    const float floor = float(r.maxY()) - 1;
    const gfx::Color* clr = colour("clrPriceAve");
    // Leaving here, before antialiasing is switched off, keeps the context's state unchanged;
    // otherwise the function ends by switching it on for the labels and cursor.
    if (!context || !clr || n < 1)
        return;
    // One path for the day's bars: the same crisp 1-point lines, one stroke.
    context->setAntialias(false);
    context->setStrokeColor(*clr);
    context->setLineWidth(1);
    context->beginPath();
    float x = float(r.x());
    for (int i = 0; i < n; ++i) {
        const float y = Util::mappingAsixYValue(float(volmaxvalue), float(volminvalue), float(minutes[size_t(i)].xs),
                                                float(r.y()), floor);
        context->moveTo({ x, y });
        context->lineTo({ x, floor });
        x += step;
    }
    context->strokePath();
    context->setAntialias(true);
}

void FuturesMinuteView::drawLabel(const char* text, double x, double y, double width, gfx::TextAlignment alignment,
                                  const char* colourKey)
{
    Gdip::drawStringInRect2(false, fontsize, true, text, { x, y, width, double(Util::GetSysFontHeight()) }, alignment,
                            colour(colourKey));
}

// Derives the labels from the reference and the scale's lower bound: 1000 and 970 give half = 15,
// so 1030, 1015 and 985 around the reference. Truncation can lose a little: a bound of 971 gives a
// top of 1028, which widen lifts to a day's high of 1031. Static data must be present, as
// drawChart ensures.
void FuturesMinuteView::drawLabels(const gfx::Rect& r, double x, gfx::TextAlignment alignment, bool widen)
{
    DataEngine& e = DataEngine::Instance();
    const int fh = Util::GetSysFontHeight();
    const int c = referencePrice();
    const int half = clampToInt(std::trunc(std::fabs(double(c) - priceminvalue) * 0.5));
    int top = clampToInt(double(c) + 2.0 * half);
    if (widen && e.securitydynamiclist)
        top = std::max(top, e.securitydynamiclist->highprice);
    const int len = Util::GetLenCount(Util::getSecurityType());
    const int dig = Util::getSecurityBit();
    const double w = r.width();
    const double quarter = rtMin.height() / 4;
    drawLabel(Util::FormatPrice(top, len, dig).c_str(), x, r.y(), w, alignment, "clrRise");
    drawLabel(Util::FormatPrice(clampToInt(double(c) + half), len, dig).c_str(), x, rtMin.y() + quarter - fh / 2, w,
              alignment, "clrRise");
    SecurityStatic& s = *e.securitystaticlist;
    const std::string& reference = s.totalequity != 0 ? s.getTotalEquityString() : s.getLastCloseString();
    drawLabel(reference.c_str(), x, rtMin.y() + 2 * quarter - fh / 2, w, alignment, "clrPlane");
    drawLabel(Util::FormatPrice(clampToInt(double(c) - half), len, dig).c_str(), x, rtMin.y() + 3 * quarter - fh / 2,
              w, alignment, "clrFall");
    char text[16];
    std::snprintf(text, sizeof text, "%d", volmaxvalue);
    drawLabel(text, x, rtVol.y(), w, alignment, "clrVol");
    std::snprintf(text, sizeof text, "%d", volmaxvalue / 2);
    drawLabel(text, x, rtVol.y() + rtVol.height() / 2 - fh / 2, w, alignment, "clrVol");
}

void FuturesMinuteView::drawLeftText(gfx::Context*, const gfx::Rect& r)
{
    // The labels keep clear of the line: right while the day's first half fills; a margin keeps
    // them off the figures or the glass beside the pane.
    const bool right = minuteCount() < minutesOfDay() / 2;
    const gfx::Rect inner { r.x(), r.y(), r.width() - kLabelMargin, r.height() };
    drawLabels(inner, right ? rtMin.maxX() - r.width() : rtMin.x() + kLabelMargin,
               right ? gfx::TextAlignment::Right : gfx::TextAlignment::Left, true);
}

void FuturesMinuteView::drawCursor(gfx::Context* context, const gfx::Rect& r)
{
    // A hidden panel suppresses the cursor, while a panel that was never created does not.
    if (m_floatpanel && m_floatpanel->isHidden())
        return;
    // Past the last minute held (a series shorter than when touched) there is no minute to mark.
    if (selindex < 0 || selindex >= minuteCount())
        return;
    const double x = r.x() + selindex * r.width() / minutesOfDay();
    const gfx::Color* clr = colour("clrCursor");
    line(context, x, r.y() + 1, x, r.y() + rtMin.height() - 2, clr);
    line(context, x, r.y() + rtMin.height() + 2, x, r.maxY() - 2, clr);
}

// ---- cursor

bool FuturesMinuteView::hasFloatPanel(int type)
{
    return type == 7 || type == 8 || type == 17;
}

// The frame counts on the first call alone; afterwards the existing panel is just shown again. The
// order of the titles fixes the row numbers 0 to 5 that modifyFloatPanelValue writes to.
void FuturesMinuteView::makeFloatPanel(const gfx::Rect& frame)
{
    if (m_floatpanel) {
        m_floatpanel->setHidden(false);
        return;
    }
    rtfloatpanel = frame;
    auto panel = std::make_unique<FloatPanel>(rtfloatpanel);
    for (const char* title : { "时", "现", "幅", "均", "量", "持" })
        panel->addFLoatItem(std::make_unique<FloatItem>(title));
    m_floatpanel = addSubview(std::move(panel));
}

void FuturesMinuteView::buiderFloatPanel(int type)
{
    if (hasFloatPanel(type))
        makeFloatPanel({ rtMin.x() + 5, rtMin.y() + 5, 5.0 * Util::GetSysFontWidth(), 7.0 * Util::GetSysFontHeight() });
}

void FuturesMinuteView::showFloatPannel(int index)
{
    const SecurityStatic* s = DataEngine::Instance().securitystaticlist.get();
    if (!s)
        return;
    buiderFloatPanel(s->type);
    if (m_floatpanel) {
        // The panel goes to the side away from the touched minute: in a 240-minute day, index 120
        // still puts it on the right and 121 on the left.
        const double x = index > minutesOfDay() / 2 ? rtMin.x() + 5 : rtMin.maxX() - 5 - rtfloatpanel.width();
        rtfloatpanel = { x, rtfloatpanel.y(), rtfloatpanel.width(), rtfloatpanel.height() };
        m_floatpanel->setFrame(rtfloatpanel);
    }
    modifyFloatPanelValue(s->type);
}

void FuturesMinuteView::modifyFloatPanelValue(int type)
{
    SecurityMinVal* series = DataEngine::Instance().securityminvallist.get();
    if (!m_floatpanel || !hasFloatPanel(type))
        return;
    // With selindex outside the series the rows keep their earlier texts and the panel is merely
    // redrawn.
    if (series && selindex >= 0 && selindex < int(series->minvallist.size())) {
        SecurityMinValItem& m = series->minvallist[size_t(selindex)];
        m_floatpanel->modifyitem(0, m.getTimeString(), m.getTimeColor());
        m_floatpanel->modifyitem(1, m.getNewPriceString(), m.getNewPriceColor());
        m_floatpanel->modifyitem(2, m.getZFString(), m.getZFColor());
        m_floatpanel->modifyitem(3, m.getAvgPriceString(), m.getAvgPriceColor());
        m_floatpanel->modifyitem(4, m.getXSString(), m.getXSColor());
        m_floatpanel->modifyitem(5, m.getPositionString(), m.getPositionColor());
    }
    m_floatpanel->setNeedsDisplay();
}

// Dropping the shared series makes minuteCount 0, so the next drawing stops after the grid; the
// scales keep their old values until reCalcData runs with a new series.
void FuturesMinuteView::clearViewData()
{
    DataEngine::Instance().securityminvallist.reset();
    setNeedsDisplay();
}

void FuturesMinuteView::reset()
{
    selindex = -1;
    if (m_floatpanel)
        m_floatpanel->setHidden(true);
    setNeedsDisplay();
}
