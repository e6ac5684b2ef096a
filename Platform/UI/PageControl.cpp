/*
 * Keeps a page count and a current page, draws them as dots and turns a tap into a one-page step.
 * The setters clamp and redraw silently; only a tap that changes the page sends an action.
 */
#include "UI/PageControl.h"

#include "Graphics/Context.h"

#include <algorithm>

namespace ui {

PageControl::PageControl(const Rect& frame) : Control(frame)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // The inner max keeps the clamp's range valid with no pages: the current page is then 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSingle = hides;
    setNeedsDisplay();
}

void PageControl::touchesEnded(const Touches& touches, const Event& event)
{
    // Read before the base class handles the end of the touch. Its actions may also destroy this
    // control, hence the weak self.
    const bool tracking = isTracking();
    Weak<View> self(this);
    Control::touchesEnded(touches, event);
    if (!self || !tracking || touches.empty() || m_pages < 2)
        return;
    const Point p = touches.front()->locationInView(this);
    if (!isInside(p))
        return;
    const int next = std::clamp(p.x >= bounds().midX() ? m_current + 1 : m_current - 1, 0, m_pages - 1);
    if (next == m_current)
        return;
    m_current = next;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c || m_pages == 0 || (m_hidesForSingle && m_pages == 1))
        return;
    const Rect b = bounds();
    // Three dots take 3 * 7 + 2 * 3 = 27, as the last has no gap after it.
    const double width = m_pages * kDot + (m_pages - 1) * (kSpacing - kDot);
    double x = b.midX() - width / 2;
    for (int i = 0; i < m_pages; ++i) {
        c->setFillColor(i == m_current ? Color::whiteColor() : Color::white(1, 0.35));
        c->fillEllipse({ x, b.midY() - kDot / 2, kDot, kDot });
        x += kSpacing;
    }
}

} // namespace ui
