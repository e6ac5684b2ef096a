/*
 * Draws a table of records, one row of three texts each, and keeps its own height equal to the
 * number of rows. The rows come from the record shared through DataEngine. Both a new answer and a
 * draw pass through getRealRect, which turns the row count into a height and passes a change on to
 * the scroll container, so the frame fits the record before the rows are drawn.
 */
#include "Market/View/Level2ScatterReportView.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/ScrollViewSizeInterface.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/Level2Catter.h"
#include "Util/Gdip.h"

#include <cmath>

Level2ScatterReportView::Level2ScatterReportView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
    , rtreal(0, 0, frame.width(), frame.height())
{
    fontsize = 14;
}

// An operation of another type casts to null; getRealRect then still updates rtreal but resizes
// nothing.
void Level2ScatterReportView::attachOperation(ViewOperation* operation)
{
    onviewsize = dynamic_cast<ScrollViewSizeInterface*>(operation);
}

gfx::Rect Level2ScatterReportView::getRealRect()
{
    const Level2Catter* record = DataEngine::Instance().level2catter.get();
    const double height = record ? double(record->items.size()) * kRowHeight : 0;
    // Twelve records give 12 * 25 = 300. Comparing with the last height keeps a draw from resizing
    // the view when the row count is unchanged.
    if (height != rtreal.height()) {
        rtreal.size.height = height;
        if (onviewsize) {
            setFrame(rtreal);
            onviewsize->onReSize(rtreal);
        }
    }
    return rtreal;
}

void Level2ScatterReportView::drawRect(const gfx::Rect&)
{
    gfx::Context* context = gfx::Context::current();
    if (!context || !DataEngine::Instance().level2catter)
        return;
    rtreal = getRealRect();
    drawData(context, rtreal);
}

// Reads the record without a null check; drawRect has made that check before calling.
void Level2ScatterReportView::drawData(gfx::Context*, const gfx::Rect& rt)
{
    std::vector<Level2CatterItem>& items = DataEngine::Instance().level2catter->items;
    // Whole-number columns: a width of 320 gives 106, with columns starting at 0, 106 and 212.
    const double col = std::trunc(rt.width() / 3);
    for (size_t i = 0; i < items.size(); ++i) {
        Level2CatterItem& item = items[i];
        const double y = rt.y() + kRowHeight * double(i);
        const gfx::Color* shade = item.getTypeColor();
        Gdip::drawStringInRect2(true, fontsize, true, item.getDateString(), { rt.x(), y, col, kRowHeight },
                                gfx::TextAlignment::Left, shade);
        Gdip::drawStringInRect2(true, fontsize, true, item.getTypeString(), { rt.x() + col, y, col, kRowHeight },
                                gfx::TextAlignment::Left, shade);
        Gdip::drawStringInRect2(true, fontsize, true, item.getVolString(), { rt.x() + 2 * col, y, col, kRowHeight },
                                gfx::TextAlignment::Right, shade);
    }
}

void Level2ScatterReportView::responseLevel2Scatter(void*)
{
    if (!DataEngine::Instance().level2catter)
        return;
    getRealRect();
    setNeedsDisplay();
}

void Level2ScatterReportView::clearViewData()
{
    DataEngine::Instance().level2catter.reset();
    setNeedsDisplay();
}
