/*
 * Keeps the scrollable area as large as the held view, first on adoption and then at each size
 * report.
 */
#include "Market/CustomClasses/ScrollView.h"

ScrollView::ScrollView(const gfx::Rect& frame) : ui::ScrollView(frame)
{
    setScrollsToTop(true);
    setIndicatorStyle(ui::ScrollIndicatorStyle::White);
}

void ScrollView::adopt(ViewBase* view)
{
    setContentSize(view->frame().size);
    view->attachOperation(this);
}

void ScrollView::onReSize(const gfx::Rect& rect)
{
    setContentSize(rect.size);
}
