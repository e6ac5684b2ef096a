/*
 * Turns finger positions into a minute index and shows, refreshes or hides a float panel for it.
 * Touches go through touchCursor, which stores the index in selindex; lifting the finger arms a
 * delayed hide that a new touch disarms. Subclasses supply the day's length, the number of minutes
 * held and the panel's content.
 */
#include "Market/View/MinuteCursorView.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Touch.h"
#include "UI/Weak.h"

#include <algorithm>

int MinuteCursorView::caclCurSel(gfx::Point point) const
{
    if (!DataEngine::Instance().securitystaticlist)
        return -1;
    const int N = dayMinutes();
    const double x = point.x - 1;
    // The extra unit of width balances the shift of x by 1. The negated test below also turns a
    // NaN coordinate into -1.
    const gfx::Rect panes { rtMin.x(), rtMin.y(), rtMin.width() + 1, rtMin.height() + rtVol.height() };
    if (!(x >= panes.minX() && x < panes.maxX() && point.y >= panes.minY() && point.y < panes.maxY()))
        return -1;
    const int index = int((x - rtMin.x()) / (rtMin.width() / N));
    const int held = heldMinutes();
    // With 100 minutes held, a touch at minute 150 gives 100, one past the last, which touchCursor
    // treats as nothing to show. Without a series the day's length is the cap.
    return std::min(index, held >= 0 ? held : N);
}

void MinuteCursorView::isShowCursor(bool shown)
{
    if (!m_floatpanel)
        return;
    m_floatpanel->setHidden(!shown);
    const int held = heldMinutes();
    // As unsigned, -1 becomes a huge number, so this one test hides the panel both for no
    // selection and for an index past the series.
    if (held >= 0 && unsigned(selindex) >= unsigned(held))
        m_floatpanel->setHidden(true);
}

void MinuteCursorView::followSeries()
{
    if (!m_floatpanel || m_floatpanel->isHidden() || selindex < 0)
        return;
    const int held = heldMinutes();
    if (held >= 0 && selindex >= held)
        isShowCursor(false);
    else
        showFloatPannel(selindex);
}

void MinuteCursorView::touchCursor(gfx::Point point)
{
    selindex = caclCurSel(point);
    if (selindex == -1 || selindex == heldMinutes()) {
        isShowCursor(false);
    } else {
        // Has to come before isShowCursor, which does nothing until the panel has been created.
        showFloatPannel(selindex);
        isShowCursor(true);
    }
    setNeedsDisplay();
}

void MinuteCursorView::touchesBegan(const ui::Touches& touches, const ui::Event& event)
{
    // Cleared before the finger count is checked, so a second finger also stops a pending hide,
    // though it does not move the cursor.
    enableHideCursor = false;
    if (event.allTouches().size() != 1 || touches.empty())
        return;
    startTouchPosition = touches.front()->locationInView(this);
    moveprevTouchPosition = startTouchPosition;
    touchCursor(startTouchPosition);
}

void MinuteCursorView::touchesMoved(const ui::Touches& touches, const ui::Event& event)
{
    enableHideCursor = false;
    if (event.allTouches().size() != 1 || touches.empty())
        return;
    moveendTouchPosition = touches.front()->locationInView(this);
    touchCursor(moveendTouchPosition);
}

void MinuteCursorView::touchesEnded(const ui::Touches&, const ui::Event&)
{
    autoHideCursor();
}

void MinuteCursorView::touchesCancelled(const ui::Touches&, const ui::Event&)
{
    autoHideCursor();
}

void MinuteCursorView::autoHideCursor()
{
    enableHideCursor = true;
    // The timer holds the view weakly: a released view is never called.
    base::RunLoop::main().afterDelay(kHideCursorDelay, [view = ui::Weak<MinuteCursorView>(this)] {
        if (MinuteCursorView* v = view.get())
            v->hideCursor(nullptr);
    });
}

void MinuteCursorView::hideCursor(void*)
{
    if (enableHideCursor && m_floatpanel && !m_floatpanel->isHidden()) {
        isShowCursor(false);
        setNeedsDisplay();
        // Disarms, so that timers still pending find nothing to do until the next lift.
        enableHideCursor = false;
    }
}
