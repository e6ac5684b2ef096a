/*
 * Draws a table of capital figures, with a fixed label and a coloured value in each row. Labels,
 * text getters and colour getters come from one table, which both drawing passes walk in the same
 * order. drawRect stores the rectangle that sets the row height, then draws frame, labels and,
 * once the engine holds its data, the values. The figures live in the shared DataEngine; the view
 * merely asks for a redraw when they arrive or are dropped.
 */
#include "Market/View/L2BaseInfoView.h"

#include "Graphics/Context.h"
#include "Market/DataProvider/CapitalInfoItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/PanelRows.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

namespace {

using CapitalRow = PanelRows::Row<CapitalInfoItem>;

constexpr PanelRows::Look kL2Look { 15, true, "CLRINFOTEXT" };

// The order is the order on screen, and kGroupEnds counts these rows, so an insertion shifts the
// separators. The two rows with the same average label are told apart by the total above them.
constexpr CapitalRow kCapitalRows[] = {
    { "总卖", &CapitalInfoItem::getSellCountString, &CapitalInfoItem::getSellCountColor },
    { "均价", &CapitalInfoItem::getSellAveString, &CapitalInfoItem::getSellAveColor },
    { "总买", &CapitalInfoItem::getBuyCountString, &CapitalInfoItem::getBuyCountColor },
    { "均价", &CapitalInfoItem::getBuyAveString, &CapitalInfoItem::getBuyAveColor },
    { "DDX", &CapitalInfoItem::getDDXString, &CapitalInfoItem::getDDXColor },
    { "单数差", &CapitalInfoItem::getDCString, &CapitalInfoItem::getDCColor },
    { "特大买单", &CapitalInfoItem::getBigBigBuyString, &CapitalInfoItem::getBigBigBuyColor },
    { "特大卖单", &CapitalInfoItem::getBigBigSellString, &CapitalInfoItem::getBigBigSellColor },
    { "大买单", &CapitalInfoItem::getBigBuyString, &CapitalInfoItem::getBigBuyColor },
    { "大卖单", &CapitalInfoItem::getBigSellString, &CapitalInfoItem::getBigSellColor },
    { "中买单", &CapitalInfoItem::getMidBuyString, &CapitalInfoItem::getMidBuyColor },
    { "中卖单", &CapitalInfoItem::getMidSellString, &CapitalInfoItem::getMidSellColor },
};

// Sell totals, buy totals, DDX with the count difference, then the order counts by size.
constexpr int kGroupEnds[] = { 2, 4, 6 };

// drawData dereferences capitalinfoitem unchecked and relies on this test having passed.
bool valuesHeld(const DataEngine& engine)
{
    return engine.securitystaticlist && engine.stk_dynamic && engine.capitalinfoitem;
}

const gfx::Color* capitalBorder() { return ColorConstant::Instance().getColorWith("clrBorder"); }

} // namespace

L2BaseInfoView::L2BaseInfoView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kL2Look.fontsize;
}

int L2BaseInfoView::getRowHeight() const
{
    return PanelRows::rowHeight(rtclient.height(), kRows);
}

void L2BaseInfoView::drawRect(const gfx::Rect& rect)
{
    // Must be set first, because getRowHeight divides the height of rtclient.
    rtclient = rect;
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    drawAsix(context, rect);
    drawStaticData(context, rect);
    if (valuesHeld(DataEngine::Instance()))
        drawData(context, rect);
}

void L2BaseInfoView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    Gdip::drawRect(context, { rt.x(), rt.y() + 1, rt.width() - 1, rt.height() - 1 }, capitalBorder());
    // An end of 2 puts the line under the second row: at 40 below the top for rows 20 high.
    for (int end : kGroupEnds)
        PanelRows::drawSeparator(context, rt.x(), rt.x() + rt.width(), rt.y() + end * getRowHeight());
}

void L2BaseInfoView::drawStaticData(gfx::Context* context, const gfx::Rect& rt)
{
    Gdip::drawRect(context, rt, capitalBorder());
    gfx::Rect row { rt.x(), rt.y(), rt.width(), double(getRowHeight()) };
    for (const CapitalRow& r : kCapitalRows) {
        PanelRows::drawLabel(kL2Look, row, r.label);
        row.origin.y += row.height();
    }
}

void L2BaseInfoView::drawData(gfx::Context* context, const gfx::Rect& rt)
{
    Gdip::drawRect(context, rt, capitalBorder());
    CapitalInfoItem& capital = *DataEngine::Instance().capitalinfoitem;
    gfx::Rect row { rt.x(), rt.y(), rt.width(), double(getRowHeight()) };
    for (const CapitalRow& r : kCapitalRows) {
        // The label is null because drawStaticData has already drawn it in this row.
        PanelRows::drawRow(kL2Look, row, nullptr, (capital.*r.text)(), (capital.*r.color)());
        row.origin.y += row.height();
    }
}

void L2BaseInfoView::responseCapitalInfo(void*)
{
    if (valuesHeld(DataEngine::Instance()))
        setNeedsDisplay();
}

void L2BaseInfoView::clearViewData()
{
    // The item is dropped from the shared engine, so the next draw fails valuesHeld and shows the
    // labels alone.
    DataEngine::Instance().capitalinfoitem.reset();
    setNeedsDisplay();
}
