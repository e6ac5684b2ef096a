/*
 * Lists the engine's futures contracts a page at a time, with a column table that supplies the
 * titles, sort numbers and cell getters together. User requests pass through requestListData(),
 * which also updates the base class and has the screen save its state; timer refreshes and
 * repeated pages take refreshPage(), which does neither. Answers come back through
 * applyListAnswer() with the request values the engine recorded. The title and page counter are
 * worked out from the engine's list title and the view's place and count.
 */
#include "Market/View/ProductListView.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/View/ThemeColour.h"
#include "Util/SecurityCode.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// One entry feeds both buildListHeader() and FillRows(), so moving it moves title and cells
// together. The text getters are not const, so the records must be modifiable.
struct ProductColumn {
    const char* title;
    int sort;
    const std::string& (ProductListItem::*text)();
    const gfx::Color* (ProductListItem::*colour)() const;
};

// Columns 1 to 11; column 0 is the contract's name and column 12 its code.
constexpr ProductColumn kProductColumns[] = {
    { "最新", 2, &ProductListItem::getNewPriceString, &ProductListItem::getNewPriceColor },
    { "涨跌", -1, &ProductListItem::getZDString, &ProductListItem::getZDColor },
    { "涨幅%", 1, &ProductListItem::getZFString, &ProductListItem::getZFColor },
    { "日增", 5, &ProductListItem::getDayDiffString, &ProductListItem::getDayDiffColor },
    { "总手", 3, &ProductListItem::getVolumeString, &ProductListItem::getVolumeColor },
    { "持仓", 4, &ProductListItem::getPositionString, &ProductListItem::getPositionColor },
    { "结算", -1, &ProductListItem::getSettlementString, &ProductListItem::getSettlementColor },
    { "今开", -1, &ProductListItem::getOpenPriceString, &ProductListItem::getOpenPriceColor },
    { "最高", -1, &ProductListItem::getHighPriceString, &ProductListItem::getHighPriceColor },
    { "最低", -1, &ProductListItem::getLowPriceString, &ProductListItem::getLowPriceColor },
    { "昨结算", -1, &ProductListItem::getYSettlementString, &ProductListItem::getYSettlementColor },
};
// The code follows the table's eleven columns, in cell 12, since cell 0 holds the name.
constexpr size_t kCodeCell = std::size(kProductColumns) + 1;
// One more than the last index: 13 cells a row.
constexpr size_t kProductCells = kCodeCell + 1;

} // namespace

ProductListView::ProductListView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollTableListViewBase(frame, controller)
{
}

void ProductListView::buildListHeader()
{
    setcolcount();
    const gfx::Color* title = theme::colour("clrListTitleText");
    m_Fields.clear();
    m_Fields.reserve(kProductCells);
    // The title is read here, so a text given to setFirstColTitle() shows only once the header is
    // built after it.
    m_Fields.push_back({ firstColTitle, title, getonecolWidth(), -1, -1 });
    for (const ProductColumn& column : kProductColumns)
        m_Fields.push_back({ column.title, title, getcolWidth(), -1, column.sort });
    m_Fields.push_back({ "代码", title, getcolWidth(), -1, -1 });
}

void ProductListView::FillRows()
{
    m_rows.clear();
    std::vector<ProductListItem>& records = DataEngine::Instance().productlist;
    if (records.empty())
        return;
    // Not reached for an empty list, which clears the rows and keeps the former count.
    m_stockcount = DataEngine::Instance().productlistcount;
    m_rows.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        ProductListItem& record = records[i];
        ITEM_ROW& row = m_rows.emplace_back(int(kProductCells));
        row.code = record.code;
        row.rowId = int(i);
        row.m_items[0] = { record.getProductNameString(), record.getProductNameColor() };
        size_t cell = 1;
        for (const ProductColumn& column : kProductColumns)
            row.m_items[cell++] = { (record.*column.text)(), (record.*column.colour)() };
        // Only the displayed text goes through SecurityCode::shown(); row.code keeps the record's
        // code unchanged.
        row.m_items[kCodeCell] = { std::string(SecurityCode::shown(record.getProductCodeString())), record.getProductCodeColror() };
    }
}

void ProductListView::setFirstColTitle(const std::string& text)
{
    // An empty text falls back to the engine's list title, or to "名称" when that is empty too. The
    // result is stored, so a later change of the engine's title does not reach it.
    firstColTitle = text.empty() ? getTitleName() : text;
}

std::string ProductListView::getTitleName() const
{
    const std::string& title = DataEngine::Instance().prodcutListTile;
    return title.empty() ? "名称" : title;
}

std::string ProductListView::getTitle() const
{
    const int s = getCanShowRowCount();
    // Rounded up and at least 1: 45 contracts at 20 a page make 3 pages, and an empty list still
    // counts as one, which shows no counter.
    const int pages = std::max((m_stockcount + s - 1) / s, 1);
    // Rounded down: at 20 a page, places 20 to 39 are all page 2.
    const int page = std::max(m_pos / s + 1, 1);
    const std::string& title = DataEngine::Instance().prodcutListTile;
    if (pages == 1)
        return title;
    char counter[32];
    std::snprintf(counter, sizeof counter, " %d / %d", page, pages);
    return title + counter;
}

void ProductListView::responseProductList(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    // The property is the view's own value handed back, while the rest of the request state comes
    // from the engine's record.
    applyListAnswer(engine.pdt_wRow, m_property, engine.pdt_wTypeid, engine.pdt_bDirect, engine.pdt_wPos,
                    engine.pdt_wNum, engine.productlistcount);
}

void ProductListView::requestListData(int row, int typeId, int direct, int pos, int num)
{
    ScrollTableListViewBase::requestListData(row, typeId, direct, pos, num);
    DataEngine::Instance().requestProductList(row, int16_t(typeId), uint8_t(direct), pos, int16_t(num));
    // Done for user requests only, as refreshPage() does not come through here; a view without an
    // owner skips it.
    if (ViewBaseController* screen = owner())
        screen->saveCurDistance();
}

void ProductListView::responseUpdate(void* timer)
{
    if (isListRefreshDue(timer)) {
        const DataEngine& engine = DataEngine::Instance();
        // Repeats the engine's last recorded request, whereas askPageAgain() uses the view's own
        // state and a place given by its caller.
        refreshPage(engine.pdt_wRow, engine.pdt_wTypeid, engine.pdt_bDirect, engine.pdt_wPos);
        noteOwnerWholeAsk();
    }
    refreshStockRelInfo(timer);
}

bool ProductListView::askPageAgain(int pos)
{
    refreshPage(m_row, m_typeid, m_direct, pos);
    // True on every call, as the request has been handed to the engine by then.
    return true;
}

void ProductListView::refreshPage(int row, int typeId, int direct, int pos)
{
    // The list request must be made between opening and closing the ride, and the value returned
    // here is handed back to closeIndexRide(). The count is a full page, whatever number was asked
    // for last.
    const bool ride = openIndexRide();
    DataEngine::Instance().requestProductList(row, int16_t(typeId), uint8_t(direct), pos, int16_t(getCanShowRowCount()));
    closeIndexRide(ride);
}
