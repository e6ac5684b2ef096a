/*
 * Adapts the candle chart to futures bars held in the DataEngine's series. The constructor divides
 * the height again between the price and indicator panes. Stepping and zooming change m_offset,
 * the number of newest bars left out at the right, and may request older bars before the cursor is
 * placed or hidden and the chart redrawn. Scaling, the figures panel and the top line count back
 * from the end of their series by that same offset, so their formulas must stay in step.
 */
#include "Market/View/FuturesKLineView.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/AverageCells.h"
#include "Market/View/ChartLines.h"
#include "Market/View/KLineCodes.h"
#include "Util/FormatText.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>

namespace {

using namespace chartlines;

// The order is tied to the row numbers 0 to 7 in modifyFloatPanelValue; moving a title means
// moving its value there too.
const char* const kRowTitles[] = { "时", "开", "高", "低", "收", "量", "持", "增" };

} // namespace

FuturesKLineView::FuturesKLineView(const gfx::Rect& frame, ui::ViewController* controller)
    : KLineView(frame, controller)
{
    const double H = frame.height();
    const int fh = Util::GetSysFontHeight();
    // The panes end where the date strip begins, as the stock chart's do (split without taking
    // that point off, the indicator pane reached a point into the strip).
    const double panes = H - 2 * fh - 1;
    // A height of 300 with a font height of 15 leaves 269 points, split into 188.3 for prices and
    // 80.7 for the indicator.
    rtKLine = { rtKLine.x(), rtKLine.y(), rtKLine.width(), double(float(panes * 0.7)) };
    // This reads the new rtKLine, so the price pane has to be set first.
    rtTech = { rtTech.x(), double(float(rtKLine.y() + rtKLine.height())), rtTech.width(), double(float(panes * 0.3)) };
    m_priceInset = 0;
    m_aliasedAverages = true;
    m_drawsMarks = false;
    m_techLabelWidth = 5;
    m_unitLabelAbovePane = true;
}

int FuturesKLineView::cursorX(int col) const
{
    // The middle of the column: at a pitch of 8, column 3 lies 24 + 4 = 28 points from the pane's
    // left edge.
    return int(float(rtKLine.x()) + float(m_ksize * col + m_ksize / 2));
}

void FuturesKLineView::getKlineMaxMinValue(KLineSeries& bars, int& max, int& min)
{
    const int n = int(bars.size());
    const int c = getNumCanDraw();
    // With the offset past the last bar, max and min keep the caller's values.
    if (m_offset >= n)
        return;
    // The bounds start inverted so that the first usable bar replaces them.
    int hi = -kRangeStart, lo = kRangeStart;
    // With 100 bars, an offset of 10 and room for 40, this scans bars 50 to 89. A short series
    // starts at 0.
    for (int i = std::max(n - m_offset - c, 0); i < n - m_offset; ++i) {
        const KLineItem& bar = bars[size_t(i)];
        hi = std::max(hi, bar.high);
        if (bar.low >= 1)
            lo = std::min(lo, bar.low);
    }
    // If no low qualified, the seed is still in place and would push the scale far above the bars.
    if (lo < 0 || lo == kRangeStart)
        lo = 0;
    // A flat 1000 becomes 1100 and 900, which gives the scale a height. The sums are made in
    // double and clamped before the conversion, as a value beyond int's range could not be
    // converted.
    if (hi == lo) {
        hi = int(std::clamp(hi + hi * 0.1, -2147483648.0, 2147483647.0));
        lo = int(std::clamp(lo - lo * 0.1, -2147483648.0, 2147483647.0));
    }
    max = hi;
    min = lo;
}

void FuturesKLineView::isShowCursor(bool show)
{
    // drawTopText and responseKline take -1 to mean that there is no cursor.
    if (!show)
        m_selpos = -1;
    KLineView::isShowCursor(show);
}

void FuturesKLineView::drawPrevKline()
{
    DataEngine& e = DataEngine::Instance();
    const int count = int(e.stk_kline.size());
    if (count == 0)
        return;
    const int c = getNumCanDraw();
    if (c + m_offset <= count) {
        // Bars are requested early, once fewer than two windows remain beyond the offset. With 100
        // held, room for 40 and an offset of 30, the need is 110, so 40 more are requested while
        // the offset goes to 31.
        const int need = m_offset + 2 * c;
        isShowCursor(false);
        AccelerationNum = 1;
        m_offset += 1;
        if (!e.isbusy && c > 0 && count < need)
            e.requestFuturesMargKLine(0, c);
    }
    // A step from the oldest window goes one too far: with 100 bars and 40 drawn, offset 61 is
    // brought back to 60. The floor of 0 covers a series shorter than the window.
    if (m_offset > 0 && getNumDraw() + m_offset > count) {
        if (m_floatpanel)
            m_floatpanel->setHidden(false);
        m_offset = std::max(count - getNumDraw(), 0);
    }
    placeCursor(calcFirtKline());
}

void FuturesKLineView::drawNextKLine()
{
    if (m_offset > 0) {
        if (m_floatpanel)
            m_floatpanel->setHidden(false);
        AccelerationNum = 1;
        m_offset = std::max(m_offset - 1, 0);
    }
    // Without a bar to put the cursor on, placeCursor is skipped, so this branch marks the window
    // and asks for the redraw itself.
    const int last = calcLastKline();
    if (last == -1) {
        isShowCursor(false);
        markWindow();
        setNeedsDisplay();
        return;
    }
    placeCursor(last);
}

void FuturesKLineView::zoomOutKLine()
{
    DataEngine& e = DataEngine::Instance();
    m_ksize = std::max(m_ksize - 1, kMinPitch);
    const int count = int(e.stk_kline.size());
    const int a = getNumDraw() + m_offset;
    // How far the window reaches past the oldest held bar: 60 drawn at an offset of 50 with 100
    // held gives 10. That many bars are requested, and the offset drops to 40 below.
    const int diff = a - count;
    if (!e.isbusy && a >= count) {
        isShowCursor(false);
        if (a > count)
            e.requestFuturesMargKLine(0, diff);
    }
    // The offset is pulled back even when a busy engine prevented the request, so the window does
    // not wait for older bars to be filled.
    if (m_offset > 0 && a > count) {
        if (m_floatpanel)
            m_floatpanel->setHidden(false);
        m_offset = std::max(m_offset - diff, 0);
        isShowCursor(false);
    }
    isShowCursor(false);
    markWindow();
    setNeedsDisplay();
}

void FuturesKLineView::buiderFloatPanel(int)
{
    showOrBuildFloatPanel(kRowTitles);
}

void FuturesKLineView::modifyFloatPanelValue(int)
{
    KLineSeries& bars = DataEngine::Instance().stk_kline;
    const int count = int(bars.size());
    if (!m_floatpanel || count == 0)
        return;
    // Cursor positions count from the window's left edge: with 100 bars, an offset of 10 and room
    // for 40, position 5 is bar 55. When fewer bars than the window are held, positions to their
    // left come out negative and are refused.
    const int index = count + m_selpos - m_offset - getNumCanDraw();
    if (index < 0 || index >= count)
        return;
    KLineItem& bar = bars[size_t(index)];
    FloatPanel& panel = *m_floatpanel;
    panel.modifyitem(0, bar.getDateString(), bar.getDateColor());
    panel.modifyitem(1, bar.getSecurityOpenString(), bar.getSecurityOpenColor());
    panel.modifyitem(2, bar.getSecurityHighString(), bar.getSecurityHighColor());
    panel.modifyitem(3, bar.getSecurityLowString(), bar.getSecurityLowColor());
    panel.modifyitem(4, bar.getSecurityCloseString(), bar.getSecurityCloseColor());
    panel.modifyitem(5, bar.getSecurityVolString(), bar.getSecurityVolColor());
    panel.modifyitem(6, bar.getSecurityPositionString(), bar.getSecurityPositionColor());
    panel.modifyitem(7, bar.getSecurityIncStockString(), bar.getSecurityIncStockColor());
    panel.setNeedsDisplay();
}

void FuturesKLineView::responseKline(void*)
{
    const DataEngine& e = DataEngine::Instance();
    followSeries();
    // The panel's bar is found from the series length, so after an answer the same cursor position
    // may mean another bar. Position -1 must not get through, as it could yield the bar just left
    // of the window.
    if (e.securitystaticlist && isshowfloatinfo && m_selpos != -1)
        modifyFloatPanelValue(0);
    setNeedsDisplay();
}

void FuturesKLineView::drawAsix(gfx::Context* context, const gfx::Rect& r)
{
    const gfx::Color* border = colour("clrBorder");
    Gdip::drawRect(context,
                   { r.x(), r.y() + rtTopText.height(), r.width() - 1,
                     r.height() - rtTopText.height() - rtBottomText.height() },
                   border);
    line(context, rtTopText.x(), rtTopText.maxY(), rtTopText.maxX(), rtTopText.maxY(), border);
    line(context, rtLeftText.x(), rtKLine.maxY(), rtKLine.maxX(), rtKLine.maxY(), border);
    // Whole points keep the rows evenly spaced: a pane of 188 gives steps of 37, rows at 37, 74,
    // 111 and 148, and a last interval of 40.
    const int step = int(rtKLine.height() / kPriceLabels);
    for (int k = 1; k < kPriceLabels; ++k)
        dashLine(context, rtKLine.x(), rtKLine.y() + k * step, rtKLine.maxX(), border);
    line(context, rtLeftText.x(), rtTech.maxY(), rtTech.maxX(), rtTech.maxY(), border);
    dashLine(context, rtTech.x(), rtTech.y() + rtTech.height() / 2, rtTech.maxX(), border);
    line(context, rtLeftText.maxX(), rtLeftText.y(), rtLeftText.maxX(), rtBottomText.y(), border);
}

// Futures have no daily capital-flow series: only the indicator bar's panes.
bool FuturesKLineView::offersTech() const
{
    // An unknown code finds no indicator and counts as not offered. The pane and the cursor's
    // value text both ask here, so they appear or stay away together.
    const KLineIndicator* tech = kline_codes::indicator(m_seltech);
    return tech && tech->bar == TechBar::Indicator;
}

void FuturesKLineView::drawTech(gfx::Context* context, const gfx::Rect& rt)
{
    if (offersTech())
        KLineView::drawTech(context, rt);
}

void FuturesKLineView::cursorValueText(int index, FormatText& text)
{
    // For a code that is not offered, the text stays as the caller passed it.
    if (offersTech())
        KLineView::cursorValueText(index, text);
}

void FuturesKLineView::drawTopText(gfx::Context*, const gfx::Rect& rt)
{
    DataEngine& e = DataEngine::Instance();
    const int fh = Util::GetSysFontHeight();
    const gfx::Rect text { rt.x() + 15, rt.y(), rt.width() - 30, double(fh) };
    if (m_selpos == -1) {
        SecurityDynamic* quote = e.securitydynamiclist.get();
        if (!quote)
            return;
        // Whole thirds: a strip 320 wide leaves 290 after the margins, so each cell is 96.
        const double w3 = int(text.width() / 3);
        Gdip::drawStringInRect2(false, fontsize, true, quote->getNewPriceString(), { text.x(), text.y(), w3, double(fh) },
                                gfx::TextAlignment::Left, quote->getNewPriceColor());
        Gdip::drawStringInRect2(false, fontsize, true, quote->getZFString(),
                                { text.x() + w3, text.y(), w3, double(fh) }, gfx::TextAlignment::Center,
                                quote->getZFColor());
        Gdip::drawStringInRect2(false, fontsize, true, quote->getZDString(),
                                { text.x() + 2 * w3, text.y(), w3, double(fh) }, gfx::TextAlignment::Right,
                                quote->getZDColor());
        return;
    }
    CMA* ma = KLineIndicators::of(e).m_ma.get();
    if (!ma || ma->m_maValue.empty())
        return;
    const int n = int(ma->m_maValue.size());
    // The same count back from the end as in modifyFloatPanelValue, but over the averages and
    // clamped: a position outside them shows the nearest end instead of nothing.
    const int index = std::clamp(n - m_offset - getNumCanDraw() + m_selpos, 0, n - 1);
    drawAverageCells(ma->m_maValue[size_t(index)], { text.x(), text.y(), double(int(text.width() / 4)), text.height() },
                     m_topTextFont);
}
