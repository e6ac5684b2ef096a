/*
 * Draws a K-line chart from the engine's stk_kline: candles with their averages, an indicator pane
 * below, the price scale, the value texts and the cursor. The visible window follows from m_ksize,
 * the width of one bar's slot, and m_offset, the number of bars left out at the newest end;
 * counts, first index and x positions are derived from these two. drawRect fills the palette and
 * then the price range before the steps that read them. A list of live charts lets the last one to
 * leave its window end the engine's K-line wait.
 */
#include "Market/View/KLineView.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/KlineAsking.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CVolume.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/AverageCells.h"
#include "Market/View/ChartLines.h"
#include "Market/View/KLineCodes.h"
#include "Util/FormatText.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace chartlines;

// Casting a double beyond int's range is undefined, so the value is limited first: 3e9 becomes
// 2147483647.
int clampKlineToInt(double v)
{
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// A value's row in a pane, on whole points.
int rowOf(int max, int min, int v, int top, int bottom)
{
    // The cast drops the fraction, so two close prices can share a row; drawK then asks
    // flatCandleColor for the direction.
    return int(Util::mappingAsixYValue(float(max), float(min), float(v), float(top), float(bottom)));
}

// The separator under the values line.
const gfx::Color kSeparator { 0.188, 0.188, 0.188, 1 };
const gfx::Color kExRightTag = gfx::Color::gray();

// Every K-line chart alive, shown or not: a handful at most. Never destroyed, so that a chart
// going at the process's end still finds it.
std::vector<const KLineView*>& liveCharts()
{
    static auto* charts = new std::vector<const KLineView*>;
    return *charts;
}

} // namespace

KLineView::KLineView(const gfx::Rect& frame, ui::ViewController* controller)
    : GraphicViewBase(frame, controller)
{
    // Paired with the erase in the destructor, so the list holds no pointer to a chart that is
    // gone.
    liveCharts().push_back(this);
    const double W = frame.width();
    const double H = frame.height();
    const int fh = Util::GetSysFontHeight();
    const int fw = Util::GetSysFontWidth();
    rtTopText = { 0, 0, W, double(fh) };
    rtLeftText = { 0, double(fh), asFloat(fw * 4.6), H };
    rtBottomText = { 0, H - fh, W, double(fh) };
    const double L = rtLeftText.x() + rtLeftText.width();
    // Two text rows and one border point are taken off, and the rest is split 7 to 3. With H 300
    // and fh 14 this is 271: the candles take 189.7 from y 15, the pane 81.3 below them, ending at
    // 286 where the bottom text begins.
    const double panes = H - 2 * fh - 1;
    rtKLine = { L, double(fh + 1), asFloat(W - L), asFloat(panes * 0.7) };
    rtTech = { L, asFloat(rtKLine.y() + rtKLine.height()), asFloat(W - L), asFloat(panes * 0.3) };
}

KLineView::~KLineView()
{
    std::erase(liveCharts(), this);
}

void KLineView::didMoveToWindow()
{
    GraphicViewBase::didMoveToWindow();
    // Entering a window ends nothing; only a chart that has just left one goes on.
    if (window())
        return;
    // A page or refresh waits behind the other kind's answer for a chart to take it: with none
    // left on show, its wait (and the clock that would cut the connection under another screen)
    // ends. A screen coming in is on show before the one it covers leaves.
    const auto& charts = liveCharts();
    // This chart's own window is already null here, so it does not count itself as shown.
    if (std::none_of(charts.begin(), charts.end(), [](const KLineView* chart) { return chart->window(); }))
        DataEngine::Instance().klineAsking().stopKlineWait();
}

// Changes what the pane draws and nothing else: no data is requested here, so a series that comes
// from the server has to be asked for by the caller.
void KLineView::switchKtech(int tech)
{
    m_seltech = tech;
    setNeedsDisplay();
}

const char* KLineView::getCycleName() const
{
    return kline_codes::cycleName(m_selcycle);
}

bool KLineView::isExRightInForce() const
{
    // Mode and security type are read from the engine at each call, so a change of either takes
    // effect at the next draw without this view storing it.
    const DataEngine& e = DataEngine::Instance();
    return kline_codes::isExRightInForce(m_selcycle, e.stockERType, e.stk_type);
}

int KLineView::getNumDraw() const
{
    // Whole slots that fit: 320 points at a pitch of 6 give 53, and the 2 points over stay blank
    // at the right. A pitch of 0 gives 0 instead of a division by zero.
    return m_ksize > 0 ? std::max(int(rtKLine.width() / m_ksize), 0) : 0;
}

int KLineView::getNumCanDraw() const
{
    const int count = int(DataEngine::Instance().stk_kline.size());
    // Near the oldest end fewer bars than slots are left: 100 bars, 53 slots and an offset of 60
    // give 40. An offset beyond the bar count gives 0, not a negative number.
    return std::max(std::min(getNumDraw(), count - m_offset), 0);
}

int KLineView::firstDrawnIndex() const
{
    // An index into stk_kline: 100 bars, 53 drawn and an offset of 10 give 37, so bars 37 to 89
    // are on show.
    return int(DataEngine::Instance().stk_kline.size()) - getNumCanDraw() - m_offset;
}

int KLineView::slotShift() const
{
    const int slots = getNumDraw();
    const int drawn = getNumCanDraw();
    // Scrolled back beyond the oldest bar, the window leaves its gap at the left, so the newest
    // drawn bar keeps the last slot: 53 slots with 40 bars shift by 13. At offset 0 a short series
    // starts at the left instead.
    return m_offset > 0 && slots != drawn ? slots - drawn : 0;
}

int KLineView::slotX(int i) const
{
    // i counts from the first drawn bar, not from the start of stk_kline. With the pane at x 60, a
    // pitch of 6 and a shift of 13, bar 0 starts at 60 + 78 = 138.
    return int(rtKLine.x()) + (slotShift() + i) * m_ksize;
}

bool KLineView::isCursorShown() const
{
    // A panel not made yet counts as shown.
    return m_selpos != -1 && !(m_floatpanel && m_floatpanel->isHidden());
}

bool KLineView::isCursorPanelShown() const
{
    // Stricter than isCursorShown: a panel that has not been made counts as not shown here.
    return m_selpos != -1 && m_floatpanel && !m_floatpanel->isHidden();
}

// Finds the highest high and lowest positive low of the drawn bars, on ex-rights prices when those
// are in force. With the offset at or past the bar count it returns early and leaves max and min
// as they were.
void KLineView::getKlineMaxMinValue(KLineSeries& bars, int& max, int& min)
{
    const int n = int(bars.size());
    const int c = getNumCanDraw();
    if (m_offset >= n)
        return;
    const int first = std::max(n - c - m_offset, 0);
    const int end = std::min(first + c, n);
    const bool er = isExRightInForce();
    // Has to come before the loop, which reads the ex-rights prices of this same run. The run is
    // the drawn window, not the whole series.
    if (er)
        adjustERRun(bars, first, end - first);
    // The ends start the wrong way round, so the first usable price replaces each of them.
    int hi = -kRangeStart, lo = kRangeStart;
    for (int i = first; i < end; ++i) {
        const KLineItem& bar = bars[size_t(i)];
        hi = std::max(hi, er ? bar.erhigh : bar.high);
        const int low = er ? bar.erlow : bar.low;
        // A low of 0 or less is passed over, as it would pull the scale down to 0 and flatten the
        // real candles.
        if (low > 0)
            lo = std::min(lo, low);
    }
    // No positive low was found, so the scale starts at 0 rather than at the start value.
    if (lo < 0 || lo == kRangeStart)
        lo = 0;
    // Opens a flat range by one percent each way, so that the price does not fill the whole scale:
    // 1000 and 1000 become 1010 and 990.
    if (hi == lo) {
        hi = clampKlineToInt(hi + hi * 0.01);
        lo = clampKlineToInt(lo - lo * 0.01);
    }
    max = hi;
    min = lo;
}

// Empties the engine's bars, which other charts reading the same engine lose too. The window,
// cursor and chosen indicator of this view stay until reset is called.
void KLineView::clearViewData()
{
    setUserInteractionEnabled(true);
    DataEngine& e = DataEngine::Instance();
    e.clearKlineData();
    KLineIndicators::of(e).m_vol.reset();
    setNeedsDisplay();
}

// The other half of clearViewData: puts the view's own state back to day bars, volume pane and
// newest bars, and leaves the engine's data alone.
void KLineView::reset()
{
    m_ksize = kStartPitch;
    m_offset = 0;
    m_selpos = -1;
    m_mark = {};
    maxpricevalue = minpricevalue = 0;
    m_seltech = kTechVOL;
    m_selcycle = kCycleDay;
    // The panel is a view of its own, so clearing m_selpos does not take it off the screen.
    if (m_floatpanel)
        m_floatpanel->setHidden(true);
    setUserInteractionEnabled(true);
    setNeedsDisplay();
}

void KLineView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    // Looked up once per draw, before the first step, because the drawing methods below read their
    // colours from m_palette.
    m_palette = { colour("clrRise"),      colour("clrkfall"), colour("clrFall"),     colour("clrText"),
                  colour("clrBorder"),    colour("clrCursor"), colour("clrLine1"),   colour("clrLine2"),
                  colour("clrLine3"),     colour("clrLine4"),  colour("clrPriceLine"), colour("clrBK"),
                  colour("clrWhiteText") };
    // Comes before the check for bars, so an empty chart still shows its frame and grid.
    drawAsix(context, rect);
    DataEngine& e = DataEngine::Instance();
    if (e.stk_kline.empty())
        return;
    setUserInteractionEnabled(true);
    // Candles, averages, scale and cursor map prices through these two members, so they must be
    // set for the current window before any of those is drawn.
    getKlineMaxMinValue(e.stk_kline, maxpricevalue, minpricevalue);
    drawKLine(context, rtKLine);
    drawTech(context, rtTech);
    drawLeftText(context, rtLeftText);
    drawTopText(context, rtTopText);
    drawBottomText(context, rtBottomText);
    // Drawn last to lie over the rest; the rectangle joins both panes so that the vertical line
    // runs through them.
    drawCursor(context, { rtKLine.x(), rtKLine.y(), rtKLine.width(), rtKLine.height() + rtTech.height() });
}

void KLineView::drawAsix(gfx::Context* context, const gfx::Rect& r)
{
    const gfx::Color* border = m_palette.border;
    Gdip::drawRect(context,
                   { r.x(), r.y() + rtTopText.height(), r.width() - 1,
                     r.height() - rtTopText.height() - rtBottomText.height() },
                   border);
    line(context, rtTopText.x(), rtTopText.y() + 1, rtTopText.maxX(), rtTopText.y() + 1, &kSeparator);
    line(context, rtLeftText.x(), rtKLine.y(), rtKLine.maxX(), rtKLine.y(), border);
    line(context, rtLeftText.x(), rtKLine.maxY(), rtKLine.maxX(), rtKLine.maxY(), border);
    const int step = int(rtKLine.height() / kPriceLabels);
    for (int k = 1; k < kPriceLabels; ++k)
        dashLine(context, rtKLine.x(), rtKLine.y() + k * step, rtKLine.maxX(), border);
    line(context, rtLeftText.x(), rtTech.maxY(), rtTech.maxX(), rtTech.maxY(), border);
    // A code without a table row keeps the dashed middle line.
    const KLineIndicator* tech = kline_codes::indicator(m_seltech);
    if (!tech || !tech->ownZeroLine)
        dashLine(context, rtTech.x(), rtTech.y() + rtTech.height() / 2, rtTech.maxX(), border);
    line(context, rtLeftText.maxX(), rtLeftText.y(), rtLeftText.maxX(), rtBottomText.y(), border);
}

void KLineView::drawKLine(gfx::Context* context, const gfx::Rect& rt)
{
    KLineSeries& bars = DataEngine::Instance().stk_kline;
    const int count = int(bars.size());
    const int n = getNumCanDraw();
    const int first = count - n - m_offset;
    // An offset past the series makes first negative: 100 bars with an offset of 120 give 100 - 0
    // - 120 = -20.
    if (first < 0 || first >= count)
        return;
    const CMA* ma = KLineIndicators::of(DataEngine::Instance()).m_ma.get();
    const int top = int(rt.y() + m_priceInset);
    const int bottom = int(rt.maxY() - m_priceInset);
    const int x0 = slotX(0);
    auto candle = [&](int i) {
        drawK(context, bars[size_t(first + i)], maxpricevalue, minpricevalue, x0 + i * m_ksize, m_ksize, top, bottom);
    };
    auto averages = [&](int i) {
        const MA_VALUE* value = ma ? ma->getValue(first + i) : nullptr;
        // The first drawn bar gets no previous value, so drawMA draws nothing for it and the lines
        // begin with the segment from bar 0 to bar 1.
        const MA_VALUE* prev = ma && i > 0 ? ma->getValue(first + i - 1) : nullptr;
        const int xlast = i > 0 ? x0 + (i - 1) * m_ksize + m_ksize / 2 : 0;
        drawMA(context, value, prev, float(maxpricevalue), float(minpricevalue), x0 + i * m_ksize, xlast, m_ksize,
               top, bottom);
    };
    // A bar's average segments end at its slot's middle, left of every later candle, so a stretch
    // of candles can be painted before its averages and look as if drawn bar by bar; a bar with
    // marks reaches over its neighbours and is drawn in its place between two stretches.
    // Averages of earlier bars may lie outside the drawn bars' range, and a stroke at the range's
    // ends reaches half its width further: neither crosses the pane's border.
    context->save();
    context->clipToRect(rt);
    m_solids.begin(context);
    int from = 0;
    // Runs one step past the last bar to paint the stretch still waiting. With 10 bars and marks
    // on bar 4, i = 4 paints bars 0 to 3 and then bar 4, and i = 10 paints 5 to 9.
    for (int i = 0; i <= n; ++i) {
        if (i < n && !hasMarks(bars[size_t(first + i)]))
            continue;
        for (int k = from; k < i; ++k)
            candle(k);
        // The stretch's candles must be out before its averages, which would otherwise end up
        // beneath them.
        m_solids.flush();
        m_paneLines.begin();
        for (int k = from; k < i; ++k)
            averages(k);
        m_paneLines.end(context);
        if (i < n) {
            candle(i);
            averages(i);
        }
        from = i + 1;
    }
    m_solids.end();
    context->restore();
}

// Decides which bars drawKLine takes out of the batches, so its tests must stay in step with the
// marks drawK paints. A mark known to drawK alone would not appear, because drawK returns early
// when this says false.
bool KLineView::hasMarks(const KLineItem& item) const
{
    if (!m_drawsMarks)
        return false;
    if (m_seltech == kTechBS && item.bsitem && item.bsitem->bs)
        return true;
    const DataEngine& e = DataEngine::Instance();
    if (m_selcycle != kCycleDay || e.stk_type != 1)
        return false;
    // Dates must be equal, so an event on a day without a bar of its own leaves no mark.
    for (const stockERListItem& record : e.stockERList)
        if (record.date == item.date)
            return true;
    return false;
}

// Chooses a colour when open and close fall on one row, going from the bar's own prices to the
// previous close and then to the previous bar's direction. Open and close at 1000 after a bar from
// 990 to 1000 give the rise colour. Without a previous bar the result is the fall colour.
const gfx::Color* KLineView::flatCandleColor(const KLineItem& item, bool exRight)
{
    const gfx::Color* rise = colour("clrRise");
    const gfx::Color* kfall = colour("clrkfall");
    const KLineItem* prev = item.preKItem;
    if (!prev)
        return kfall;
    const int open = exRight ? item.eropen : item.open;
    const int close = exRight ? item.erclose : item.close;
    // Flat only on the pixel grid: the prices still say which way it went.
    if (close != open)
        return close > open ? rise : kfall;
    const int prevClose = exRight ? prev->erclose : prev->close;
    if (close != prevClose)
        return close > prevClose ? rise : kfall;
    // Level with the previous close: the previous bar's own direction carries on.
    const int prevOpen = exRight ? prev->eropen : prev->open;
    // Looks back one bar and no further: a previous bar that was itself level gives the fall
    // colour.
    return prevClose > prevOpen ? rise : kfall;
}

void KLineView::drawK(gfx::Context* context, const KLineItem& item, int max, int min, int x, int width, int top,
                      int bottom)
{
    // A bar with these three prices at zero leaves its slot empty.
    if (item.open == 0 && item.high == 0 && item.low == 0)
        return;
    const bool er = isExRightInForce();
    const int yo = rowOf(max, min, er ? item.eropen : item.open, top, bottom);
    const int yh = rowOf(max, min, er ? item.erhigh : item.high, top, bottom);
    const int yl = rowOf(max, min, er ? item.erlow : item.low, top, bottom);
    const int yc = rowOf(max, min, er ? item.erclose : item.close, top, bottom);

    // Rows count downwards, so a close row smaller than the open row is a rise.
    const gfx::Color* clr = yc < yo ? m_palette.rise : yc > yo ? m_palette.kfall : flatCandleColor(item, er);
    // Above a pitch of 4 the body gives up one point at its left to part it from its neighbour: at
    // 6 it is 5 wide, at 4 it fills the slot.
    const int a = width > 4 ? 1 : 0;
    m_solids.nextItem();
    if (yc == yo) {
        m_solids.strokeLine(context, { double(x + a), double(yo) }, { double(x + width - a), double(yc) }, clr);
    } else {
        const gfx::Rect body { double(x + a), double(std::min(yo, yc)), double(width - a), double(std::abs(yc - yo)) };
        // A fall is filled, while a rise keeps just its outline.
        if (yc > yo)
            m_solids.fillRect(context, body, clr);
        m_solids.strokeRect(context, body, clr);
    }
    const double centre = wickX(x, width);
    // Two wicks start at the body's ends instead of one running from high to low, which would
    // cross the hollow body of a rise.
    m_solids.strokeLine(context, { centre, double(std::min(yo, yc)) }, { centre, double(yh) }, clr);
    m_solids.strokeLine(context, { centre, double(std::max(yo, yc)) }, { centre, double(yl) }, clr);
    // An unmarked bar stops here with its shapes still collected; drawKLine flushes them for the
    // whole stretch.
    if (!hasMarks(item)) {
        context->setAntialias(true);
        return;
    }
    // The marks go over the candle.
    m_solids.flush();
    context->setAntialias(false);
    context->setLineWidth(1);

    // B hangs below the row of the open and S stands above it.
    if (m_drawsMarks && m_seltech == kTechBS && item.bsitem && item.bsitem->bs) {
        const int fh = Util::GetSysFontHeight();
        if (item.bsitem->p1)
            Gdip::drawStringInRect(0, "B", { double(x), double(yo), double(width), double(fh) },
                                   gfx::TextAlignment::Center, m_palette.text);
        else
            Gdip::drawStringInRect(0, "S", { double(x), double(yo - fh), double(width), double(fh) },
                                   gfx::TextAlignment::Center, m_palette.fall);
    }

    const DataEngine& e = DataEngine::Instance();
    if (m_drawsMarks && m_selcycle == kCycleDay && e.stk_type == 1) {
        for (const stockERListItem& record : e.stockERList)
            if (record.date == item.date) {
                // The 8-point tag is centred on the slot, near the pane's bottom: x 138 and width
                // 6 place it from 137 to 145. The loop ends here, so several records of one date
                // give one tag.
                drawExRightTag(context, { double(x + width / 2 - 4), double(bottom - 7), 8, 8 }, e.stockERType,
                               &kExRightTag);
                break;
            }
    }
    context->setAntialias(true);
}

void KLineView::drawMA(gfx::Context* context, const MA_VALUE* value, const MA_VALUE* prev, float max, float min,
                       int x, int xlast, int width, int top, int bottom)
{
    context->setLineWidth(1);
    context->setAntialias(true);
    if (!prev || !value)
        return;
    drawAverageLines(context, { value->dMA1, value->dMA2, value->dMA3, value->dMA4 },
                     { prev->dMA1, prev->dMA2, prev->dMA3, prev->dMA4 }, max, min, x, xlast, width, top, bottom);
}

void KLineView::drawMA(gfx::Context* context, const VOL_VALUE* value, const VOL_VALUE* prev, float max, float min,
                       int x, int xlast, int width, int top, int bottom)
{
    context->setLineWidth(1);
    context->setAntialias(true);
    if (!prev || !value)
        return;
    drawAverageLines(context, { value->dVol1, value->dVol2, value->dVol3, value->dVol4 },
                     { prev->dVol1, prev->dVol2, prev->dVol3, prev->dVol4 }, max, min, x, xlast, width, top, bottom);
}

void KLineView::drawAverageLines(gfx::Context* context, const float (&value)[4], const float (&prev)[4], float max,
                                 float min, int x, int xlast, int width, int top, int bottom)
{
    // The order follows the four averages: the first takes line2 and the fourth line1. A caption
    // in other colours would no longer match its line.
    const gfx::Color* const colours[4] = { m_palette.line2, m_palette.line3, m_palette.line4, m_palette.line1 };
    // The slot's middle, worked out as drawKLine does for xlast, so segments meet: at a pitch of 6
    // bar 1 runs from x0 + 3 to x0 + 9.
    const double xe = x + width / 2;
    for (int k = 0; k < 4; ++k) {
        const int yp = int(Util::mappingAsixYValue(max, min, prev[k], float(top), float(bottom)));
        const int yq = int(Util::mappingAsixYValue(max, min, value[k], float(top), float(bottom)));
        // Undefined (0) or out-of-range averages break the line rather than pin it to an edge.
        if (yp <= top || yp >= bottom || yq <= top || yq >= bottom)
            continue;
        const gfx::Point start { double(xlast), double(yp) };
        if (m_aliasedAverages) {
            context->setAntialias(false);
            context->setStrokeColor(*colours[k]);
            context->strokeLine(start, { xe, double(yq) });
            context->setAntialias(true);
            continue;
        }
        // While drawKLine collects a stretch, the segment is filed under its average's number and
        // painted when the stretch ends.
        if (m_paneLines.isActive()) {
            m_paneLines.add(k, start, { xe, double(yq) }, colours[k], 1);
            continue;
        }
        context->setStrokeColor(*colours[k]);
        context->beginPath();
        context->moveTo(start);
        // Two straight pieces meeting at the midpoint: one straight segment, no curve to flatten.
        context->lineTo({ (start.x + xe) / 2, (start.y + yq) / 2 });
        context->lineTo({ xe, double(yq) });
        context->strokePath();
    }
}

void KLineView::drawLeftText(gfx::Context*, const gfx::Rect& rt)
{
    const int fh = Util::GetSysFontHeight();
    const int len = Util::GetLenCount(Util::getSecurityType());
    const int dig = Util::getSecurityBit();
    // Taken in 64 bits, because the difference of two ints can be larger than an int.
    const int64_t step = (int64_t(maxpricevalue) - minpricevalue) / kPriceLabels;
    for (int k = 0; k <= kPriceLabels; ++k) {
        // The last label gives the minimum itself, as the whole-number step loses a remainder: a
        // range of 1000 to 1010 in four parts has a step of 2 and would end at 1002.
        const int64_t value = k < kPriceLabels ? maxpricevalue - k * step : minpricevalue;
        // The top label hangs from the upper edge, the last one stands on the lower edge, and
        // those between are centred on their height, so none leaves the pane.
        double y = rtKLine.y();
        if (k == kPriceLabels)
            y = rtKLine.maxY() - fh;
        else if (k > 0)
            y = rtKLine.y() + k * (rtKLine.height() / kPriceLabels) - fh / 2;
        Gdip::drawFittedStringInRect2(false, fontsize, Util::FormatPrice(clampKlineToInt(double(value)), len, dig).c_str(),
                                      { rt.x(), y, rt.width() - kScaleMargin, double(fh) }, gfx::TextAlignment::Right,
                                      m_palette.rise);
    }
}

void KLineView::drawTopText(gfx::Context*, const gfx::Rect& rt)
{
    CMA* ma = KLineIndicators::of(DataEngine::Instance()).m_ma.get();
    if (!ma)
        return;
    const int count = int(ma->m_maValue.size());
    // The cursor bar, or the newest bar even when the window is scrolled back.
    const int index = isCursorShown() ? firstDrawnIndex() + m_selpos : count - 1;
    // The cursor's index is counted on stk_kline but the limit is that of the averages, so a bar
    // without a record yet leaves the row blank.
    if (index < 0 || index >= count)
        return;
    const int fh = Util::GetSysFontHeight();
    // Leaves 15 points at each side and cuts the cells to whole points: a width of 320 gives four
    // cells of 72.
    const double width = rt.width() - 30;
    drawAverageCells(ma->m_maValue[size_t(index)], { rt.x() + 15, rt.y(), double(int(width / 4)), double(fh) },
                     m_topTextFont);
}

int KLineView::cursorX(int col) const
{
    // col counts slots from the pane's left, the shift included. With the pane at 60 and a pitch
    // of 6, slot 2 gives 60 + 12 + 3.9, cut to 75.
    return int(rtKLine.x() + double(m_ksize) * col + 0.65 * m_ksize);
}

void KLineView::drawCursor(gfx::Context* context, const gfx::Rect& rt)
{
    if (!isCursorShown())
        return;
    const KLineSeries& bars = DataEngine::Instance().stk_kline;
    if (bars.empty())
        return;
    // m_selpos counts drawn bars while cursorX counts slots, so the shift is added for the
    // position but not for the index below.
    const int x = cursorX(m_selpos + slotShift());
    // m_selpos is stored between draws and the bars may change meanwhile; the clamp keeps the
    // index inside a series known not to be empty.
    const int index = std::clamp(firstDrawnIndex() + m_selpos, 0, int(bars.size()) - 1);
    const KLineItem& bar = bars[size_t(index)];
    line(context, x, rt.y(), x, rt.maxY(), m_palette.cursor);
    const int close = isExRightInForce() ? bar.erclose : bar.close;
    // The pane's own edges: the candles use it shrunk by a point at each end.
    const int y = int(Util::mappingAsixYValue(float(maxpricevalue), float(minpricevalue), float(close),
                                              float(rtKLine.y()), float(rtKLine.maxY())));
    line(context, rt.x(), y, rt.maxX(), y, m_palette.cursor);
    // Done at each draw with a cursor, so the panel follows a move of the cursor as well as new
    // bars.
    modifyFloatPanelValue(DataEngine::Instance().stk_type);
}
