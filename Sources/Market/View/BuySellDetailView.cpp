/*
 * Paints the tail of the engine's tick list under a fixed header. drawRect stores its rectangle
 * first, because the row height and the row count are derived from it. Frame and header are drawn
 * whether or not there is data; the trades follow when pageHeld agrees, and the tick answer asks
 * for a redraw under that same test. Clearing empties the list together with its separate count.
 */
#include "Market/View/BuySellDetailView.h"

#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityMinDataItem.h"
#include "UI/Touch.h"
#include "Market/View/ThemeColour.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kHeader[] = { "时", "价", "量" };
constexpr double kTimeWidth = 40;

bool pageHeld(const DataEngine& engine)
{
    // The two records need only be present; the rows themselves are read from pricevolumeList.
    return engine.securitystaticlist && engine.securitymindatalist && !engine.pricevolumeList.empty();
}

} // namespace

BuySellDetailView::BuySellDetailView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = 14;
}

int BuySellDetailView::getheadHeight() const
{
    return Util::GetSysFontHeight() + 2;
}

double BuySellDetailView::getRowHeight2() const
{
    // Before the first redraw rtclient is empty and this comes out negative, which
    // calcCanDrawCount turns into no rows.
    return (rtclient.height() - getheadHeight()) / kRows;
}

int BuySellDetailView::calcCanDrawCount(const gfx::Rect& rect) const
{
    // The row height comes from the last drawn rectangle, not from the argument. With that one 262
    // high and a header of 22, rows are 20 high: a rect of 262 takes 12 of them and one of 142
    // takes 6.
    const double rowHeight = getRowHeight2();
    if (rowHeight <= 0)
        return 0;
    // A hair over, so that twelve rows of a twelfth do not round down to eleven.
    return int(std::floor((rect.height() - getheadHeight()) / rowHeight + 1e-9));
}

void BuySellDetailView::drawRect(const gfx::Rect& rect)
{
    rtclient = rect;
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    drawAsix(context, rect);
    if (pageHeld(DataEngine::Instance()))
        drawReport(context, rect);
}

void BuySellDetailView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    const double x = rt.x(), y = rt.y(), w = rt.width(), head = getheadHeight();
    const gfx::Color* border = theme::colour("clrBorder");
    Gdip::drawRect(context, { x, y + 1, w - 1, rt.height() - 1 }, border);
    const gfx::Point line[] = { { x, y + head }, { x + w, y + head } };
    Gdip::drawLine(context, line, 2, border, 1);
    gfx::Rect cell { x + std::floor(head / 2), y, w / 3, head };
    for (const char* title : kHeader) {
        Gdip::drawStringInRect2(true, 14, true, title, cell, gfx::TextAlignment::Left, theme::colour("clrWhiteText"));
        cell.origin.x += w / 3;
    }
}

void BuySellDetailView::drawReport(gfx::Context*, const gfx::Rect& rt)
{
    DataEngine& engine = DataEngine::Instance();
    // The smaller of the stated count and the real size, so that the index below stays inside the
    // list.
    const int held = std::min<int>(engine.pricevolumelistcount, int(engine.pricevolumeList.size()));
    const int fit = calcCanDrawCount(rtclient);
    // Skips the oldest trades when not all fit: 40 held and 12 fitting start at index 28 and end
    // at 39, the newest on the bottom row.
    const int first = held > fit ? held - fit : 0;
    const int rows = std::min(held, fit);
    const double rowHeight = getRowHeight2();
    // Price and volume share what the time column leaves. For a width of 241 c is 100: price runs
    // from 38 to 147, volume from 145 to 238, so neighbouring cells overlap by 2, and the volume,
    // being right-aligned, ends 3 short of the edge.
    const double c = std::floor((rt.width() - kTimeWidth - 1) / 2);
    const double x = rt.x();
    for (int i = 0; i < rows; ++i) {
        SecurityMinDataItem& trade = engine.pricevolumeList[size_t(first + i)];
        const double top = rt.y() + getheadHeight() + i * rowHeight;
        Gdip::drawStringInRect2(false, fontsize, true, trade.getTimeExString(), { x, top, kTimeWidth, rowHeight },
                                gfx::TextAlignment::Left, trade.getTimeExColor());
        Gdip::drawStringInRect2(false, fontsize, true, trade.getPriceExString(), { x + 38, top, c + 9, rowHeight },
                                gfx::TextAlignment::Left, trade.getPriceExColor());
        Gdip::drawStringInRect2(false, fontsize, true, trade.getVolumeString(), { x + 45 + c, top, c - 7, rowHeight },
                                gfx::TextAlignment::Right, trade.getVolumeExColor());
    }
}

void BuySellDetailView::responseSecurityMin(void*)
{
    // An answer that leaves the page incomplete keeps the present picture; clearViewData asks for
    // its own redraw.
    if (pageHeld(DataEngine::Instance()))
        setNeedsDisplay();
}

void BuySellDetailView::clearViewData()
{
    DataEngine& engine = DataEngine::Instance();
    engine.securitymindatalist.reset();
    engine.pricevolumeList.clear();
    // Kept in step with the list, since drawReport takes the smaller of the two.
    engine.pricevolumelistcount = 0;
    setNeedsDisplay();
}

void BuySellDetailView::touchesBegan(const ui::Touches& touches, const ui::Event&)
{
    // In this view's own coordinates. A touch with several fingers leaves the earlier position
    // standing.
    if (touches.size() == 1)
        startTouchPosition = touches.front()->locationInView(this);
}

void BuySellDetailView::touchesEnded(const ui::Touches& touches, const ui::Event&)
{
    if (touches.size() == 1)
        endTouchPosition = touches.front()->locationInView(this);
}
