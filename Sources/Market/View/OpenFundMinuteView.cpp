/*
 * Paints one open fund's trend as two curves with a scale, dates and a touch cursor, reading the
 * points from the engine's list each time. A trend answer sets the scale fields and asks for a
 * redraw; drawRect then lays out the rectangles before the drawing steps that read them. Touches
 * pass through followTouch into selindex, which the cursor line and the float panel both use. The
 * engine's list can change length between a touch and a draw, so selindex is checked against it
 * before a point is read.
 */
#include "Market/View/OpenFundMinuteView.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/ChartLines.h"
#include "UI/Touch.h"
#include "Util/Util.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kPriceType = 2;  // the scale shows prices the way type 2 does: 4 decimals, 7 wide
constexpr float kLineWidth = 1.2f;
constexpr double kDateMargin = 2;

// Both the fund's static record and at least one point must be held; drawRect and
// responseOpenFundTrend share this test, so the scale is not set from points that would not be
// drawn.
bool holdsTrend()
{
    const DataEngine& engine = DataEngine::Instance();
    return engine.openfund_static && !engine.openfundtrendlist.empty();
}

// A zero or negative date becomes "--". The 16 characters hold the longest int32_t, 11 characters
// with its sign, and the terminator.
void dateText(char (&out)[16], int32_t date)
{
    if (date <= 0)
        std::snprintf(out, sizeof out, "--");
    else
        std::snprintf(out, sizeof out, "%d", date);
}

} // namespace

OpenFundMinuteView::OpenFundMinuteView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
}

int OpenFundMinuteView::pointCount()
{
    const std::vector<OpenFundTrendItem>& list = DataEngine::Instance().openfundtrendlist;
    // With -1 for an empty list, drawCursor and caclCurSel both return before they divide by the
    // count.
    return list.empty() ? -1 : int(list.size());
}

void OpenFundMinuteView::getMaxMinPriceValue(const std::vector<OpenFundTrendItem>& list, int& max, int& min)
{
    if (list.empty())
        return;
    max = -99999;
    min = 999999;
    for (const OpenFundTrendItem& item : list) {
        // A point is skipped when neither figure is positive; with one positive figure both take
        // part. A point with lastvalue 12000 and value 0 therefore gives max 12000 and min 0.
        if (item.lastvalue <= 0 && item.value <= 0)
            continue;
        if (item.lastvalue > max)
            max = item.lastvalue;
        if (item.value < min)
            min = item.value;
    }
}

// Fills the rectangles that drawing and touch handling read, so it must run before either. With a
// font 8 wide and 16 high and a 320 x 200 view at the origin, L is 32 and rtMin is { 32, 0, 287,
// 184 }; its right edge, 319, meets the border drawn at width - 1.
void OpenFundMinuteView::layout(const gfx::Rect& r)
{
    const double L = 4 * Util::GetSysFontWidth();
    const double F = Util::GetSysFontHeight();
    rtTopText = { r.x(), r.y(), 0, 0 };
    rtLeftText = { r.x(), r.y(), L, r.height() };
    rtBottomText = { r.x(), r.y() + r.height() - F, r.width(), F };
    rtMin = { r.x() + L, r.y(), r.width() - L - 1, r.height() - F };
    rtVol = { r.x() + L, rtMin.maxY(), r.width() - L, 0 };
}

void OpenFundMinuteView::drawRect(const gfx::Rect&)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    const gfx::Rect r = bounds();
    layout(r);
    // The grid comes before the data check, so a view without a trend still shows its empty frame.
    drawGrid(context, r);
    if (!holdsTrend())
        return;
    // The cumulative curve goes first, so the net value lies on top where the two cross.
    drawLine(context, true);
    drawLine(context, false);
    drawScale();
    drawDates();
    drawCursor(context);
}

void OpenFundMinuteView::drawGrid(gfx::Context* context, const gfx::Rect& r)
{
    const gfx::Color* border = chartlines::colour("clrBorder");
    const double F = Util::GetSysFontHeight();
    Gdip::drawRect(context, { r.x(), r.y() + 1, r.width() - 1, r.height() - F - 1 }, border);
    const double middle = rtMin.y() + rtMin.height() / 2;
    const gfx::Point half[2] = { { rtMin.x(), middle }, { rtMin.maxX(), middle } };
    Gdip::drawLine(context, half, 2, border, 2);
    // The dashes at one and three quarters of the height mark the levels that drawScale labels
    // second and fourth.
    chartlines::dashRow(context, rtMin.x(), rtMin.y() + rtMin.height() / 4, rtMin.maxX());
    chartlines::dashRow(context, rtMin.x(), rtMin.y() + rtMin.height() * 3 / 4, rtMin.maxX());
    chartlines::line(context, r.x(), rtMin.maxY(), r.x() + r.width(), rtMin.maxY(), border);
    chartlines::line(context, rtLeftText.maxX(), r.y(), rtLeftText.maxX(), r.y() + r.height() - F, border);
    chartlines::line(context, rtMin.midX(), rtMin.y(), rtMin.midX(), rtMin.maxY(), border);
}

// Maps each point between prciemaxvalue and priceminvalue, so getMaxMinPriceValue must have set
// these two from the same list.
void OpenFundMinuteView::drawLine(gfx::Context* context, bool cumulative)
{
    const std::vector<OpenFundTrendItem>& list = DataEngine::Instance().openfundtrendlist;
    const size_t n = list.size();
    // The net value keeps 2 points inside the chart, the cumulative value spans it.
    const double inset = cumulative ? 0 : 2;
    const float top = float(rtMin.y() + inset), bottom = float(rtMin.maxY() - inset);
    m_points.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t v = cumulative ? list[i].lastvalue : list[i].value;
        const float y = Util::mappingAsixYValue(float(prciemaxvalue), float(priceminvalue), float(v), top, bottom);
        // The x step is width / n, so the last point ends one step short of the right edge: 287
        // wide with 7 points gives steps of 41 and a last x of 246 from the left. The y is cut to
        // a whole number.
        m_points[i] = { rtMin.x() + double(i) * rtMin.width() / double(n), std::trunc(y) };
    }
    Gdip::drawCurveLine(context, m_points.data(), int(n), chartlines::colour(cumulative ? "clrPriceAve" : "clrPriceLine"),
                        kLineWidth, true);
}

void OpenFundMinuteView::drawScale()
{
    const double F = Util::GetSysFontHeight();
    const double q = rtMin.height() / 4;
    // Whole-number division drops a remainder, so the bottom label takes priceminvalue itself. For
    // 10250 and 10001 the step is 62 and the labels are 10250, 10188, 10126, 10064 and 10001.
    const int step = (prciemaxvalue - priceminvalue) / 4;
    const int values[5] = { prciemaxvalue, prciemaxvalue - step, prciemaxvalue - 2 * step, prciemaxvalue - 3 * step,
                            priceminvalue };
    const double halfF = std::floor(F / 2);
    // The three inner labels are centred on their grid lines by half a text height. The top one
    // hangs below the upper edge and the bottom one stands on the lower edge, so both stay inside
    // the chart.
    const double tops[5] = { rtLeftText.y(), rtMin.y() + q - halfF, rtMin.y() + 2 * q - halfF, rtMin.y() + 3 * q - halfF,
                             rtMin.maxY() - F };
    const gfx::Color* rise = chartlines::colour("clrRise");
    const int len = Util::GetLenCount(kPriceType), dig = Util::GetDigCount(kPriceType);
    for (int i = 0; i < 5; ++i)
        Gdip::drawStringInRect2(false, 0, false, Util::FormatPrice(values[i], len, dig).c_str(),
                                { rtLeftText.x(), tops[i], rtLeftText.width(), F }, gfx::TextAlignment::Right, rise);
}

void OpenFundMinuteView::drawDates()
{
    const std::vector<OpenFundTrendItem>& list = DataEngine::Instance().openfundtrendlist;
    // A single point would print the same date at both ends, so the row is left empty.
    if (list.size() < 2)
        return;
    const gfx::Color* white = chartlines::colour("clrWhiteText");
    char first[16], last[16];
    dateText(first, list.front().date);
    dateText(last, list.back().date);
    // The dates keep off the glass's edges.
    const gfx::Rect box { rtBottomText.x() + kDateMargin, rtBottomText.y(), rtBottomText.width() - 2 * kDateMargin,
                          rtBottomText.height() };
    Gdip::drawStringInRect2(false, 16, true, first, box, gfx::TextAlignment::Left, white);
    Gdip::drawStringInRect2(false, 16, true, last, box, gfx::TextAlignment::Right, white);
}

void OpenFundMinuteView::drawCursor(gfx::Context* context)
{
    const int n = pointCount();
    // Past the last point held (a trend shorter than when touched) there is no day to mark.
    if (selindex < 0 || selindex >= n)
        return;
    // This is the same width / n step as in drawLine, which keeps the cursor on the curve's point
    // for selindex.
    const double x = rtMin.x() + double(selindex) * rtMin.width() / double(n);
    chartlines::line(context, x, rtMin.y(), x, rtMin.maxY(), chartlines::colour("clrCursor"));
}

// ---- answers and state

void OpenFundMinuteView::responseOpenFundTrend(void*)
{
    if (!holdsTrend())
        return;
    // The scale fields are passed by reference and overwritten here; the curves and labels pick
    // them up at the next draw.
    getMaxMinPriceValue(DataEngine::Instance().openfundtrendlist, prciemaxvalue, priceminvalue);
    // The cursor stays after the lift: its panel reads the day now at its point, and it goes
    // when the trend no longer reaches that point.
    if (m_floatpanel && !m_floatpanel->isHidden() && selindex >= 0) {
        if (selindex < pointCount())
            modifyFloatPanelValue();
        else
            isShowCursor(false);
    }
    setNeedsDisplay();
}

void OpenFundMinuteView::reset()
{
    // Dropping the selection removes the cursor line at the redraw, while isShowCursor hides the
    // panel. The engine's points and the scale stay as they are.
    selindex = -1;
    isShowCursor(false);
    setNeedsDisplay();
}

void OpenFundMinuteView::clearViewData()
{
    // Swapping with an empty temporary also gives back the list's memory, which clear() would keep
    // as capacity.
    std::vector<OpenFundTrendItem>().swap(DataEngine::Instance().openfundtrendlist);
    setNeedsDisplay();
}

// ---- cursor

int OpenFundMinuteView::caclCurSel(gfx::Point p)
{
    // The area is one wider than the chart, so a touch right on its right edge still selects a
    // point.
    const gfx::Rect area { rtMin.x(), rtMin.y(), rtMin.width() + 1, rtMin.height() };
    if (!area.contains(p))
        return -1;
    const int n = pointCount();
    if (n <= 0)
        return -1;
    // One point would make n - 1 zero and the step below a division by zero.
    if (n == 1)
        return 0;
    // Over a width of 280 with 8 points each step is 40: a touch 100 from the left gives 2.5 and
    // selects point 2, and one at 280 gives 7, the last index.
    const double q = (p.x - rtMin.x()) / (rtMin.width() / double(n - 1));
    return q < n - 1 ? int(q) : n - 1;
}

void OpenFundMinuteView::followTouch(gfx::Point point)
{
    // A touch may come before a draw has set the rectangles for the present bounds, so they are
    // computed again first.
    layout(bounds());
    selindex = caclCurSel(point);
    if (selindex != -1 && selindex != pointCount()) {
        showFloatPannel(selindex);
        isShowCursor(true);
    } else {
        // A finger that leaves the chart sets selindex to -1, so the panel hides and the redraw
        // leaves out the cursor line.
        isShowCursor(false);
    }
    setNeedsDisplay();
}

void OpenFundMinuteView::touchesBegan(const ui::Touches& touches, const ui::Event&)
{
    if (touches.size() != 1)
        return;
    const gfx::Point point = touches.front()->locationInView(this);
    startTouchPosition = moveprevTouchPosition = movebeginTouchPosition = point;
    followTouch(point);
}

void OpenFundMinuteView::touchesMoved(const ui::Touches& touches, const ui::Event&)
{
    if (touches.size() != 1)
        return;
    moveendTouchPosition = touches.front()->locationInView(this);
    followTouch(moveendTouchPosition);
}

void OpenFundMinuteView::touchesEnded(const ui::Touches& touches, const ui::Event&)
{
    // Lifting the finger leaves the cursor in place; just a double tap with one finger goes on to
    // the operation handler.
    if (touches.size() != 1 || touches.front()->tapCount() != 2)
        return;
    DataEngine& engine = DataEngine::Instance();
    // The handler receives a pointer into the engine's static record, so it is valid only while
    // that record lives.
    if (m_operation && engine.openfund_static)
        m_operation->onDoubleClicked(this, &engine.openfund_static->code);
}

void OpenFundMinuteView::showFloatPannel(int)
{
    if (pointCount() < 0)
        return;
    // The panel must exist before its items are written, because modifyFloatPanelValue returns at
    // once without one.
    buiderFloatPanel();
    modifyFloatPanelValue();
}

void OpenFundMinuteView::buiderFloatPanel()
{
    // The panel is built on first use and afterwards just shown again, since hiding it does not
    // remove it.
    if (m_floatpanel) {
        m_floatpanel->setHidden(false);
        return;
    }
    // The frame comes from rtLeftText and rtMin, so layout must have run; followTouch sees to
    // that.
    rtfloatpanel = { rtLeftText.x(), rtLeftText.y(), rtLeftText.width(), rtMin.height() * 0.5 + 1 };
    auto panel = std::make_unique<FloatPanelFund>(rtfloatpanel);
    // The order of these titles fixes the item indexes 0, 1 and 2 that modifyFloatPanelValue
    // writes.
    for (const char* title : { "日期", "净值", "累计" })
        panel->addFLoatItem(std::make_unique<FloatItem>(title));
    m_floatpanel = addSubview(std::move(panel));
}

void OpenFundMinuteView::modifyFloatPanelValue()
{
    std::vector<OpenFundTrendItem>& list = DataEngine::Instance().openfundtrendlist;
    if (!m_floatpanel || selindex < 0 || size_t(selindex) >= list.size())
        return;
    OpenFundTrendItem& item = list[size_t(selindex)];
    m_floatpanel->modifyitem(0, item.getDateString(), item.getDateColor());
    m_floatpanel->modifyitem(1, item.getValueString(), chartlines::colour("clrWhiteText"));
    m_floatpanel->modifyitem(2, item.getLastValueString(), item.getLastValueColor());
    m_floatpanel->setNeedsDisplay();
}

void OpenFundMinuteView::isShowCursor(bool show)
{
    // Before the first selecting touch there is no panel, and the call does nothing.
    if (m_floatpanel)
        m_floatpanel->setHidden(!show);
}
