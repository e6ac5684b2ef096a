/*
 * Paints up to two order queues in a frame split at its middle line, reading the shared DataEngine
 * afresh on each drawing pass. drawRect stores its rectangle first, because the row height used by
 * the later steps comes from it, then draws the frame and, if the engine holds queues, lets
 * drawDelegateQueue choose a half for each. Both halves end in drawQueue, which mirrors one layout
 * by the sign of its row step. An answer from the engine merely asks for a redraw, and clearing
 * resets one engine field that the drawing tests.
 */
#include "Market/View/DelegateQueueView.h"

#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/L2EXbuySellInfo.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/ThemeColour.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <cmath>

namespace {

// The best ask and the best bid in the ten-level ladder.
constexpr size_t kBestAsk = 9;
constexpr size_t kBestBid = 10;

// drawQueue dereferences the security record and the quote without a test of its own, so this
// check has to pass before any queue is drawn.
bool queuesHeld(const DataEngine& engine)
{
    return engine.securitystaticlist && engine.stk_dynamic && engine.wttype1_sell != 0;
}

// The volumes pointer refers to the engine's own vector, so a Queue is meant for use within one
// drawing call. The count is a separate engine field and may differ from the vector's size.
struct Queue {
    int32_t price, orders;
    const std::vector<int32_t>* volumes;
    int32_t count;
};

Queue queueOf(const DataEngine& engine, int type)
{
    if (type == 1)
        return { engine.wtprice_sell, engine.wtbuysells_sell, &engine.wtarray_sell, engine.wtarray_sellcount };
    return { engine.wtprice_buy, engine.wtbuysells_buy, &engine.wtarray_buy, engine.wtarray_buycount };
}

// An order's volume in lots: whole lots above 99 shares, else a fraction of a lot; "--" without
// a lot size.
FormatText lotsText(int32_t shares, int16_t unit, int len, int dig)
{
    if (unit <= 0)
        return FormatText("--");
    // With a lot of 100 shares, 250 shares give 2 by integer division, while 50 shares go on to
    // the float division below and give 0.5.
    if (shares > 99)
        return Util::FromInteger(shares / unit);
    return Util::FormatDStr(float(shares) / float(unit), len, dig);
}

} // namespace

DelegateQueueView::DelegateQueueView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = 13;
    setBackgroundColor(gfx::Color::clear());
}

int DelegateQueueView::getRowHeight() const
{
    // Truncated to whole points: a height of 410 gives rows of 20. The result depends on the
    // rectangle stored by the last drawRect.
    return int(rtclient.height() / kRows);
}

void DelegateQueueView::drawRect(const gfx::Rect& rect)
{
    rtclient = rect;
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    drawAsix(context, rect);
    if (queuesHeld(DataEngine::Instance()))
        drawDelegateQueue(context, rect);
}

void DelegateQueueView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    const gfx::Color* border = theme::colour("clrBorder");
    const double x = rt.x(), w = rt.width(), middle = rt.y() + rt.height() / 2, rh = getRowHeight();
    Gdip::drawRect(context, { x, rt.y() + 1, w, rt.height() - 1 }, border);
    // The lines one row above and below the middle enclose the two header rows that drawQueue
    // fills.
    for (double y : { middle, middle - rh, middle + rh }) {
        const gfx::Point line[] = { { x, y }, { x + w, y } };
        Gdip::drawLine(context, line, 2, border, 1);
    }
}

void DelegateQueueView::drawDelegateQueue(gfx::Context* context, const gfx::Rect& rt)
{
    const DataEngine& engine = DataEngine::Instance();
    // The field names do not follow the sides here: wttype2_sell holds the side of queue 1, a
    // wttype1_sell of 2 says that a second queue exists, and wttype1_buy holds that one's side.
    placeQueue(context, rt, engine.wttype2_sell, 1);
    if (engine.wttype1_sell == 2)
        placeQueue(context, rt, engine.wttype1_buy, 2);
}

void DelegateQueueView::placeQueue(gfx::Context* context, const gfx::Rect& rt, int side, int type)
{
    const double half = rt.height() / 2;
    if (side == 0)
        drawbuyQueue(context, { rt.x(), rt.y() + half, rt.width(), half }, type);
    else if (side == 1)
        drawSellQueue(context, { rt.x(), rt.y(), rt.width(), half }, type);
}

void DelegateQueueView::drawbuyQueue(gfx::Context*, const gfx::Rect& rt, int type)
{
    drawQueue(rt, type, true);
}

void DelegateQueueView::drawSellQueue(gfx::Context*, const gfx::Rect& rt, int type)
{
    drawQueue(rt, type, false);
}

void DelegateQueueView::drawQueue(const gfx::Rect& half, int type, bool buy)
{
    DataEngine& engine = DataEngine::Instance();
    const Queue queue = queueOf(engine, type);
    const SecurityStatic& security = *engine.securitystaticlist;
    const int len = Util::GetLenCount(security.type), dig = security.median;
    const double x = half.x(), w = half.width(), rh = getRowHeight(), fw = Util::GetSysFontWidth(fontsize);
    // The header is the row next to the middle line; the orders grow away from it.
    const double header = buy ? half.y() : half.maxY() - rh;
    // In a frame 400 high with rows of 20, the buy header is at 200 and its first orders at 220;
    // the sell header is at 180 and its first orders at 160.
    const double step = buy ? rh : -rh;

    // Three equal columns follow a margin of one and a half characters for the mark. The price
    // column gives up that margin from its own width, so the next column starts at a full colw.
    const double colw = std::trunc((w - 1.5 * fw) / 3);
    Gdip::drawStringInRect2(true, fontsize, true, "①", { x + 2, header, buy ? fw : 1.5 * fw, rh },
                            gfx::TextAlignment::Left, theme::colour("CLRINFOTEXT"));
    Gdip::drawStringInRect2(false, fontsize, true, Util::FormatPrice(queue.price, len, dig).c_str(),
                            { x + 1.5 * fw, header, colw - 1.5 * fw, rh }, gfx::TextAlignment::Left,
                            Util::getColorFromPrice(queue.price, engine.stk_dynamic->lastclose));
    // A ladder without ten levels a side has no best level to show.
    std::vector<L2ExBuySellItem>* ladder = engine.l2exbuysellinfo ? &engine.l2exbuysellinfo->L2Exbuyselllist : nullptr;
    // Index 10 needs at least 11 entries; the same test covers the ask at index 9.
    L2ExBuySellItem* best = ladder && ladder->size() > kBestBid ? &(*ladder)[buy ? kBestBid : kBestAsk] : nullptr;
    if (best)
        Gdip::drawStringInRect2(false, fontsize, true, best->getVolString(), { x + 1.5 * fw + colw, header, colw, rh },
                                gfx::TextAlignment::Center, best->getVolColor());
    FormatText orders = Util::FromInteger(queue.orders);
    orders.append("笔");
    Gdip::drawStringInRect2(false, fontsize, true, orders.c_str(), { x + 1.5 * fw + 2 * colw, header, colw, rh },
                            gfx::TextAlignment::Right, theme::colour("clrVol"));

    const double cellw = std::trunc(w / 4);
    const gfx::Color* side = theme::colour(buy ? "clrRise" : "clrFall");
    // The smaller of the two counts keeps the index below inside the vector; zero or less skips
    // the loop.
    const int count = std::min<int>(queue.count, int(queue.volumes->size()));
    double cellX = x, rowY = header + step;
    for (int i = 1; i <= count; ++i) {
        const FormatText text = lotsText((*queue.volumes)[size_t(i - 1)], security.unit, len, dig);
        Gdip::drawStringInRect2(false, fontsize, true, text.c_str(), { cellX, rowY, cellw, rh },
                                gfx::TextAlignment::Right, side);
        if (i % 4 == 0) {
            cellX = x;
            rowY += step;
        } else {
            cellX += cellw;
        }
        // The cell has already moved on, so the dots follow the last volume. As 33 is eight rows
        // of four plus one, they land in the second cell of the ninth row.
        if (i == kMostVolumes) {
            Gdip::drawStringInRect2(false, fontsize, true, "...", { cellX, rowY, cellw, rh }, gfx::TextAlignment::Right,
                                    side);
            break;
        }
    }

    // No orders, no average.
    FormatText average("--");
    // The float casts keep the fraction: 125 lots in 50 orders give 2.5, not 2.
    if (best && queue.orders > 0)
        average = Util::FormatDStr(float(best->vol) / float(queue.orders), len, 1);
    average.append("手/笔");
    // The average sits at the outer edge of its half, two points in: at the bottom for buys, at
    // the top for sells.
    const double averageY = buy ? half.y() + half.height() - rh - 2 : half.y() + 2;
    Gdip::drawStringInRect2(false, fontsize, true, average.c_str(), { x, averageY, w, rh }, gfx::TextAlignment::Right,
                            theme::colour("clrVol"));
}

void DelegateQueueView::responseDelegateQueue(void*)
{
    if (queuesHeld(DataEngine::Instance()))
        setNeedsDisplay();
}

void DelegateQueueView::clearViewData()
{
    // Zero makes queuesHeld fail, so the next pass stops after the frame. The other queue fields
    // keep their values.
    DataEngine::Instance().wttype1_sell = 0;
    setNeedsDisplay();
}
