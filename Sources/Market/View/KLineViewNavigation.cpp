// The K-line chart's window: cursor positions, touches, steps and zoom.
#include "Market/View/KLineView.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/KLineCodes.h"
#include "UI/Touch.h"
#include "UI/Weak.h"

#include <algorithm>
#include <cmath>

namespace {

// Signed, so that differences such as count - 1 - m_offset can go below 0 instead of wrapping.
int barCount()
{
    return int(DataEngine::Instance().stk_kline.size());
}

// Older history asks for twice the drawn bars, at most this many.
constexpr int kMostOlderBars = 100;
// The newer series are asked for from a bar this far beyond the newest drawn bar.
constexpr int kNewerProbe = 50;

// The indicator's daily series from the server, when it has one.
const KLineIndicator* dailySeries(int tech)
{
    // Null stands both for an unknown code and for a row without a request, so a caller may use
    // margRequest whenever the result is not null.
    const KLineIndicator* row = kline_codes::indicator(tech);
    return row && row->margRequest ? row : nullptr;
}

} // namespace

int KLineView::caclCurSel(float x, float y) const
{
    const gfx::Rect panes { rtKLine.x(), rtKLine.y(), rtKLine.width(), rtKLine.height() + rtTech.height() };
    // The right and bottom edges are outside. The pitch is tested here because the next line
    // divides by it.
    if (!(x >= panes.minX() && x < panes.maxX() && y >= panes.minY() && y < panes.maxY()) || m_ksize <= 0)
        return -1;
    // At pitch 3 a point 31 from the pane's left edge is in slot 10; with a slotShift() of 4 that
    // is window position 6. Empty slots on the left come out negative and give -1.
    const int slot = int((x - rtKLine.x()) / m_ksize) - slotShift();
    return slot >= 0 && slot < getNumCanDraw() ? slot : -1;
}

int KLineView::calcFirtKline() const
{
    // Slot 0 is position 0 without a shift; with a shift of 4 it would be -4, an empty slot, hence
    // -1.
    const int position = -slotShift();
    return position >= 0 && position < getNumCanDraw() ? position : -1;
}

int KLineView::calcLastKline() const
{
    // Window positions count the drawn bars, whichever slots they stand in.
    return getNumCanDraw() - 1;
}

// Skips the checks of isShowCursor; each caller settles the panel's final state with a later call
// to it or to placeCursor.
void KLineView::showFloatPanel()
{
    if (m_floatpanel)
        m_floatpanel->setHidden(false);
}

void KLineView::isShowCursor(bool show)
{
    if (!m_floatpanel)
        return;
    // Leaves m_selpos alone and does not test it for -1, so a caller must set a real position
    // before showing.
    m_floatpanel->setHidden(!show || !isshowfloatinfo || m_selpos >= getNumCanDraw());
}

void KLineView::placeCursor(int position)
{
    // The position is stored first because both the filling and the showing of the panel read it.
    m_selpos = position;
    if (position != -1) {
        const int type = DataEngine::Instance().stk_type;
        buiderFloatPanel(type);
        if (m_floatpanel)
            m_floatpanel->setFrame(rtfloatpanel);
        modifyFloatPanelValue(type);
        isShowCursor(true);
    } else {
        isShowCursor(false);
    }
    markWindow();
    setNeedsDisplay();
}

void KLineView::markWindow()
{
    const KLineSeries& bars = DataEngine::Instance().stk_kline;
    const int count = int(bars.size());
    // With 300 bars and an offset of 20 the newest drawn bar is index 279.
    const int newest = count - 1 - m_offset, cursor = firstDrawnIndex() + m_selpos;
    m_mark.offset = m_offset;
    m_mark.selpos = m_selpos;
    m_mark.count = count;
    m_mark.newestIndex = newest;
    m_mark.cursorIndex = cursor;
    // At offset 0 the date stays 0, so followSeries does not pin the window and it keeps to the
    // newest end as bars arrive.
    m_mark.newestDrawn = m_offset > 0 && newest >= 0 && newest < count ? bars[size_t(newest)].date : 0;
    m_mark.cursorBar = m_selpos >= 0 && cursor >= 0 && cursor < count ? bars[size_t(cursor)].date : 0;
}

int KLineView::barNow(int32_t date, int index, bool orNext) const
{
    const DataEngine& e = DataEngine::Instance();
    const int count = int(e.stk_kline.size());
    // For a bar marked at index 279 of 300, when 100 older bars have come in front, the second
    // guess is 279 + 400 - 300 = 379. A guess counts only if the date there matches.
    for (const int at : { index, index + count - m_mark.count })
        if (at >= 0 && at < count && e.stk_kline[size_t(at)].date == date)
            return at;
    return orNext ? e.klineIndexFrom(date) : e.klineIndexOf(date);
}

void KLineView::followSeries()
{
    const int count = int(DataEngine::Instance().stk_kline.size());
    // A series asked for anew holds nothing until its answer: the marks wait for it.
    if (count == 0)
        return;
    // With 300 bars and offset 20 the mark is on index 279; after 5 newer bars it is still there,
    // and the offset becomes 305 - 1 - 279 = 25.
    if (m_offset > 0 && m_offset == m_mark.offset && m_mark.newestDrawn != 0)
        m_offset = count - 1 - barNow(m_mark.newestDrawn, m_mark.newestIndex, true);
    // The inner max keeps the upper bound from falling below 0 when the bars do not fill the
    // slots, as std::clamp requires.
    m_offset = std::clamp(m_offset, 0, std::max(count - getNumDraw(), 0));
    if (m_selpos >= 0 && m_selpos == m_mark.selpos && m_mark.cursorBar != 0) {
        // The cursor names a bar: one let go takes it away, the next bar is another's figures.
        const int bar = barNow(m_mark.cursorBar, m_mark.cursorIndex, false);
        // Needs the final m_offset, since firstDrawnIndex() follows the window.
        m_selpos = bar < 0 ? -1 : bar - firstDrawnIndex();
    }
    // A bar just left of the window is at -1, which reads as no cursor: the panel goes with it.
    if (m_selpos >= getNumCanDraw() || m_selpos < 0) {
        m_selpos = -1;
        isShowCursor(false);
    }
    markWindow();
}

void KLineView::requestOlderSeries(int count, bool withCapitalLine)
{
    DataEngine& e = DataEngine::Instance();
    const KLineIndicator* series = dailySeries(m_seltech);
    // The date passed is the start of the series already held. Without withCapitalLine only the
    // kTechCapital request is left out.
    if (series && (withCapitalLine || m_seltech != kTechCapital))
        (e.*series->margRequest)(e.*series->beginDate, int16_t(count));
}

void KLineView::drawPrevKline()
{
    DataEngine& e = DataEngine::Instance();
    const int count = barCount();
    if (count == 0)
        return;
    const int drawn = getNumCanDraw();
    if (drawn + m_offset <= count) {
        // Taken before the offset moves: the hidden bars, the window and one more window to its
        // left. With 100 drawn and offset 50 that is 250, so holding 220 bars triggers a request
        // for min(200, 100) = 100.
        const int need = m_offset + 2 * drawn;
        isShowCursor(false);
        m_offset += AccelerationNum;
        // The window moves while the engine is busy; a later step asks.
        if (!e.isbusy) {
            const int n = std::min(2 * drawn, kMostOlderBars);
            if (count < need && n > 0)
                e.requestMargKline(0, n);
            requestOlderSeries(n, true);
            if (m_seltech == kTechBS)
                e.requestMargeBSPoint(e.bsInfoBeginDate, int16_t(n), 0);
        }
    }
    if (m_offset > 0 && getNumDraw() + m_offset > count) {
        showFloatPanel();
        // Stops the window at the oldest bar: 220 bars in 100 slots allow an offset of at most
        // 120. A series shorter than the window goes back to 0.
        m_offset = std::max(count - getNumDraw(), 0);
    }
    // Comes last, as the position depends on the final offset.
    placeCursor(calcFirtKline());
}

void KLineView::drawNextKLine()
{
    DataEngine& e = DataEngine::Instance();
    if (m_offset > 0) {
        showFloatPanel();
        int step = AccelerationNum;
        m_offset -= step;
        if (m_offset < 0) {
            // m_offset is negative here, so this cuts the step to the bars really moved: offset 3
            // with step 5 gives -2, then step 3 and offset 0.
            step += m_offset;
            m_offset = 0;
        }
        const int count = barCount();
        if (count > 0) {
            // With 300 bars and offset 80 the newest drawn bar is 219 and the probe 269; with
            // offset 30 the sum, 319, is held at the last bar, 299.
            const int probeIndex = m_offset == 0 ? count - 1 : std::clamp(count - m_offset + kNewerProbe - 1, 0, count - 1);
            const int probe = e.stk_kline[size_t(probeIndex)].date;
            const auto n = int16_t(step + kNewerProbe);
            if (const KLineIndicator* series = dailySeries(m_seltech)) {
                // Nothing is asked for while the series held already reaches the probe's date.
                if (e.*series->endDate < probe)
                    (e.*series->margRequest)(probe, n);
            } else if (m_seltech == kTechBS && e.bsInfoEndDate < probe) {
                e.requestMargeBSPoint(probe, n, 1);
            }
        }
    }
    placeCursor(calcLastKline());
}

void KLineView::zoomInKLine()
{
    // A wider pitch needs no more bars, so unlike zoomOutKLine this makes no request.
    m_ksize = std::min(m_ksize + 1, kMaxPitch);
    isShowCursor(false);
    markWindow();
    setNeedsDisplay();
}

void KLineView::zoomOutKLine()
{
    DataEngine& e = DataEngine::Instance();
    m_ksize = std::max(m_ksize - 1, kMinPitch);
    const int count = barCount();
    // Measured with the new pitch: 150 slots and offset 20 need 170 bars. With 160 held diff is
    // 10, so 10 older bars are requested and the offset below drops to 10.
    const int a = getNumDraw() + m_offset;
    const int diff = a - count;
    if (!e.isbusy && count > 0 && a >= count) {
        isShowCursor(false);
        if (a > count) {
            e.requestMargKline(0, diff);
            // The main-capital line is not asked for here; the next left step asks.
            requestOlderSeries(diff, false);
            // The count is capped at 0x7FFF, the largest int16_t, before the cast.
            if (m_seltech == kTechBS && e.securitystaticlist)
                e.requestBSPoint(e.securitystaticlist->code.c_str(), 0, int16_t(std::min(count, 0x7FFF)));
        }
    }
    if (m_offset > 0 && a > count) {
        showFloatPanel();
        m_offset = std::max(m_offset - diff, 0);
        isShowCursor(false);
    }
    isShowCursor(false);
    markWindow();
    setNeedsDisplay();
}

float KLineView::spaceToPoint(gfx::Point a, gfx::Point b)
{
    return float(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)));
}

void KLineView::touchesBegan(const ui::Touches& touches, const ui::Event&)
{
    // Disarms timers still running from earlier touches, so that none hides the cursor under a
    // finger.
    enableHideCursor = false;
    if (touches.size() == 2) {
        originSpace = spaceToPoint(touches[0]->locationInView(this), touches[1]->locationInView(this));
    } else if (touches.size() == 1) {
        startTouchPosition = touches[0]->locationInView(this);
        movebeginTouchPosition = startTouchPosition;
        // A touch outside the panes or over an empty slot gives -1, which hides the cursor.
        placeCursor(caclCurSel(float(startTouchPosition.x), float(startTouchPosition.y)));
    }
}

void KLineView::touchesMoved(const ui::Touches& touches, const ui::Event&)
{
    enableHideCursor = false;
    if (touches.size() == 2) {
        const float d = spaceToPoint(touches[0]->locationInView(this), touches[1]->locationInView(this));
        // 0 means no pinch has been measured yet; the first distance becomes the base and causes
        // no zoom.
        if (originSpace == 0)
            originSpace = d;
        if (std::fabs(d - originSpace) >= kZoomStep) {
            if (d > originSpace)
                zoomInKLine();
            else
                zoomOutKLine();
            // The base moves only after a step: from 100, a distance of 114 does nothing, while
            // 115 zooms in once and becomes the new base.
            originSpace = d;
        }
    } else if (touches.size() == 1) {
        // A drag moves the cursor; it never scrolls the window.
        moveendTouchPosition = touches[0]->locationInView(this);
        m_selpos = caclCurSel(float(moveendTouchPosition.x), float(moveendTouchPosition.y));
        if (m_selpos != -1) {
            const int type = DataEngine::Instance().stk_type;
            buiderFloatPanel(type);
            modifyFloatPanelValue(type);
            isShowCursor(true);
        } else {
            isShowCursor(false);
        }
        markWindow();
        setNeedsDisplay();
    }
}

void KLineView::touchesEnded(const ui::Touches& touches, const ui::Event&)
{
    // Makes the next pinch take a new base distance.
    originSpace = 0;
    if (!touches.empty())
        endTouchPosition = touches[0]->locationInView(this);
    autoHideCursor();
}

void KLineView::touchesCancelled(const ui::Touches& touches, const ui::Event& event)
{
    touchesEnded(touches, event);
}

void KLineView::autoHideCursor()
{
    enableHideCursor = true;
    // The timer holds the view weakly: a released view is never called.
    base::RunLoop::main().afterDelay(kHideCursorDelay, [view = ui::Weak<KLineView>(this)] {
        if (KLineView* v = view.get())
            v->hideCursor(nullptr);
    });
}

void KLineView::hideCursor(void*)
{
    // Timers are not cancelled, so a call may come while a finger is down or after the cursor has
    // gone; both end here.
    if (!enableHideCursor || !m_floatpanel || m_floatpanel->isHidden())
        return;
    // Cleared before markWindow, so that the mark holds no cursor bar for followSeries to restore.
    m_selpos = -1;
    isShowCursor(false);
    markWindow();
    setNeedsDisplay();
    // Timers that fire later do nothing until another lift arms the hide again.
    enableHideCursor = false;
}
