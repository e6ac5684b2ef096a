/*
 * Draws the Level-2 pane under the minute chart and decides when its series are requested. The
 * series live in the DataEngine singleton; the view itself holds the mode, the busy state and
 * whether the day's figures date from the close. A tap steps the mode and, if minutes are missing,
 * sends a request and starts a wait through awaitAnswer. A Level-2 series answer ends the wait
 * through answerCame and asks for a redraw, in which drawRect picks the series and texts by
 * techtype. The DDX and difference arrays come with a separate counter, so reads are limited to
 * the smaller of array size and counter.
 */
#include "Market/View/Level2MinView.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/CapitalInfoItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/ChartLines.h"
#include "UI/Touch.h"
#include "Util/Gdip.h"
#include "Util/TradingSession.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using chartlines::colour;
using chartlines::dashRow;
using chartlines::line;

// Also sets the room kept free above the DDX bars and the buy/sell lines, so a larger text moves
// those charts down with it.
constexpr int kTextSize = 13;
// The buy/sell lines stop after the exchange's day, also on a longer one.
int mostBuySellMinutes() { return TradingSession::exchange().minutesOfDay(); }

// Vertical bars of one colour, a slot wide, stroked as one path: bar(i) gives x, the zero row and
// the bar's end, or false when bar i takes the other colour.
template <class Bar>
void strokeBars(gfx::Context* context, int count, float width, const gfx::Color* clr, Bar bar)
{
    // An empty path is not worth the state changes, and a missing colour could not be dereferenced
    // below.
    if (!context || !clr || count < 1)
        return;
    // Without smoothing, neighbouring bars meet with hard edges instead of blended seams. It is
    // switched back on at the end for whatever is drawn next.
    context->setAntialias(false);
    context->setStrokeColor(*clr);
    context->setLineWidth(width);
    context->beginPath();
    float x = 0, y0 = 0, y = 0;
    for (int i = 0; i < count; ++i) {
        if (!bar(i, x, y0, y))
            continue;
        context->moveTo({ x, y0 });
        context->lineTo({ x, y });
    }
    context->strokePath();
    context->setAntialias(true);
}

void drawText(const std::string& text, const gfx::Rect& r, bool centred, const gfx::Color* clr)
{
    // A figure that is not held arrives as an empty string and leaves its place blank.
    if (!text.empty())
        Gdip::drawStringInRect2(false, kTextSize, centred, text, r, gfx::TextAlignment::Left, clr);
}

} // namespace

Level2MinView::Level2MinView(const gfx::Rect& frame, ui::ViewController* controller)
    : MinuteView(frame, controller)
{
    // The panes are laid out before the first draw as well, so a tap can be tested against
    // rtL2tech from the start.
    layoutPanes(bounds());
    awaitAnswer();
}

void Level2MinView::layoutPanes(const gfx::Rect& b)
{
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    rtLeftText = { x, y, 6.0 * Util::GetSysFontWidth(), h };
    // No bottom strip: the three panes share the whole height.
    rtBottomText = { x, y + h - Util::GetSysFontHeight(), w, 0 };
    // The panes take half, a quarter and a quarter of the height: 200, 100 and 100 points of 400.
    // Each lower pane starts at the maxY of the one above, so changing one height moves those
    // below it.
    rtMin = { x, 0, w, h * 0.5 };
    rtVol = { x, rtMin.maxY(), w, h * 0.25 };
    rtL2tech = { x, rtVol.maxY(), w, h * 0.25 };
}

float Level2MinView::seriesStep(const gfx::Rect& r) const
{
    // The divisor is the whole day, not the minutes held, so a bar keeps its place as the day
    // fills up. A pane of 320 points and a day of 240 minutes give a step of about 1.33.
    return float(r.width()) / float(minutesOfDay());
}

// ---- answers

void Level2MinView::responseMinute(int32_t)
{
    DataEngine& e = DataEngine::Instance();
    // Touches come back even when the answer brought no minutes, hence before the check.
    setUserInteractionEnabled(true);
    if (!e.stk_minute)
        return;
    calcMinXS(*e.stk_minute);
    // Without the dynamic record the price range keeps its former values, while the volume range
    // is still renewed from the minutes.
    if (e.stk_dynamic)
        getMaxMinPriceValueEx(*e.stk_dynamic, prciemaxvalue, priceminvalue);
    getMaxMinVolValue(*e.stk_minute, volmaxvalue, volminvalue);
    followSeries();
}

void Level2MinView::responseLevel2MinDDX(void*)
{
    // Any of the three series answers ends the wait, whichever mode is on show; the handlers do
    // not compare it with techtype.
    answerCame();
    setNeedsDisplay();
}

void Level2MinView::responseLevel2MinDiffer(void*)
{
    answerCame();
    setNeedsDisplay();
}

void Level2MinView::responseLevel2BuySellVol(void*)
{
    answerCame();
    setNeedsDisplay();
}

// Answers come in the order asked and the minutes go before the figures in every batch: figures
// answered with the whole day held were taken after the close. The pane's texts show the day's
// figures: they come after the series in a batch, and after the close no later answer would
// redraw them.
void Level2MinView::responseCapitalInfo(void*)
{
    const DataEngine& e = DataEngine::Instance();
    // Worked out anew at each answer, so figures that come while the day is still incomplete set
    // it back to false.
    m_figuresAtClose = e.capitalinfoitem && e.heldDayComplete();
    setNeedsDisplay();
}

int Level2MinView::heldMinutes(int mode) const
{
    const DataEngine& e = DataEngine::Instance();
    switch (mode) {
    // An array of 240 entries with a counter of 57 holds 57 minutes; a negative counter counts as
    // none. The array size is the upper bound, so an index below this result stays inside the
    // array.
    case kDDX: return std::min(int(e.minddx_ddx.size()), std::max(e.minddx_count, 0));
    case kVolDiff: return std::min(int(e.mindiffer_value.size()), std::max(e.mindiffer_count, 0));
    case kBuySellVol: return int(e.level2minbuysellvollist.size());
    default: return 0;
    }
}

bool Level2MinView::lacksMinutes(int mode) const
{
    // Nothing held does not count as lacking: that case needs the full request, not the one for
    // the missing minutes.
    const int held = heldMinutes(mode);
    return held > 0 && held < minuteCount();
}

bool Level2MinView::showsClosedDay() const
{
    // All three conditions are needed: with 238 minutes of the shown series against 240 on the
    // chart this is false, even if day and figures are complete.
    return DataEngine::Instance().heldDayComplete() && heldMinutes(techtype) >= minuteCount() && m_figuresAtClose;
}

void Level2MinView::clearViewData()
{
    DataEngine& e = DataEngine::Instance();
    // After clearing, the figures have to be answered again with the full day held before
    // showsClosedDay can be true.
    m_figuresAtClose = false;
    e.forgetLevel2Minutes();
    setNeedsDisplay();
}

void Level2MinView::reset()
{
    techtype = kDDX;
    awaitAnswer();
}

void Level2MinView::awaitAnswer()
{
    // The callback only frees the taps when the wait runs out. It needs no redraw, as nothing in
    // the drawing depends on isbusy.
    isbusy = true;
    m_answerWait.begin([this] { isbusy = false; });
}

void Level2MinView::answerCame()
{
    // The flag is cleared here directly, because the clock's callback is meant for the case where
    // no answer comes.
    isbusy = false;
    m_answerWait.end();
}

// ---- touches

void Level2MinView::touchesEnded(const ui::Touches& touches, const ui::Event&)
{
    DataEngine& e = DataEngine::Instance();
    bool inPane = false;
    for (const ui::Touch* touch : touches)
        inPane = inPane || rtL2tech.contains(touch->locationInView(this));
    // While an answer is awaited the mode stays put, so quick taps do not pile up requests. The
    // static record is needed for the stock code of the full requests.
    if (inPane && !isbusy && e.securitystaticlist) {
        // Steps 0, 1, 2 and back to 0. From here on techtype is the new mode, which is the one the
        // checks and requests below refer to.
        techtype = (techtype + 1) % 3;
        const char* code = e.securitystaticlist->code.c_str();
        // Sent on its own, outside any group pack: the host's refresh keeps it going afterwards.
        // A series held since the pane last showed it asks for the minutes since, the day's close
        // too: the refresh asks only for the shown one, and none at all once the day is complete.
        const bool none = heldMinutes(techtype) == 0, lacking = lacksMinutes(techtype);
        // At most one of the two is true, since lacksMinutes is false for an empty series. A
        // series level with the chart sends nothing and starts no wait, so the next tap steps on
        // at once.
        if (none || lacking) {
            if (techtype == kDDX)
                none ? e.requestLevel2MinDDX(code) : e.requestMargLevel2MinDDX();
            else if (techtype == kVolDiff)
                none ? e.requestLevel2MinDiffer(code) : e.requestMargLevel2MinDiffer();
            else
                none ? e.requestLevel2BuySellVol(code) : e.requestMargLevel2BuySellVol();
            awaitAnswer();
        }
    }
    // Reached on every lifted touch, in the pane or not and busy or not. Setting -1 brings the
    // texts back to their form without a cursor.
    selindex = -1;
    if (m_floatpanel)
        m_floatpanel->setHidden(true);
    setNeedsDisplay();
}

// ---- drawing

void Level2MinView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    // Done before anything is drawn, since the grid, series, texts and cursor all read these
    // rectangles.
    layoutPanes(rect);
    drawAsix(context, rect);
    const DataEngine& e = DataEngine::Instance();
    // The grid stays visible without data; only the series, texts and cursor need minutes and the
    // static record.
    if (minuteCount() < 1 || !e.securitystaticlist)
        return;
    drawDay(context);
    const gfx::Rect r { rtL2tech.x(), rtL2tech.y() + 2, rtL2tech.width(), rtL2tech.height() - 2 };
    switch (techtype) {
    case kDDX:
        drawMinDDX(context, r);
        drawMinDDXText({ rtL2tech.x(), rtL2tech.y(), rtL2tech.width() / 2, rtL2tech.height() });
        drawMinDDXText2({ rtL2tech.x() + rtL2tech.width() / 2, rtL2tech.y(), rtL2tech.width() / 2, rtL2tech.height() });
        break;
    case kVolDiff:
        drawVolDiff(context, r);
        drawVolDiffText(r);
        break;
    case kBuySellVol:
        drawBuySellVol(context, r);
        drawBuySellText(rtL2tech);
        break;
    default:
        break;
    }
    // Drawn last so that it lies over the bars and lines, and tall enough to cross all three
    // panes.
    drawCursor(context, { rtMin.x(), rtMin.y(), rtMin.width(), rtMin.height() + rtVol.height() + rtL2tech.height() });
}

void Level2MinView::drawAsix(gfx::Context* context, const gfx::Rect& r)
{
    // Moved in by a point so that the right and bottom edges fall inside the view.
    Gdip::drawRect(context, { r.x(), r.y() + 1, r.width() - 1, r.height() - 1 }, colour("clrBorder"));
    drawPriceGrid(context);
    // The lower lines run on under the label column; the view's edge cuts them.
    const double right = rtVol.maxX() + rtLeftText.width();
    drawVolGrid(context, right);
    line(context, rtVol.x(), rtVol.maxY() + 1, right, rtVol.maxY() + 1, colour("clrBorder"));
    // One vertical line through all three panes halves the time axis.
    const double mid = rtMin.x() + rtMin.width() / 2;
    line(context, mid, rtMin.y(), mid, rtL2tech.maxY(), colour("clrBorder"));
}

void Level2MinView::drawMinDDX(gfx::Context* context, const gfx::Rect& r)
{
    const DataEngine& e = DataEngine::Instance();
    const int n = std::min(int(e.minddx_ddx.size()), std::max(e.minddx_count, 0));
    if (n < 1)
        return;
    const float* v = e.minddx_ddx.data();
    // The bars start one text height down, which keeps the DDX figures above them readable.
    const float T = float(r.y()) + float(Util::GetSysFontHeight2(kTextSize));
    const float B = float(r.y() + r.height());
    const float step = seriesStep(r);
    // lo starts at 0 so that the range includes zero on a day of positive values only. Then hi *
    // lo is 0, span equals hi, and the zero row falls one point above the bottom.
    float hi = -9999.0f, lo = 0;
    for (int i = 0; i < n; ++i) {
        // A NaN or infinite value would spoil the range for the whole pane. It is left out here
        // and drawn as 0 further down.
        if (!std::isfinite(v[i]))
            continue;
        hi = std::max(hi, v[i]);
        lo = std::min(lo, v[i]);
    }
    const float a = std::max(std::fabs(hi), std::fabs(lo));
    const float span = hi * lo < 0 ? std::fabs(hi) + std::fabs(lo) : a;
    // All zeros leave no span: the zero row sits on the bottom and every bar has no height.
    const float y0 = span > 0 ? T + (B - T) * a / span - 1 : B - 1;
    // From T = 100 to B = 200 with hi = 3 and lo = -1, a is 3 and span 4, which puts the zero row
    // at 174.
    dashRow(context, r.x(), y0, r.maxX());
    const float left = float(r.x());
    auto bar = [&](bool rise) {
        return [&, rise](int i, float& x, float& zero, float& y) {
            const float value = std::isfinite(v[i]) ? v[i] : 0;
            // Zero counts as rising, so each minute belongs to exactly one of the two passes.
            if ((value >= 0) != rise)
                return false;
            x = left + float(i) * step;
            zero = y0;
            // Each side has its own scale: hi reaches T and lo reaches B - 1. Positive bars end at
            // y0 - 2 or higher, so even a tiny value shows as a short bar.
            y = value > 0 ? Util::mappingAsixYValue(hi, 0, value, T, y0 - 2)
                          : Util::mappingAsixYValue(0, lo, value, y0, B - 1);
            return true;
        };
    };
    // A path is stroked in one colour, hence one pass for each direction.
    strokeBars(context, n, step, colour("clrRise"), bar(true));
    strokeBars(context, n, step, colour("clrFall"), bar(false));
}

void Level2MinView::drawVolDiff(gfx::Context* context, const gfx::Rect& r)
{
    const DataEngine& e = DataEngine::Instance();
    const int n = std::min(int(e.mindiffer_value.size()), std::max(e.mindiffer_count, 0));
    if (n < 1)
        return;
    const int32_t* v = e.mindiffer_value.data();
    const float T = float(r.y()), B = float(r.y() + r.height());
    const float step = seriesStep(r);
    int32_t hi = -9999, lo = 9999;
    for (int i = 0; i < n; ++i) {
        hi = std::max(hi, v[i]);
        lo = std::min(lo, v[i]);
    }
    // Converted to float before the absolute values are added, so large counts cannot overflow a
    // 32-bit integer.
    const float sum = std::fabs(float(hi)) + std::fabs(float(lo));
    // The zero row divides the pane by the sizes of the extremes: from T = 100 to B = 200, hi = 30
    // and lo = -10 put it at 176. If both are 0 it goes to the middle, which also avoids dividing
    // by zero.
    const float y0 = sum == 0 ? T + (B - T) * 0.5f : T + (std::fabs(float(hi)) / sum) * (B - T) + 1;
    dashRow(context, r.x(), y0, r.maxX());
    // With both signs on narrow slots the rising bars step half a point right of the falling ones.
    const bool bothSigns = (hi > 0 && lo < 0) || (hi < 0 && lo > 0);
    const float left = float(r.x());
    auto bar = [&](bool rise) {
        return [&, rise](int i, float& x, float& zero, float& y) {
            if ((v[i] >= 0) != rise)
                return false;
            x = left + float(i) * step;
            if (bothSigns && v[i] >= 0 && i > 0 && step <= 1)
                x += 0.5f;
            zero = y0;
            // Zero takes the lower scale and ends on the zero row itself, so a minute without a
            // difference has no height.
            y = v[i] <= 0 ? Util::mappingAsixYValue(0, float(lo), float(v[i]), y0, B - 1)
                          : Util::mappingAsixYValue(float(hi), 0, std::fabs(float(v[i])), T, y0 - 2);
            return true;
        };
    };
    strokeBars(context, n, step, colour("clrRise"), bar(true));
    strokeBars(context, n, step, colour("clrFall"), bar(false));
}

void Level2MinView::drawBuySellVol(gfx::Context* context, const gfx::Rect& r)
{
    const auto& list = DataEngine::Instance().level2minbuysellvollist;
    // On a longer day the entries past the cap are not drawn, though the maximum below is still
    // taken over the whole list.
    const int n = std::min(int(list.size()), mostBuySellMinutes());
    if (n < 1)
        return;
    // Buys and sells share one maximum, so the heights of the two lines can be compared directly.
    int32_t max = -99999;
    for (const Level2MinBuySellVolItem& item : list)
        max = std::max({ max, item.numbuy, item.numsell });
    const float top = float(r.y()) + float(Util::GetSysFontHeight2(kTextSize));
    const float bottom = float(r.y() + r.height()) - 1;
    const float step = seriesStep(r);
    // Buys are drawn first and sells over them. m_points is emptied and filled again for each
    // line, which saves an allocation per redraw.
    for (bool buy : { true, false }) {
        m_points.clear();
        float x = float(r.x());
        for (int i = 0; i < n; ++i) {
            const Level2MinBuySellVolItem& item = list[size_t(i)];
            const float y = Util::mappingAsixYValue(float(max), 0, float(buy ? item.numbuy : item.numsell), top, bottom);
            // Heights are cut to whole points, while x keeps its fraction so that the minutes do
            // not drift from the bars' time axis.
            m_points.push_back({ x, std::trunc(y) });
            x += step;
        }
        Gdip::drawLine(context, m_points.data(), n, colour(buy ? "clrRise" : "clrFall"), 1);
    }
}

// ---- texts

std::string Level2MinView::getMinDDX() const
{
    const DataEngine& e = DataEngine::Instance();
    const int n = std::min(int(e.minddx_ddx.size()), std::max(e.minddx_count, 0));
    // Without a cursor, or with one past the last held minute, this falls back to 0 and the text
    // reads DDX:0.000.
    const float v = selindex != -1 && selindex >= 0 && selindex < n ? e.minddx_ddx[size_t(selindex)] : 0.0f;
    char text[48];
    std::snprintf(text, sizeof text, "DDX:%.3f", double(v));
    return text;
}

std::string Level2MinView::getMinDDXSum() const
{
    DataEngine& e = DataEngine::Instance();
    const int n = std::min(int(e.minddx_ddx.size()), std::max(e.minddx_count, 0));
    // Adds up the minutes from the first to the selected one, that one included: 0.1, 0.2 and
    // -0.05 with selindex = 2 give 0.250. In other cases the day's figure comes from the capital
    // record, or an empty text if none is held.
    if (selindex >= 0 && selindex < n) {
        double sum = 0;
        for (int i = 0; i <= selindex; ++i)
            sum += double(e.minddx_ddx[size_t(i)]);
        char text[48];
        std::snprintf(text, sizeof text, "%.3f", sum);
        return text;
    }
    return e.capitalinfoitem ? e.capitalinfoitem->getDDXString() : std::string();
}

std::string Level2MinView::getVolDiff() const
{
    DataEngine& e = DataEngine::Instance();
    // Only -1 leads to the day's figure. A cursor on a minute the series does not reach gives an
    // empty text, so the day's total is not mistaken for that minute's value.
    if (selindex == -1)
        return e.capitalinfoitem ? "单数差:" + e.capitalinfoitem->getDCString() : std::string();
    const int n = std::min(int(e.mindiffer_value.size()), std::max(e.mindiffer_count, 0));
    if (selindex < 0 || selindex >= n)
        return {};
    char text[48];
    std::snprintf(text, sizeof text, "单数差:%d", int(e.mindiffer_value[size_t(selindex)]));
    return text;
}

void Level2MinView::drawMinDDXText(const gfx::Rect& r)
{
    drawText(getMinDDX(), r, false, colour("clrWhiteText"));
}

void Level2MinView::drawMinDDXText2(const gfx::Rect& r)
{
    // Caption and sum have different colours and so are two draws; the sum starts where the
    // caption's width ends.
    const double caption = 3.0 * Util::GetSysFontWidth(kTextSize);
    drawText("累积:", { r.x(), r.y(), caption, r.height() }, false, colour("clrWhiteText"));
    drawText(getMinDDXSum(), { r.x() + caption, r.y(), r.width() - caption, r.height() }, false,
             colour("clrText"));
}

void Level2MinView::drawVolDiffText(const gfx::Rect& r)
{
    drawText(getVolDiff(), r, false, colour("clrWhiteText"));
}

void Level2MinView::drawBuySellText(const gfx::Rect& r)
{
    auto& list = DataEngine::Instance().level2minbuysellvollist;
    if (list.empty())
        return;
    // Without a float panel or a valid cursor the last entry is shown. The early return above
    // guarantees that there is one.
    const bool cursor = m_floatpanel && selindex >= 0 && selindex < int(list.size());
    Level2MinBuySellVolItem& item = cursor ? list[size_t(selindex)] : list.back();
    // Cut to a whole point: a width of 321 gives halves of 160, buys on the left and sells on the
    // right.
    const double half = std::trunc(r.width() / 2);
    const double h = Util::GetSysFontHeight2(kTextSize);
    drawText("总买 " + item.getNumBuyString(), { r.x(), r.y(), half, h }, true, colour("clrRise"));
    drawText("总卖 " + item.getNumSellString(), { r.x() + half, r.y(), half, h }, true, colour("clrFall"));
}
