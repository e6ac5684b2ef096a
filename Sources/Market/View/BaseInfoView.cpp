/*
 * Draws a quote from constant tables that pair a caption with two member functions of a record,
 * one giving the text and one the colour. The engine's static record picks the layout: a single
 * table of quote rows, or a shorter one followed by breadth rows from a second record. Each redraw
 * reads the records from the engine again, so the answer handlers merely decide whether a redraw
 * is worthwhile. Clearing drops the records, after which the border is drawn without rows.
 */
#include "Market/View/BaseInfoView.h"

#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/DataProvider/UpDownInfo.h"
#include "Market/View/PanelRows.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

namespace {

using DynamicRow = PanelRows::Row<Stkdynamic>;
using BreadthRow = PanelRows::Row<UpDownInfo>;

constexpr PanelRows::Look kLook { 15, false, "clrWhiteText" };

// Separators fall under these rows in both layouts.
constexpr int kFirstGroup = 6;
// Row numbers count from 1 across both index tables. The lines fall under 现手 and 外盘 in the stock
// layout, and under 最低 and 加权均价 in the index layout.
constexpr int kSecondGroup = 10;

// Must keep kRows entries, since the row height is worked out for that many; a further row would
// run past the bottom of the panel.
constexpr DynamicRow kStockRows[] = {
    { "最新:", &Stkdynamic::getNewPriceString, &Stkdynamic::getNewPriceColor },
    { "均价:", &Stkdynamic::getAvePriceString, &Stkdynamic::getAvePriceColor },
    { "涨跌:", &Stkdynamic::getZDString, &Stkdynamic::getZDColor },
    { "涨幅:", &Stkdynamic::getZFString, &Stkdynamic::getZFColor },
    { "总手:", &Stkdynamic::getVolString, &Stkdynamic::getVolColor },
    { "现手:", &Stkdynamic::getXSString, &Stkdynamic::getXSColor },
    { "换手:", &Stkdynamic::getHSString, &Stkdynamic::getHSColor },
    { "量比:", &Stkdynamic::getLBString, &Stkdynamic::getLBColor },
    { "内盘:", &Stkdynamic::getInnerVolString, &Stkdynamic::getInnerVOlColor },
    { "外盘:", &Stkdynamic::getOutVolString, &Stkdynamic::getOutVolColor },
    { "最高:", &Stkdynamic::getHighString, &Stkdynamic::getHighColor },
    { "最低:", &Stkdynamic::getLowString, &Stkdynamic::getLowColor },
    { "昨收:", &Stkdynamic::getLastCloseString, &Stkdynamic::getLastCloseColor },
};

// Six rows here and seven in the breadth table make up kRows. drawAsix numbers the breadth rows
// from 7, so a change of length here must change that number too, or the separators shift.
constexpr DynamicRow kIndexQuoteRows[] = {
    { "最新:", &Stkdynamic::getNewPriceString, &Stkdynamic::getNewPriceColor },
    { "涨跌:", &Stkdynamic::getZDString, &Stkdynamic::getZDColor },
    { "涨幅:", &Stkdynamic::getZFString, &Stkdynamic::getZFColor },
    { "成交额:", &Stkdynamic::getAmountString, &Stkdynamic::getAmountColor },
    { "最高:", &Stkdynamic::getHighString, &Stkdynamic::getHighColor },
    { "最低:", &Stkdynamic::getLowString, &Stkdynamic::getLowColor },
};

constexpr BreadthRow kIndexBreadthRows[] = {
    { "总市值:", &UpDownInfo::getQMarketAmountString, &UpDownInfo::getQMarketAmountColor },
    { "流通市:", &UpDownInfo::getMarketAmountString, &UpDownInfo::getMarketAmountColor },
    { "均价:", &UpDownInfo::getAveString, &UpDownInfo::getAveColor },
    { "加权均价:", &UpDownInfo::getQAveString, &UpDownInfo::getQAveColor },
    { "上涨:", &UpDownInfo::getUpRiseString, &UpDownInfo::getUpRiseColor },
    { "平盘:", &UpDownInfo::getPinString, &UpDownInfo::getPinColor },
    { "下跌:", &UpDownInfo::getDownFallString, &UpDownInfo::getDownFallColor },
};

// The rows of a table, with the separators that fall under its rows from first on.
template <class Record, size_t N>
void drawGroupedRows(gfx::Context* context, Record& record, const PanelRows::Row<Record> (&rows)[N], int first,
                     const gfx::Rect& rt, gfx::Rect& row)
{
    for (size_t i = 0; i < N; ++i) {
        const PanelRows::Row<Record>& r = rows[i];
        PanelRows::drawRow(kLook, row, r.label, (record.*r.text)(), (record.*r.color)());
        // The row belongs to the caller and moves on through the reference, so a second table
        // continues where the first stopped. It moves before the separator test, so row.y() is
        // then the bottom edge of the row just drawn: rows 20 high from y 0 put the first line at
        // 120.
        row.origin.y += row.height();
        const int number = first + int(i);
        if (number == kFirstGroup || number == kSecondGroup)
            PanelRows::drawSeparator(context, rt.x(), rt.x() + rt.width(), row.y());
    }
}

} // namespace

BaseInfoView::BaseInfoView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kLook.fontsize;
}

int BaseInfoView::getRowHeight() const
{
    // Without a static record drawAsix draws no rows. Otherwise the height comes from the last
    // drawn rectangle, so it means something only after a first drawRect.
    if (!DataEngine::Instance().securitystaticlist)
        return 0;
    return PanelRows::rowHeight(rtclient.height(), kRows);
}

void BaseInfoView::drawRect(const gfx::Rect& rect)
{
    // Must be stored before drawAsix runs, because getRowHeight reads it.
    rtclient = rect;
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    Gdip::drawRect(context, { rect.x(), rect.y() + 1, rect.width() - 1, rect.height() - 1 },
                   ColorConstant::Instance().getColorWith("clrBorder"));
    drawAsix(context, rect);
}

void BaseInfoView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    DataEngine& engine = DataEngine::Instance();
    // The static record decides the layout and the quote supplies the figures, so neither is of
    // use alone.
    if (!engine.securitystaticlist || !engine.stk_dynamic)
        return;
    Stkdynamic& dynamic = *engine.stk_dynamic;
    gfx::Rect row { rt.x(), rt.y(), rt.width(), double(getRowHeight()) };
    if (engine.securitystaticlist->type != 0) {
        drawGroupedRows(context, dynamic, kStockRows, 1, rt, row);
        return;
    }
    drawGroupedRows(context, dynamic, kIndexQuoteRows, 1, rt, row);
    // The row already stands under the sixth quote row. Without a breadth record the lower seven
    // rows stay blank and the quote rows still show.
    if (engine.updowninfo)
        drawGroupedRows(context, *engine.updowninfo, kIndexBreadthRows, 7, rt, row);
}

void BaseInfoView::responseDynamic(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    // Also when the quote went for a security the server has none of: the rows go blank.
    if (!engine.stk_dynamic || engine.securitystaticlist)
        setNeedsDisplay();
}

void BaseInfoView::responseUpDown(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    // Breadth rows need all three records to be drawn, so an answer that leaves one of them
    // missing changes nothing on the panel.
    if (engine.securitystaticlist && engine.stk_dynamic && engine.updowninfo)
        setNeedsDisplay();
}

void BaseInfoView::clearViewData()
{
    DataEngine& engine = DataEngine::Instance();
    engine.securitystaticlist.reset();
    engine.stk_dynamic.reset();
    engine.updowninfo.reset();
    // The next redraw finds no records and leaves just the border, until new answers fill the
    // engine again.
    setNeedsDisplay();
}
