// The K-line chart's indicator pane, its scale labels and the line under the chart.
#include "Market/View/KLineView.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/KLineCodes.h"
#include "Util/FormatText.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

// The main-capital line's own orange.
const gfx::Color kCapitalLine { 0.961, 0.576, 0, 1 };
// The capital line keeps clear of the pane's edges; its change ticks are at most this long.
constexpr float kCapitalMargin = 8;
constexpr float kTickLength = 8;
// A capital value this close to 0 was not received.
constexpr float kNoValue = 0.0000001f;
// Where the capital-flow scans start from.
constexpr float kFlowStart = 99999;
// Wider volume maxima are shown in a unit of a power of ten.
constexpr int kVolumeDigits = 8;

// A value's row, truncated; values the scale cannot place (NaN from the wire) sit on the bottom.
int row(float max, float min, float v, float top, float bottom)
{
    // The value max belongs at top and min at bottom, so the callers choose the baseline through
    // min: volume and flow bars pass 0, line panes pass their window's minimum.
    const float r = Util::mappingAsixYValue(max, min, v, top, bottom);
    // This test has to come before the clamp, which would hand a NaN straight on to the int
    // conversion, where the result is undefined.
    if (std::isnan(r))
        return int(bottom);
    // Converting a float beyond int's range is undefined too, so far-off rows are held at a
    // million points either way, still well outside the pane. The cast then drops the fraction:
    // 57.9 becomes row 57.
    return int(std::clamp(r, -1e6f, 1e6f));
}

// One straight, antialiased segment: the two-point smoothed line, without a curve to flatten.
void segment(gfx::Context* context, double x0, double y0, double x1, double y1, const gfx::Color* clr, float width)
{
    // A missing palette colour leaves the segment out instead of being dereferenced.
    if (!clr)
        return;
    context->setAntialias(true);
    context->setStrokeColor(*clr);
    context->setLineWidth(width);
    context->beginPath();
    context->moveTo({ x0, y0 });
    context->lineTo({ x1, y1 });
    context->strokePath();
}

// A bar's left edge and width in its slot: a point apart above pitch 4, touching at or below it.
struct BarSpan {
    int left, width;
};

BarSpan barSpan(int x, int pitch)
{
    // With x 10 and pitch 8 the bar covers 11 to 18 and the next one starts at 19, which leaves
    // the one-point gap. With pitch 3 it covers 10 to 13 and the next starts at 13.
    return pitch > 4 ? BarSpan { x + 1, pitch - 1 } : BarSpan { x, pitch };
}

// The pane's inner band: a point in from its top, two points lower than the pane.
struct Band {
    float top, bottom;
};

Band innerBand(const gfx::Rect& pane)
{
    // For a pane at y 100 with height 80 the band runs from 101 to 179, one point inside the pane
    // at both ends.
    const float top = float(pane.y()) + 1;
    return { top, top + float(pane.height()) - 2 };
}

// One line of a line pane from the previous bar to this one.
struct LineStep {
    float prev, cur;
    const gfx::Color* clr;
};

// The steps of one bar, into the pane's lines while the pane joins them, else stroked at once.
template <size_t N>
void drawSteps(gfx::Context* context, PaneLines& lines, const LineStep (&steps)[N], float max, float min, int xlast,
               int x, int top, int bottom, float width, bool heldInPane)
{
    for (size_t k = 0; k < N; ++k) {
        const LineStep& step = steps[k];
        int yp = row(max, min, step.prev, float(top), float(bottom));
        int yq = row(max, min, step.cur, float(top), float(bottom));
        // Both ends are limited after the mapping, so a value outside the scale runs along the
        // pane's edge instead of over the neighbouring areas.
        if (heldInPane) {
            yp = std::clamp(yp, top, bottom);
            yq = std::clamp(yq, top, bottom);
        }
        // Thin lines are cheaper joined; wide ones zig-zagging over themselves cost more joined.
        if (lines.isActive() && width <= 1)
            lines.add(int(k), { double(xlast), double(yp) }, { double(x), double(yq) }, step.clr, width);
        else
            segment(context, xlast, yp, x, yq, step.clr, width);
    }
}

// The width of a capital-line change tick; a fall of exactly 1 or 0.5 takes the narrower tick.
float tickWidth(float diff)
{
    // The two directions differ at a change of exactly 1: a rise gives 1.5 and a fall gives 1.0. A
    // change of 0.5 gives 1.0 both ways, and from 2 upwards the width stays at 2.0.
    const float d = std::fabs(diff);
    if (diff > 0)
        return d < 0.5f ? 0.5f : d < 1 ? 1.0f : d < 2 ? 1.5f : 2.0f;
    return d < 0.5f ? 0.5f : d <= 1 ? 1.0f : d < 2 ? 1.5f : 2.0f;
}

// A capital-flow bar up or down from the zero row.
void flowBar(gfx::Context* context, float v, float span, float largest, int x, int width, int top, int bottom,
             const gfx::Color* rise, const gfx::Color* kfall)
{
    // The extreme's height fixes the zero row. With window values from -1 to 3, span is 4 and
    // largest is 3; in a band from 101 to 181 hL is 60 and zero is 161. The bar for 3 then fills
    // 101 to 161 and the bar for -1 fills 161 to 181. A negative extreme is measured up from the
    // bottom instead.
    const int hL = bottom - row(span, 0, std::fabs(largest), float(top), float(bottom));
    const int zero = largest >= 0 ? top + hL : bottom - hL;
    // Heights use the same span as the zero row, so the tallest rise and the deepest fall share
    // the band without running out of it.
    const int hv = bottom - row(span, 0, std::fabs(v), float(top), float(bottom));
    const BarSpan s = barSpan(x, width);
    if (v >= 0)
        Gdip::fillRect(context, { double(s.left), double(zero - hv), double(s.width), double(hv) }, rise);
    else
        Gdip::fillRect(context, { double(s.left), double(zero), double(s.width), double(hv) }, kfall);
}

} // namespace

// Dispatches through the indicator's table entry: drawPane is a member pointer to one of the pane
// methods. m_offset counts the bars left out at the newest end, so an offset of the whole series
// leaves nothing to draw. A code without an entry draws nothing.
void KLineView::drawTech(gfx::Context* context, const gfx::Rect&)
{
    if (m_offset >= int(DataEngine::Instance().stk_kline.size()) || getNumCanDraw() <= 0)
        return;
    if (const KLineIndicator* tech = kline_codes::indicator(m_seltech))
        (this->*tech->drawPane)(context);
}

void KLineView::drawMacdPane(gfx::Context* context)
{
    const DataEngine& e = DataEngine::Instance();
    float max = 0, min = 0;
    // The null test comes first, so getMaxMinInfo is called on an existing series only. If either
    // part fails, scaled is false and drawLinePane leaves the pane without labels and lines.
    const bool scaled = KLineIndicators::of(e).m_macd && KLineIndicators::of(e).m_macd->getMaxMinInfo(getNumCanDraw(), m_offset, max, min);
    drawLinePane(context, KLineIndicators::of(e).m_macd.get(), kTechMACD, scaled, max, min, &KLineView::drawMacd);
}

void KLineView::drawKdjPane(gfx::Context* context)
{
    // The scale is fixed at 100 to 0 and does not depend on the data, so the labels appear even
    // while there is no series.
    drawLinePane(context, KLineIndicators::of(DataEngine::Instance()).m_kdj.get(), kTechKDJ, true, 100, 0, &KLineView::drawKdj);
}

void KLineView::drawRsiPane(gfx::Context* context)
{
    drawLinePane(context, KLineIndicators::of(DataEngine::Instance()).m_rsi.get(), kTechRSI, true, 100, 0, &KLineView::drawRsi);
}

void KLineView::drawBiasPane(gfx::Context* context)
{
    const DataEngine& e = DataEngine::Instance();
    float max = 0, min = 0;
    // The extremes are asked for the visible window, given by bar count and offset, so the scale
    // changes as the chart is scrolled or zoomed.
    const bool scaled = KLineIndicators::of(e).m_bias && KLineIndicators::of(e).m_bias->getMaxMinInfo(getNumCanDraw(), m_offset, max, min);
    drawLinePane(context, KLineIndicators::of(e).m_bias.get(), kTechBIAS, scaled, max, min, &KLineView::drawBias);
}

void KLineView::drawCCIPane(gfx::Context* context)
{
    const DataEngine& e = DataEngine::Instance();
    float max = 0, min = 0;
    const bool scaled = KLineIndicators::of(e).m_cci && KLineIndicators::of(e).m_cci->getMaxMinInfo(getNumCanDraw(), m_offset, max, min);
    drawLinePane(context, KLineIndicators::of(e).m_cci.get(), kTechCCI, scaled, max, min, &KLineView::drawCCI);
}

void KLineView::drawDDXPane(gfx::Context* context)
{
    // The field picks the values to be scaled and the code picks the labels and the drawer. The
    // two have to name the same indicator, because drawDDX and drawDDY read their own field again.
    drawFlowBars(context, &KLineItem::ddxvalue, kTechDDX);
}

void KLineView::drawDDYPane(gfx::Context* context)
{
    drawFlowBars(context, &KLineItem::ddyvalue, kTechDDY);
}

// Walks the visible bars from left to right and gives the drawer a value together with the one
// before it, so a line is built from two-point steps. Series supplies getValue(index) and Value is
// what it points to. The drawer is a member pointer, which lets the indicators share this loop.
template <class Series, class Value>
void KLineView::drawLinePane(gfx::Context* context, const Series* series, int code, bool hasScale, float max,
                             float min,
                             void (KLineView::*drawer)(gfx::Context*, const Value*, const Value*, float, float, int,
                                                       int, int, int, int))
{
    if (!hasScale)
        return;
    drawTechText(context, code, max, min);
    const Band band = innerBand(rtTech);
    const int top = int(band.top), bottom = int(band.bottom);
    const int n = getNumCanDraw();
    const int first = firstDrawnIndex();
    int x = slotX(0);
    int xlast = 0;
    const Value* prev = nullptr;
    // Opened before the loop and closed after it, because drawSteps checks isActive for every step
    // to decide between joining and stroking.
    m_paneLines.begin();
    for (int i = 0; i < n; ++i) {
        // The index counts from the start of the whole series, not of the window, and a null
        // result means that the bar has no value.
        const Value* value = series ? series->getValue(first + i) : nullptr;
        if (value)
            (this->*drawer)(context, value, prev, max, min, x, xlast, m_ksize, top, bottom);
        // A null is stored as well, so a missing value breaks the line: the next bar finds no
        // predecessor and the line resumes one bar later.
        prev = value;
        // The same centre the drawers compute as x + width / 2, integer division included, so
        // consecutive segments meet exactly.
        xlast = x + m_ksize / 2;
        x += m_ksize;
    }
    m_paneLines.end(context);
}

void KLineView::drawMacd(gfx::Context* context, const MACD_VALUE* value, const MACD_VALUE* prev, float max,
                         float min, int x, int xlast, int width, int top, int bottom)
{
    // The bar shows twice the distance between the two lines: with dDIF 0.5 and dDEA 0.3 it
    // reaches from the row of 0 to the row of 0.4. A difference of exactly 0 takes the falling
    // colour.
    const int lx = x + width / 2;
    const float t = float(top), b = float(bottom);
    const gfx::Point bar[2] = { { double(lx), double(row(max, min, 0, t, b)) },
                                { double(lx), double(row(max, min, 2 * value->dDIF - 2 * value->dDEA, t, b)) } };
    Gdip::drawLine(context, bar, 2, value->dDIF - value->dDEA > 0 ? m_palette.rise : m_palette.kfall, 1);
    // The bar above needs one value and is drawn for the first visible bar too; the lines need
    // two.
    if (!prev)
        return;
    const LineStep steps[] = { { prev->dDIF, value->dDIF, m_palette.line1 }, { prev->dDEA, value->dDEA, m_palette.line2 } };
    // Width 1 is what allows drawSteps to join these lines; the drawers passing 2 have their
    // segments stroked at once.
    drawSteps(context, m_paneLines, steps, max, min, xlast, lx, top, bottom, 1, false);
}

void KLineView::drawKdj(gfx::Context* context, const KDJ_VALUE* value, const KDJ_VALUE* prev, float max, float min,
                        int x, int xlast, int width, int top, int bottom)
{
    if (!prev)
        return;
    const LineStep steps[] = { { prev->K, value->K, m_palette.line1 },
                               { prev->D, value->D, m_palette.line2 },
                               { prev->J, value->J, m_palette.line3 } };
    // J is not bounded by 0 and 100 as the pane's fixed scale is, hence the true that holds the
    // rows in the pane.
    drawSteps(context, m_paneLines, steps, max, min, xlast, x + width / 2, top, bottom, 2, true);
}

void KLineView::drawRsi(gfx::Context* context, const RSI_VALUE* value, const RSI_VALUE* prev, float max, float min,
                        int x, int xlast, int width, int top, int bottom)
{
    if (!prev)
        return;
    const LineStep steps[] = { { prev->dRSI1, value->dRSI1, m_palette.line1 },
                               { prev->dRSI2, value->dRSI2, m_palette.line2 },
                               { prev->dRSI3, value->dRSI3, m_palette.line3 } };
    drawSteps(context, m_paneLines, steps, max, min, xlast, x + width / 2, top, bottom, 2, false);
}

void KLineView::drawBias(gfx::Context* context, const BIAS_VALUE* value, const BIAS_VALUE* prev, float max,
                         float min, int x, int xlast, int width, int top, int bottom)
{
    if (!prev)
        return;
    const LineStep steps[] = { { prev->dBIAS1, value->dBIAS1, m_palette.line1 },
                               { prev->dBIAS2, value->dBIAS2, m_palette.line2 },
                               { prev->dBIAS3, value->dBIAS3, m_palette.line3 } };
    drawSteps(context, m_paneLines, steps, max, min, xlast, x + width / 2, top, bottom, 2, false);
}

void KLineView::drawCCI(gfx::Context* context, const CCI_VALUE* value, const CCI_VALUE* prev, float max, float min,
                        int x, int xlast, int width, int top, int bottom)
{
    if (!prev)
        return;
    const LineStep steps[] = { { prev->dCCI, value->dCCI, m_palette.line1 } };
    drawSteps(context, m_paneLines, steps, max, min, xlast, x + width / 2, top, bottom, 2, false);
}

void KLineView::drawVolumePane(gfx::Context* context)
{
    const DataEngine& e = DataEngine::Instance();
    const CVolume* vol = KLineIndicators::of(e).m_vol.get();
    const int n = getNumCanDraw();
    int max = 0, min = 0;
    // Without a series or a range nothing is drawn, labels included.
    if (!vol || !vol->getMaxMinInfo(n, m_offset, max, min))
        return;
    drawTechText(context, kTechVOL, max, min);
    const Band band = innerBand(rtTech);
    const int top = int(band.top), bottom = int(band.bottom);
    const KLineSeries& bars = e.stk_kline;
    const int first = firstDrawnIndex();
    int x = slotX(0);
    int xlast = 0;
    const VOL_VALUE* prev = nullptr;
    // Each average segment ends left of the later bars: all the bars first look the same.
    m_solids.begin(context);
    // The window's first bar is passed no predecessor even when the series holds an earlier one,
    // so its colour comes from its own open and may change as the chart is scrolled.
    for (int i = 0; i < n; ++i)
        drawVolume(context, bars[size_t(first + i)], i > 0 ? &bars[size_t(first + i - 1)] : nullptr, max, min,
                   x + i * m_ksize, m_ksize, top, bottom);
    // The bars are finished before the averages begin, which keeps the two layers in order.
    m_solids.end();
    m_paneLines.begin();
    for (int i = 0; i < n; ++i) {
        const VOL_VALUE* value = vol->getValue(first + i);
        drawMA(context, value, prev, float(max), float(min), x, xlast, m_ksize, top, bottom);
        prev = value;
        xlast = x + m_ksize / 2;
        x += m_ksize;
    }
    // The averages over the bars, as the candles' averages lie over the candles.
    m_paneLines.end(context);
}

void KLineView::drawVolume(gfx::Context* context, const KLineItem& bar, const KLineItem* prev, int max, int, int x,
                           int width, int top, int bottom)
{
    // Colour follows the close against the previous close, not the bar's own open. An unchanged
    // close counts as falling: 1000 after 1000 is drawn filled.
    const int reference = prev ? prev->close : bar.open;
    const bool rising = bar.close > reference;
    const gfx::Color* clr = rising ? m_palette.rise : m_palette.kfall;
    // The scale starts at 0 instead of the window's minimum, so heights stay proportional to
    // volume: half of max reaches half of the band.
    const int y = row(float(max), 0, float(bar.vol), float(top), float(bottom));
    const BarSpan s = barSpan(x, width);
    const gfx::Rect body { double(s.left), double(y), double(s.width), double(bottom - y) };
    m_solids.nextItem();
    // Falling bars are filled and outlined, rising ones are outlined and stay hollow.
    if (!rising)
        m_solids.fillRect(context, body, clr);
    m_solids.strokeRect(context, body, clr);
    context->setAntialias(true);
}

// Finds the window's extremes, labels them, and then draws the bars on a common scale. The scan
// has to be complete before the first bar, since every bar depends on span and largest.
void KLineView::drawFlowBars(gfx::Context* context, float KLineItem::*field, int code)
{
    const KLineSeries& bars = DataEngine::Instance().stk_kline;
    const int n = getNumCanDraw();
    const int first = firstDrawnIndex();
    float max = -kFlowStart, min = kFlowStart;
    for (int i = 0; i < n; ++i) {
        const float v = bars[size_t(first + i)].*field;
        // The running extreme must stay the first argument: a NaN compares false, so std::max and
        // std::min then return the first one and the NaN leaves no trace in the scale.
        max = std::max(max, v);
        min = std::min(min, v);
    }
    // The extreme keeps its sign, which flowBar uses to choose the edge it measures the zero row
    // from. At equal distance from 0 the minimum is taken: for 3 and -3 largest is -3 and zero
    // lies in the middle.
    const float largest = std::fabs(max) > std::fabs(min) ? max : min;
    // When all values are 0 there is no scale to build; past this line span is above 0.
    if (largest == 0)
        return;
    const float span = std::fabs(max) + std::fabs(min);
    drawTechText(context, code, max, min);
    const Band band = innerBand(rtTech);
    const int top = int(band.top), bottom = int(band.bottom);
    auto drawer = code == kTechDDX ? &KLineView::drawDDX : &KLineView::drawDDY;
    int x = slotX(0);
    for (int i = 0; i < n; ++i) {
        (this->*drawer)(context, bars[size_t(first + i)], i > 0 ? &bars[size_t(first + i - 1)] : nullptr, span,
                        largest, x, m_ksize, top, bottom);
        x += m_ksize;
    }
}

void KLineView::drawDDX(gfx::Context* context, const KLineItem& bar, const KLineItem*, float max, float maxstep, int x,
                        int width, int top, int bottom)
{
    flowBar(context, bar.ddxvalue, max, maxstep, x, width, top, bottom, m_palette.rise, m_palette.kfall);
}

void KLineView::drawDDY(gfx::Context* context, const KLineItem& bar, const KLineItem*, float max, float maxstep, int x,
                        int width, int top, int bottom)
{
    flowBar(context, bar.ddyvalue, max, maxstep, x, width, top, bottom, m_palette.rise, m_palette.kfall);
}

void KLineView::drawDDZPane(gfx::Context* context)
{
    const KLineSeries& bars = DataEngine::Instance().stk_kline;
    const int n = getNumCanDraw();
    const int first = firstDrawnIndex();
    float max = -kFlowStart, min = kFlowStart;
    for (int i = 0; i < n; ++i) {
        const float v = bars[size_t(first + i)].ddzvalue;
        max = std::max(max, v);
        min = std::min(min, v);
    }
    // The scale is symmetric, so 0 lies in the middle of the pane: values from -1 to 3 give g 3
    // and a scale from 3 to -3.
    const float g = std::max(std::fabs(max), std::fabs(min));
    if (g == 0)
        return;
    drawTechText(context, kTechDDZ, g, -g);
    const Band band = innerBand(rtTech);
    float lastx = 0;
    float x = float(slotX(0));
    m_paneLines.begin();
    for (int i = 0; i < n; ++i) {
        drawDDZ(context, bars[size_t(first + i)], i > 0 ? &bars[size_t(first + i - 1)] : nullptr, g, -g, lastx, x,
                float(m_ksize), band.top, band.bottom);
        // The points sit on the slots' left edges, unlike the centred lines of drawLinePane; this
        // value has to match the x just drawn for the segments to meet.
        lastx = x;
        x += float(m_ksize);
    }
    m_paneLines.end(context);
}

void KLineView::drawDDZ(gfx::Context* context, const KLineItem& bar, const KLineItem* prev, float max, float min,
                        float lastx, float x, float, float top, float bottom)
{
    // The first visible bar has no predecessor and draws nothing. A lastx of 0 also stands for no
    // previous point.
    if (!prev || lastx == 0)
        return;
    const gfx::Point from { lastx, double(row(max, min, prev->ddzvalue, top, bottom)) };
    const gfx::Point to { x, double(row(max, min, bar.ddzvalue, top, bottom)) };
    if (m_paneLines.isActive())
        m_paneLines.add(0, from, to, m_palette.priceLine, 1);
    else
        segment(context, from.x, from.y, to.x, to.y, m_palette.priceLine, 1);
}

// Draws the capital line over the bars whose value was received. Values within kNoValue of 0, and
// NaN, which fails the comparison, are left out of both the scale and the line.
void KLineView::drawMainMemPane(gfx::Context* context)
{
    const KLineSeries& bars = DataEngine::Instance().stk_kline;
    const int n = getNumCanDraw();
    const int first = firstDrawnIndex();
    auto held = [](float v) { return std::fabs(v) > kNoValue; };
    float max = -kFlowStart, min = kFlowStart;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const float v = bars[size_t(first + i)].suplvalue;
        if (!held(v))
            continue;
        any = true;
        max = std::max(max, v);
        min = std::min(min, v);
    }
    // Without this the start values would be shown as the scale.
    if (!any)
        return;
    drawTechText(context, kTechCapital, max, min);
    const Band band = innerBand(rtTech);
    // The line runs through the slots' centres.
    float x = float(int(slotX(0) + 0.5 * m_ksize));
    float lastx = 0;
    const KLineItem* prev = nullptr;
    for (int i = 0; i < n; ++i) {
        const KLineItem& bar = bars[size_t(first + i)];
        // prev and lastx move on at received values alone, so the line bridges a gap with one
        // straight segment from the last received bar. The change tick then covers the whole gap.
        if (held(bar.suplvalue)) {
            drawMainMem(context, bar, prev, max, min, lastx, x, float(m_ksize), band.top, band.bottom);
            prev = &bar;
            lastx = x;
        }
        x += float(m_ksize);
    }
}

void KLineView::drawMainMem(gfx::Context* context, const KLineItem& bar, const KLineItem* prev, float max, float min,
                            float lastx, float x, float, float top, float bottom)
{
    if (!prev || lastx == 0)
        return;
    const float cur = bar.suplvalue;
    const float before = prev->suplvalue;
    // The line is scaled into a narrower band so that the ticks have room above and below it.
    const float lineTop = top + kCapitalMargin, lineBottom = bottom - kCapitalMargin;
    const int yCur = row(max, min, cur, lineTop, lineBottom);
    segment(context, lastx, row(max, min, before, lineTop, lineBottom), x, yCur, &kCapitalLine, 1);
    const float diff = cur - before;
    // Also covers a window where all received values are equal: max - min is 0 there, and half
    // must not be 0 as a scale.
    if (diff == 0)
        return;
    // A change of half the window's range takes the full kTickLength. With max 10 and min 2 half
    // is 4, so a change of 2 gives a tick of 4 points.
    const float half = std::fabs(max - min) / 2;
    const int length = yCur - row(half, 0, std::fabs(diff), float(yCur) - kTickLength, float(yCur));
    // The tick starts on the line's point and goes up for a rise, down for a fall. Its end is held
    // one point beyond the band, which is the pane's own edge.
    if (diff > 0)
        segment(context, x, yCur, x, std::max(float(yCur - length), top - 1), m_palette.rise, tickWidth(diff));
    else
        segment(context, x, yCur, x, std::min(float(yCur + length), bottom + 1), m_palette.kfall, tickWidth(diff));
}

// Shows the explanation of the selected bar, or of the newest one, in place of an indicator. The
// text is kept in the engine's strBSInfo and outlives a single draw.
void KLineView::drawBSText(gfx::Context* context)
{
    const gfx::Rect box { rtTech.x() + 1, rtTech.y() + 1, rtTech.width() - 2, rtTech.height() - 2 };
    // Clearing comes before the early returns, so an empty series or an index out of range leaves
    // a blank pane instead of old text.
    Gdip::fillRect(context, box, m_palette.back);
    DataEngine& e = DataEngine::Instance();
    const int count = int(e.stk_kline.size());
    if (count == 0)
        return;
    // A selection of -1 means the last bar of the whole series, which may lie outside the visible
    // window. Otherwise m_selpos counts from the first visible bar.
    const int index = m_selpos == -1 ? count - 1 : firstDrawnIndex() + m_selpos;
    if (index < 0 || index >= count)
        return;
    const KLineItem& bar = e.stk_kline[size_t(index)];
    if (bar.bsitem) {
        std::string text = bar.bsitem->getBSString();
        // A bar without an explanation keeps the last one on show.
        if (!text.empty())
            e.strBSInfo = std::move(text);
    }
    if (!e.strBSInfo.empty())
        Gdip::drawStringInRect2(false, m_topTextFont, false, e.strBSInfo, box, gfx::TextAlignment::Left,
                                m_palette.white);
}

// Writes the scale beside the pane at its top, middle and bottom. Volume has its own form with
// whole numbers and a unit; the other indicators get max, a middle value and min.
void KLineView::drawTechText(gfx::Context*, int code, double max, double min)
{
    const double fh = Util::GetSysFontHeight();
    const double x = rtLeftText.x(), width = rtLeftText.width();
    const double rows[3] = { rtTech.y(), rtTech.y() + rtTech.height() / 2 - int(fh) / 2,
                             rtTech.y() + rtTech.height() - fh };
    // Off the pane's first bar, and smaller rather than over it when the figure is long.
    auto label = [&](const char* text, double y) {
        Gdip::drawFittedStringInRect2(false, fontsize, text, { x, y, width - kScaleMargin, fh }, gfx::TextAlignment::Right,
                                      m_palette.rise);
    };
    if (code == kTechVOL) {
        // The limit keeps the conversion to int64_t defined and the digits within the text buffer.
        int64_t d = int64_t(std::clamp(max, 0.0, 1e15));
        char text[24];
        const int length = std::snprintf(text, sizeof text, "%" PRId64, d);
        int64_t unit = 1;
        // One factor of ten for each digit beyond kVolumeDigits. 123456789 has nine digits, so
        // unit becomes 10, the top label reads 12345678, the middle one 6172839, and the unit
        // label X10.
        for (int k = length; k > kVolumeDigits; --k)
            unit *= 10;
        d /= unit;
        std::snprintf(text, sizeof text, "%" PRId64, d);
        label(text, rows[0]);
        std::snprintf(text, sizeof text, "%" PRId64, d / 2);
        label(text, rows[1]);
        // Without a unit the bottom label is 0, where the volume bars start. With one, the unit
        // label near the lower quarter takes its place.
        if (unit == 1) {
            label("0", rows[2]);
            return;
        }
        const int unitLength = std::snprintf(text, sizeof text, "X%" PRId64, unit);
        if (m_unitLabelAbovePane)
            label(text, rtTech.y() - fh);
        // Widened to its text: a cut "X100" would read as a tenth of the unit.
        const double boxWidth = std::max<double>(Util::GetSysFontWidth() * ((unitLength + 1) / 2),
                                                 std::ceil(Gdip::getDspStringSize(text, Util::GetSysFont()).width));
        // Centred on the label column; a box wider than the column sticks out equally on both
        // sides.
        Gdip::drawStringInRect2(false, fontsize, true, text,
                                { x + (width - boxWidth) / 2, rtTech.y() + 0.75 * rtTech.height() - int(fh) / 2,
                                  boxWidth, fh },
                                gfx::TextAlignment::Center, m_palette.rise);
        return;
    }
    const KLineIndicator* tech = kline_codes::indicator(code);
    // Such an indicator has 0 printed in the middle whatever its extremes are; others, and a code
    // without an entry, get the mean of max and min.
    const bool zeroMiddle = tech && tech->zeroMiddleLabel;
    const int w = m_techLabelWidth;
    label(Util::FormatDStr2(float(max), w, 2).c_str(), rows[0]);
    label(Util::FormatDStr2(zeroMiddle ? 0.0f : float((max + min) / 2), w, 2).c_str(), rows[1]);
    label(Util::FormatDStr2(float(min), w, 2).c_str(), rows[2]);
}

// Without a cursor panel the line shows the first and last visible dates, with the adjustment name
// between them when one is in force. With the panel it shows the indicator's values at the cursor.
void KLineView::drawBottomText(gfx::Context*, const gfx::Rect& rt)
{
    KLineSeries& bars = DataEngine::Instance().stk_kline;
    const int count = int(bars.size());
    if (count <= 2)
        return;
    // The dates keep off the glass's edges.
    const gfx::Rect box { rt.x() + kDateMargin, rt.y(), rt.width() - 2 * kDateMargin, double(Util::GetSysFontHeight()) };
    const int first = firstDrawnIndex();
    // With 200 bars and an offset of 20 the last visible index is 179. An offset of 200 or more
    // gives a negative index, which the next test rejects.
    const int last = count - m_offset - 1;
    if (first < 0 || first >= count || last < 0 || last >= count)
        return;
    KLineItem& lastBar = bars[size_t(last)];
    // Before the first touch there is no panel, and so no cursor: the window's dates show.
    if (!isCursorPanelShown()) {
        KLineItem& firstBar = bars[size_t(first)];
        Gdip::drawStringInRect2(false, fontsize, true, firstBar.getDateString(), box, gfx::TextAlignment::Left,
                                firstBar.getDateColor());
        Gdip::drawStringInRect2(false, fontsize, true, lastBar.getDateString(), box, gfx::TextAlignment::Right,
                                lastBar.getDateColor());
        // Adjusted candles under an unadjusted quote say so.
        if (isExRightInForce())
            Gdip::drawStringInRect2(false, fontsize, true, kline_codes::exRightName(DataEngine::Instance().stockERType),
                                    box, gfx::TextAlignment::Center, m_palette.text);
        return;
    }
    // m_selpos can be -1, as drawBSText shows, and with first at 0 that would index before the
    // series.
    const int index = std::max(first + m_selpos, 0);
    if (index >= count)
        return;
    FormatText text;
    cursorValueText(index, text);
    Gdip::drawStringInRect2(false, fontsize, true, text.c_str(), box, gfx::TextAlignment::Center,
                            lastBar.getDateColor());
}

// Fills text through the selected indicator's values function. Without an indicator or such a
// function, text is left as it came, so the caller draws it empty.
void KLineView::cursorValueText(int index, FormatText& text)
{
    const KLineIndicator* tech = kline_codes::indicator(m_seltech);
    if (tech && tech->values)
        tech->values(DataEngine::Instance(), index, text);
}
