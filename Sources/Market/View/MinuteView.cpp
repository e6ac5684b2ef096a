/*
 * Turns the engine's minute records into an intraday chart and marks the touched minute. A minute
 * answer enters at responseMinute; reCalcData completes the records in place, derives the price
 * and volume scales and asks for a redraw, and drawRect then paints grid, lines, bars, labels and
 * cursor from those scales. The records and the open security live in the shared DataEngine and
 * may be absent, so the series helpers rely on the checks drawRect makes first. The touched minute
 * is selindex, which places the cursor line and picks the figures in the float panel.
 */
#include "Market/View/MinuteView.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/ChartLines.h"
#include "Util/Gdip.h"
#include "Util/TradingSession.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using namespace chartlines;

// Scales are kept as 32-bit prices; a lying record must not overflow them.
int clampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

MinuteView::MinuteView(const gfx::Rect& frame, ui::ViewController* controller)
    : MinuteCursorView(frame, controller)
{
    const double W = frame.width();
    const double H = frame.height();
    const int fw = Util::GetSysFontWidth();
    const int fh = Util::GetSysFontHeight();
    rtTopText = { 0, 0, W, double(fh) };
    // The bottom text box has no height, so the two panes share the whole frame 70 to 30: with H =
    // 200, rtMin covers 0 to 140 and rtVol 140 to 200. Only the label column loses a text row,
    // through rtTopText.
    rtBottomText = { 0, H - fh, W, 0 };
    rtLeftText = { 0, 0, 6.0 * fw, H - rtTopText.height() - rtBottomText.height() };
    rtMin = { 0, 0, W, 0.7 * (H - rtBottomText.height()) };
    rtVol = { 0, rtMin.y() + rtMin.height(), W, 0.3 * (H - rtBottomText.height()) };
    m_points.reserve(size_t(Util::getMinLen(3)));
}

MinuteView::~MinuteView() = default;

// Series steps and the cursor's x divide by this count, so it must not be zero.
int MinuteView::minutesOfDay()
{
    const SecurityStatic* s = DataEngine::Instance().securitystaticlist.get();
    return s ? TradingSession::of(s->market, s->type).minutesOfDay() : Util::getMinLen(0);
}

int MinuteView::minuteCount() const
{
    const StkMinute* m = DataEngine::Instance().stk_minute.get();
    return m ? int(m->mins.size()) : 0;
}

// -1 means there is no minute record at all, 0 a record that is still empty; minuteCount gives 0
// for both.
int MinuteView::heldMinutes() const
{
    return DataEngine::Instance().stk_minute ? minuteCount() : -1;
}

// One point stays free at each side: on a pane 242 wide with a 240-minute day the step is 1 point,
// so minute 0 stands at x + 1 and minute 239 at x + 240.
double MinuteView::minuteX(const gfx::Rect& rt, int i) const
{
    return rt.x() + 1 + i * (rt.width() - 2) / minutesOfDay();
}

// Touch comes back on even when reCalcData lacks a record and returns early.
void MinuteView::responseMinute(int32_t)
{
    reCalcData();
    setUserInteractionEnabled(true);
}

void MinuteView::reCalcData()
{
    DataEngine& e = DataEngine::Instance();
    if (!e.stk_minute || !e.stk_dynamic)
        return;
    StkMinute& minute = *e.stk_minute;
    // The gaps must be filled first: the index scale reads the completed prices and the volume
    // scale reads xs, which is computed here.
    calcMinXS(minute);
    if (e.stk_type == 0)
        getMaxMinPriceValue(minute, prciemaxvalue, priceminvalue);
    else
        getMaxMinPriceValueEx(*e.stk_dynamic, prciemaxvalue, priceminvalue);
    getMaxMinVolValue(minute, volmaxvalue, volminvalue);
    // A flat day would give a scale of no height, so it opens to 10 % either side of the close:
    // 1000 becomes 1100 and 900. With a close of 0 both ends stay 0.
    if (prciemaxvalue == priceminvalue) {
        const double close = minute.closeprice;
        prciemaxvalue = int(close + close * 0.1);
        priceminvalue = int(close - close * 0.1);
    }
    followSeries();
    setNeedsDisplay();
}

// Works in place and can run again on the same records: filled values count as real ones the
// second time and give the same xs. Leading gaps in price and average take the previous close.
void MinuteView::calcMinXS(StkMinute& minute)
{
    int32_t lastPrice = minute.closeprice;
    int32_t lastAve = minute.closeprice;
    int32_t lastVol = 0;
    for (size_t i = 0; i < minute.mins.size(); ++i) {
        StkMinuteItem& m = minute.mins[i];
        if (m.ave < 1)
            m.ave = lastAve;
        lastAve = m.ave;
        if (m.price < 1)
            m.price = lastPrice;
        lastPrice = m.price;
        if (i == 0) {
            m.xs = m.vol;
        } else {
            // The volume is cumulative, so a 0 is a gap and not a drop. For 100, 0, 250 the gap
            // becomes 100 and xs comes out as 100, 0, 150; unfilled, it would be 100, -100, 250.
            if (m.vol == 0)
                m.vol = lastVol;
            m.xs = clampToInt(int64_t(m.vol) - minute.mins[i - 1].vol);
        }
        lastVol = m.vol;
    }
}

// Both ends start at the close, so it always lies inside the range. An empty series leaves max and
// min as the caller had them.
void MinuteView::getMaxMinPriceValue(const StkMinute& minute, int& max, int& min)
{
    if (minute.mins.empty())
        return;
    const int64_t close = minute.closeprice;
    int64_t hi = close, lo = close;
    for (const StkMinuteItem& m : minute.mins) {
        if (m.ave > 0) {
            hi = std::max<int64_t>(hi, m.ave);
            lo = std::min<int64_t>(lo, m.ave);
        }
        if (m.price > 0) {
            hi = std::max<int64_t>(hi, m.price);
            lo = std::min<int64_t>(lo, m.price);
        }
    }
    const int64_t d = std::max(std::abs(hi - close), std::abs(lo - close));
    // Without a previous close there is no percentage: the scale collapses onto the close.
    int64_t p = 0;
    if (close != 0) {
        // Rounding up to a whole percent keeps the farthest value inside the scale: with a close
        // of 3000, a high of 3040 and a low of 2990, d is 40, 1.33 % becomes 2 %, and the scale
        // runs from 2940 to 3060.
        const float percent = std::ceil(float(d) / float(close) * 100.0f);
        p = std::isfinite(percent) ? int64_t(std::clamp(percent, -1e9f, 1e9f)) : 0;
    }
    max = clampToInt(close + close * p / 100);
    min = clampToInt(close - close * p / 100);
}

// The scale is symmetric, so the close falls on the pane's middle line: close 1000, high 1030 and
// low 980 give d = 30 and a scale from 970 to 1030.
void MinuteView::getMaxMinPriceValueEx(const Stkdynamic& dynamic, int& max, int& min)
{
    const int64_t close = dynamic.lastclose;
    const int64_t d = std::max(std::abs(dynamic.high - close), std::abs(dynamic.low - close));
    max = clampToInt(close + d);
    min = clampToInt(close - d);
}

void MinuteView::getMaxMinVolValue(const StkMinute& minute, int& max, int& min)
{
    if (minute.mins.empty())
        return;
    // Starting from 0 keeps a at or above 0 and b at or below it, so b goes negative only when the
    // cumulative volume fell between two minutes.
    int a = 0, b = 0;
    for (const StkMinuteItem& m : minute.mins) {
        a = std::max(a, m.xs);
        b = std::min(b, m.xs);
    }
    if (a == 0)
        a = 1;
    if (b == 0)
        b = 1;
    // The two ends must differ. Minutes that are all zero bring a and b to 1, and the result is 2
    // and 1; a day with a peak of 500 and no negative minute gives 500 and 1.
    max = a == b ? b + 1 : a;
    min = b;
}

void MinuteView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    drawAsix(context, { rect.x(), rect.y(), rect.width() - 1, rect.height() });
    // This check is what lets drawSeries and drawVolLine dereference stk_minute: a count of at
    // least 1 proves the record exists. The empty grid is already drawn by then.
    if (minuteCount() < 1 || !DataEngine::Instance().securitystaticlist)
        return;
    drawDay(context);
    drawCursor(context, { rtMin.x(), rtMin.y(), rtMin.width(), rtMin.height() + rtVol.height() });
}

void MinuteView::drawDay(gfx::Context* context)
{
    drawAveLine(context, rtMin);
    drawMinuteLine(context, rtMin);
    // volmaxvalue is 0 until a scale has been computed, and the price labels wait for it together
    // with the bars.
    if (volmaxvalue > 0) {
        drawVolLine(context, rtVol);
        drawLeftText(context, rtLeftText);
    }
}

void MinuteView::drawAsix(gfx::Context* context, const gfx::Rect& r)
{
    Gdip::drawRect(context, { r.x(), r.y() + 1, r.width() - 1, r.height() - 1 }, colour("clrBorder"));
    drawPriceGrid(context);
    // Runs on under the label box; the view's edge cuts it.
    drawVolGrid(context, rtVol.x() + rtVol.width() + rtLeftText.width());
    drawMidDayLine(context);
}

void MinuteView::drawPriceGrid(gfx::Context* context)
{
    const gfx::Color* border = colour("clrBorder");
    const double left = rtMin.x(), right = rtMin.x() + rtMin.width();
    const double mid = rtMin.y() + rtMin.height() / 2;
    line(context, left, mid, right, mid, border);
    line(context, left, mid + 1, right, mid + 1, border);
    dashLine(context, left, rtMin.y() + rtMin.height() / 4, right, border);
    dashLine(context, left, rtMin.y() + rtMin.height() * 3 / 4, right, border);
}

void MinuteView::drawVolGrid(gfx::Context* context, double right)
{
    const gfx::Color* border = colour("clrBorder");
    const double left = rtVol.x();
    line(context, left, rtVol.y(), right, rtVol.y(), border);
    line(context, left, rtVol.y() + 1, right, rtVol.y() + 1, border);
    dashLine(context, left, rtVol.y() + rtVol.height() / 2, right, border);
}

void MinuteView::drawMidDayLine(gfx::Context* context)
{
    const double x = rtMin.x() + rtMin.width() / 2;
    line(context, x, rtMin.y(), x, rtVol.y() + rtVol.height(), colour("clrBorder"));
}

void MinuteView::drawSeries(gfx::Context* context, const gfx::Rect& r, bool average)
{
    const StkMinute& minute = *DataEngine::Instance().stk_minute;
    const int N = minutesOfDay();
    // Records beyond the day's length are dropped, or the line would run past the pane's right
    // edge.
    const int n = std::min(int(minute.mins.size()), N);
    const float step = float(r.width() - 2) / float(N);
    const float top = float(r.y() + 3), bottom = float(r.y() + r.height() - 3);
    // Both series share m_points, so each must be stroked before the next one clears it; clear
    // keeps the storage.
    m_points.clear();
    float x = float(r.x() + 1);
    for (int i = 0; i < n; ++i) {
        const StkMinuteItem& m = minute.mins[size_t(i)];
        const float v = float(average ? m.ave : m.price);
        m_points.push_back({ x, Util::mappingAsixYValue(float(prciemaxvalue), float(priceminvalue), v, top, bottom) });
        x += step;
    }
    Gdip::drawCurveLine(context, m_points.data(), n, colour(average ? "clrPriceAve" : "clrPriceLine"), 1.2f, true);
}

void MinuteView::drawMinuteLine(gfx::Context* context, const gfx::Rect& r)
{
    drawSeries(context, r, false);
}

void MinuteView::drawAveLine(gfx::Context* context, const gfx::Rect& r)
{
    drawSeries(context, r, true);
}

void MinuteView::drawVolLine(gfx::Context* context, const gfx::Rect& r)
{
    const StkMinute& minute = *DataEngine::Instance().stk_minute;
    const int N = minutesOfDay();
    const int n = std::min(int(minute.mins.size()), N);
    const float step = float(r.width() - 2) / float(N);
    const float floor = float(r.y() + r.height() - 1);
    // A negative minute can pull volminvalue below 0, but the bars still start from a base of at
    // least 0.
    const float min = float(std::max(volminvalue, 0));
    const gfx::Color* clr = colour("clrPriceAve");
    // Leaving before the first context call means antialiasing is not left switched off.
    if (!context || !clr)
        return;
    // One path for the day's bars: the same crisp 1-point lines in an opaque colour, one stroke.
    context->setAntialias(false);
    context->setStrokeColor(*clr);
    context->setLineWidth(1);
    context->beginPath();
    float x = float(r.x() + 1);
    for (int i = 0; i < n; ++i) {
        const float y = Util::mappingAsixYValue(float(volmaxvalue), min, float(minute.mins[size_t(i)].xs),
                                                float(r.y() + 1), float(r.y() + r.height() - 2));
        // A bar that ends on the floor has no length and is left out of the path.
        if (y != floor) {
            context->moveTo({ x, y });
            context->lineTo({ x, floor });
        }
        x += step;
    }
    context->strokePath();
    context->setAntialias(true);
}

void MinuteView::drawLeftText(gfx::Context*, const gfx::Rect& r)
{
    // The labels move away from the line as the day fills the chart; a margin keeps them off
    // the panel or the glass beside the pane.
    const bool right = minuteCount() < minutesOfDay() / 2;
    const double width = r.width() - kLabelMargin;
    const double x = right ? rtMin.x() + rtMin.width() - r.width() : rtMin.x() + kLabelMargin;
    const gfx::TextAlignment alignment = right ? gfx::TextAlignment::Right : gfx::TextAlignment::Left;
    drawPriceLabels(r, x, width, alignment, true);
    drawVolLabels(x, width, alignment);
}

// The five prices are built outwards from the centre in steps of a quarter of the scale. Without a
// usable close the centre is taken from the scale itself, two steps below its top.
void MinuteView::drawPriceLabels(const gfx::Rect& r, double x, double width, gfx::TextAlignment alignment, bool widen)
{
    DataEngine& e = DataEngine::Instance();
    const int fh = Util::GetSysFontHeight();
    const int span = (prciemaxvalue - priceminvalue) / 4;
    const int close = e.stk_minute ? e.stk_minute->closeprice : 0;
    const int centre = e.stk_minute && close > 0 ? close : prciemaxvalue - 2 * span;
    int top = centre + 2 * span;
    int bottom = centre - 2 * span;
    // The integer quarter can lose a little at the ends, which widening restores. With a close of
    // 1000 and a scale of 969 to 1031, span is 62 / 4 = 15 and top 1030; a day's high of 1031
    // lifts it to 1031.
    if (widen && e.stk_dynamic) {
        top = std::max(top, e.stk_dynamic->high);
        bottom = std::min(bottom, e.stk_dynamic->low);
    }
    const int len = Util::GetLenCount(Util::getSecurityType());
    const int dig = Util::getSecurityBit();
    // The three inner labels are centred on the lines of drawPriceGrid, while the outer two stay
    // inside the pane, so a change to the grid's quarters has to be made here too.
    const struct {
        int value;
        const char* key;
        double y;
    } labels[] = {
        { top, "clrRise", r.y() },
        { centre + span, "clrRise", rtMin.y() + rtMin.height() / 4 - fh / 2 },
        { centre, "clrPlane", rtMin.y() + rtMin.height() / 2 - fh / 2 },
        { centre - span, "clrFall", rtMin.y() + 3 * rtMin.height() / 4 - fh / 2 },
        { bottom, "clrFall", rtMin.y() + rtMin.height() - fh },
    };
    for (const auto& label : labels)
        Gdip::drawStringInRect2(false, fontsize, true, Util::FormatPrice(label.value, len, dig).c_str(),
                                { x, label.y, width, double(fh) }, alignment, colour(label.key));
}

void MinuteView::drawVolLabels(double x, double width, gfx::TextAlignment alignment)
{
    const int fh = Util::GetSysFontHeight();
    char text[16];
    const gfx::Color* clr = colour("clrVol");
    // The largest volume a minute can carry still fits the label column, smaller.
    std::snprintf(text, sizeof text, "%d", volmaxvalue);
    Gdip::drawFittedStringInRect2(false, fontsize, text, { x, rtVol.y(), width, double(fh) }, alignment, clr);
    std::snprintf(text, sizeof text, "%d", volmaxvalue / 2);
    Gdip::drawFittedStringInRect2(false, fontsize, text, { x, rtVol.y() + rtVol.height() / 2 - fh / 2, width, double(fh) },
                                  alignment, clr);
}

// The line follows the panel: hiding the panel hides it too, but it is drawn while no panel has
// been created yet.
void MinuteView::drawCursor(gfx::Context* context, const gfx::Rect& r)
{
    if (m_floatpanel && m_floatpanel->isHidden())
        return;
    // Past the last minute held (a series shorter than when touched) there is no minute to mark.
    if (selindex < 0 || selindex >= minuteCount())
        return;
    // Same formula as the series step, so the line meets the point of its minute; change both
    // together.
    const double x = r.x() + 1 + selindex * (r.width() - 2) / minutesOfDay();
    const gfx::Color* clr = colour("clrCursor");
    // Two pieces leave a gap from 2 points above the pane boundary to 3 below it, which keeps the
    // cursor off the double line there.
    line(context, x, r.y() + 1, x, r.y() + rtMin.height() - 2, clr);
    line(context, x, r.y() + rtMin.height() + 3, x, r.y() + r.height() - 2, clr);
}

void MinuteView::makeFloatPanel()
{
    if (m_floatpanel) {
        m_floatpanel->setHidden(false);
        return;
    }
    auto panel = std::make_unique<FloatPanel>(rtfloatpanel);
    // The order of the titles fixes the row numbers 0 to 4 that modifyFloatPanelValue writes to.
    for (const char* title : { "时", "现", "幅", "均", "量" })
        panel->addFLoatItem(std::make_unique<FloatItem>(title));
    m_floatpanel = addSubview(std::move(panel));
}

void MinuteView::buiderFloatPanel(int type)
{
    // The size is chosen once, before the panel exists; later calls only unhide it.
    if (!m_floatpanel) {
        const int fw = Util::GetSysFontWidth();
        const int fh = Util::GetSysFontHeight();
        const bool index = type == 0;
        rtfloatpanel = { rtMin.x() + 5, rtMin.y() + 5, (index ? 5.5 : 5.0) * fw, (index ? 6.5 : 6.0) * fh };
    }
    makeFloatPanel();
}

// The side comes from index but the figures from selindex, so selindex must already name the same
// minute.
void MinuteView::showFloatPannel(int index)
{
    DataEngine& e = DataEngine::Instance();
    if (!e.securitystaticlist)
        return;
    buiderFloatPanel(e.stk_type);
    // The panel takes the half the finger is not in: on a 240-minute day index 100 puts it at the
    // right edge, index 120 at the left.
    const double x = index < minutesOfDay() / 2 ? rtMin.x() + rtMin.width() - 5 - rtfloatpanel.width()
                                                : rtMin.x() + 5;
    rtfloatpanel = { x, rtfloatpanel.y(), rtfloatpanel.width(), rtfloatpanel.height() };
    m_floatpanel->setFrame(rtfloatpanel);
    modifyFloatPanelValue(e.stk_type);
}

void MinuteView::modifyFloatPanelValue(int)
{
    StkMinute* minute = DataEngine::Instance().stk_minute.get();
    if (!m_floatpanel)
        return;
    // The cast turns a selindex of -1 into a huge number, so one comparison rejects both ends. The
    // rows then keep their former figures.
    if (minute && unsigned(selindex) < minute->mins.size()) {
        StkMinuteItem& m = minute->mins[size_t(selindex)];
        m_floatpanel->modifyitem(0, m.getTimeString(), m.getTimeColor());
        m_floatpanel->modifyitem(1, m.getPriceString(), m.getPriceColor());
        m_floatpanel->modifyitem(2, m.getZFString(), m.getZFColor());
        m_floatpanel->modifyitem(3, m.getAveString(), m.getAveColor());
        m_floatpanel->modifyitem(4, m.getXSString(), m.getXSColor());
    }
    m_floatpanel->setNeedsDisplay();
}

// With no minute record, a selection other than -1 still counts as shown; once there is a record
// it must also lie within it.
bool MinuteView::getFloatPannelStatus() const
{
    if (selindex == -1)
        return false;
    return !(DataEngine::Instance().stk_minute && selindex >= minuteCount());
}

// The point { 0, 0 } stands for no position. The minutes are taken to be in rising time order.
gfx::Point MinuteView::reCalcInfoMineBtnPos(const gfx::Rect& r) const
{
    DataEngine& e = DataEngine::Instance();
    if (!e.stk_minute || !e.list_infoMine || !e.securitystaticlist || e.infoMineTime == 0)
        return { 0, 0 };
    const int N = minutesOfDay();
    const int n = std::min(minuteCount(), N);
    auto xOf = [&](int i) { return r.x() + i * r.width() / N; };
    double x = 0;
    for (int i = 0; i < n; ++i) {
        if (e.stk_minute->mins[size_t(i)].time >= e.infoMineTime) {
            // The button goes one minute before the first one at or after infoMineTime: if minute
            // 2 is the first match, x is that of minute 1. A match at minute 0 stays there, and if
            // every minute is earlier the last one is used.
            x = xOf(std::max(i - 1, 0));
            break;
        }
        if (i == n - 1)
            x = xOf(i);
    }
    return { x, r.y() + r.height() / 2 + 2 };
}

// The records are dropped from the shared engine, so they are gone for its other users as well.
// The selection and the scales stay; reset does the opposite, clearing the selection and keeping
// the records.
void MinuteView::clearViewData()
{
    setUserInteractionEnabled(true);
    DataEngine::Instance().securitystaticlist.reset();
    DataEngine::Instance().stk_minute.reset();
    setNeedsDisplay();
}

void MinuteView::reset()
{
    setUserInteractionEnabled(true);
    selindex = -1;
    if (m_floatpanel)
        m_floatpanel->setHidden(true);
    setNeedsDisplay();
}
