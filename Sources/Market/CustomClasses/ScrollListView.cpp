/*
 * Paints a ruled list and keeps its frame equal to what its content needs. drawRect asks the
 * subclass for the size, resizes through fitTo, then paints grid, highlight and texts in that
 * order. A finished touch is turned into an entry index that the next drawing highlights.
 */
#include "Market/CustomClasses/ScrollListView.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/ScrollViewSizeInterface.h"
#include "UI/Touch.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <cmath>

ScrollListView::ScrollListView(const gfx::Rect& frame, ui::ViewController* controller) : ViewBase(frame, controller)
{
}

void ScrollListView::attachOperation(ViewOperation* operation)
{
    // The cast gives null for a receiver that does not take sizes; fitTo then leaves the frame
    // alone.
    onviewsize = dynamic_cast<ScrollViewSizeInterface*>(operation);
}

int ScrollListView::getRowHeight()
{
    return Util::GetSysFontHeight();
}

void ScrollListView::fitTo(const gfx::Rect& r)
{
    // Compared with the size of the previous drawing, so drawRect must call this before it stores
    // the new m_rtreal; otherwise no change would ever be seen.
    if (!onviewsize || (r.width() == m_rtreal.width() && r.height() == m_rtreal.height()))
        return;
    setFrame({ 0, 0, r.width(), r.height() });
    onviewsize->onReSize(r);
}

void ScrollListView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    if (isnodata) {
        drawnoDatatext(context, { rect.x(), rect.y(), getRealRect().width(), double(getRowHeight()) });
        return;
    }
    if (!getData() || getDataCount() <= 0)
        return;
    const gfx::Rect r = getRealRect();
    fitTo(r);
    m_rtreal = r;
    drawAsix(context, r);
    drawHeadr(context, r);
    drawCursor(context);  // under the entries' texts
    drawData(context, r);
}

void ScrollListView::drawAsix(gfx::Context* context, const gfx::Rect& r)
{
    const gfx::Color* border = ColorConstant::Instance().getColorWith("clrBorder");
    const double R = getRowHeight();
    // The entries plus the header row. That takes n + 1 lines: the header's two and the last are
    // solid, the others dashed, and the last is drawn a point higher to stay inside the content.
    const int n = getDataCount() + 1;
    const double x = r.x(), y = r.y(), w = r.width();
    for (int i = 0; i <= n; ++i) {
        const double ly = y + i * R + 1 - (i == n ? 1 : 0);
        const gfx::Point line[] { { x, ly }, { x + w, ly } };
        if (i <= 1 || i == n)
            Gdip::drawLine(context, line, 2, border, 1);
        else
            Gdip::drawDashLine(context, line, 2, border, 1);
    }
    // Whole-point columns, with the rounding left to the last one: a width of 320 and 6 columns
    // give 53 each, lines at 0, 53 up to 265, and the last line at 319.
    const double c = colcount > 0 ? std::floor((w - 2) / colcount) : 0;
    for (int j = 0; j <= colcount; ++j) {
        const double lx = j == colcount ? x + w - 1 : x + j * c;
        const gfx::Point line[] { { lx, y }, { lx, y + n * R } };
        Gdip::drawLine(context, line, 2, border, 1);
    }
}

void ScrollListView::drawCursor(gfx::Context* context)
{
    if (selindex == -1)
        return;
    const double R = getRowHeight();
    // One row down for the header, and a point less at top and bottom so that the ruled lines stay
    // visible.
    const gfx::Rect bar { m_rtreal.x(), m_rtreal.y() + R + selindex * R + 1, m_rtreal.width(), R - 2 };
    Gdip::fillRect(context, bar, ColorConstant::Instance().getColorWith("clrBkSel"));
}

int ScrollListView::caclCurSel(gfx::Point point)
{
    const double R = getRowHeight();
    if (point.y <= R)
        return -1;
    // With R = 20 a touch at y = 45 gives int(1.25) = 1, the second entry.
    const int entry = int((point.y - R) / R);
    // Below the last entry there is nothing to select.
    return entry < getDataCount() ? entry : -1;
}

void ScrollListView::touchesEnded(const ui::Touches& touches, const ui::Event& event)
{
    ViewBase::touchesEnded(touches, event);
    if (touches.empty())
        return;
    selindex = caclCurSel(touches.front()->locationInView(this));
    setNeedsDisplay();
}
