/*
 * Maps a touch's stored window positions into a view's own coordinates, or returns them unchanged
 * for a null view, and picks an event's touches by view.
 */
#include "UI/Touch.h"

#include "UI/View.h"

namespace ui {

Point Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFrom(m_location, nullptr) : m_location;
}

Point Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFrom(m_previous, nullptr) : m_previous;
}

Touches Event::touchesForView(const View* view) const
{
    Touches out;
    for (Touch* touch : m_all)
        if (touch->view() == view)
            out.push_back(touch);
    return out;
}

} // namespace ui
