/*
 * Draws the engine's big orders as a four-column table and keeps the view as wide as the
 * application area. Both an answer and a drawing pass go through getRealRect, which resizes the
 * view and tells the receiver when the size differs from rtreal. The rows are read straight from
 * the engine's list while drawing.
 */
#include "Market/View/IndexBigView.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/ScrollViewSizeInterface.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/IndexBigItem.h"
#include "UI/Screen.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>

IndexBigView::IndexBigView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
}

// An operation that does not implement the size interface leaves onviewsize null, and getRealRect
// then neither resizes the view nor reports a size.
void IndexBigView::attachOperation(ViewOperation* operation)
{
    onviewsize = dynamic_cast<ScrollViewSizeInterface*>(operation);
}

gfx::Rect IndexBigView::getRealRect()
{
    const gfx::Rect real { 0, 0, ui::Screen::applicationFrame().width(), frame().height() };
    if ((real.width() != rtreal.width() || real.height() != rtreal.height()) && onviewsize) {
        // Kept at once, so that the drawing pass that follows does not tell the receiver again.
        rtreal = real;
        setFrame(real);
        onviewsize->onReSize(real);
    }
    return real;
}

void IndexBigView::drawRect(const gfx::Rect&)
{
    gfx::Context* context = gfx::Context::current();
    if (!context || DataEngine::Instance().indexbiglist.empty())
        return;
    rtreal = getRealRect();
    drawAsix(context, rtreal);
    drawData(context, rtreal);
}

void IndexBigView::drawData(gfx::Context*, const gfx::Rect& rt)
{
    std::vector<IndexBigItem>& orders = DataEngine::Instance().indexbiglist;
    // Whole-point columns: a width of 375 gives 93 each, leaving 3 points free at the right.
    const double c = int(rt.width() / 4);
    // Rows that would fit only in part are left out: a height of 100 holds 5 rows of 19 points.
    const int fit = int(frame().height() / kRowHeight);
    const int rows = std::min(int(orders.size()), fit);
    const double line = Util::GetSysFontHeight();
    for (int i = 0; i < rows; ++i) {
        IndexBigItem& order = orders[size_t(i)];
        const double y = rt.y() + kRowHeight * i;
        Gdip::drawStringInRect2(false, fontsize, true, order.getTimeString(), { rt.x(), y, c, line },
                                gfx::TextAlignment::Left, order.getTimeColor());
        Gdip::drawStringInRect2(false, fontsize, true, order.getNameString(), { rt.x() + c, y, c, line },
                                gfx::TextAlignment::Left, order.getNameColor());
        Gdip::drawStringInRect2(false, fontsize, true, order.getTypeString(), { rt.x() + 2 * c, y, c, line },
                                gfx::TextAlignment::Left, order.getTypeColor());
        Gdip::drawStringInRect2(false, fontsize, true, order.getVolString(), { rt.x() + 3 * c, y, c, line },
                                gfx::TextAlignment::Right, order.getVolColor());
    }
}

void IndexBigView::responseIndexBigInfo(void*)
{
    if (DataEngine::Instance().indexbiglist.empty())
        return;
    // Settles the size before the redraw is requested, so the receiver hears of a change without
    // waiting for the drawing pass.
    getRealRect();
    setNeedsDisplay();
}
