/*
 * Shows the open-fund list one server page at a time. A request goes through the base class to the
 * engine, and the answer brings the rows together with the position and sort they were asked for.
 * applyListAnswer receives that state, and FillRows turns the engine's records into rows through
 * the column table, which also drives the headers.
 */
#include "Market/View/OpenFundStockView.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/OpenFundRows.h"
#include "Util/ColorConstant.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

using StockColumn = FundColumn<OpenFundList_Stock>;

// Columns 1 to 5; column 0 is the fund's name.
constexpr StockColumn kStockColumns[] = {
    { "净值", 2, &OpenFundList_Stock::getValueString, &OpenFundList_Stock::getValueColor },
    { "涨幅%", -1, &OpenFundList_Stock::getZFString, &OpenFundList_Stock::getZFColor },
    { "累净值", -1, &OpenFundList_Stock::getNumValueString, &OpenFundList_Stock::getNumValueColor },
    { "截止日期", -1, &OpenFundList_Stock::getDateString, &OpenFundList_Stock::getDateColor },
    { "上期净值", -1, &OpenFundList_Stock::getlastValueString, &OpenFundList_Stock::getlastValueColor },
};
// One more than the table, for the name in cell 0; fillFundRows needs this many cells in each row.
constexpr size_t kStockCells = std::size(kStockColumns) + 1;

} // namespace

OpenFundStockView::OpenFundStockView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollTableListViewBase(frame, controller)
{
}

void OpenFundStockView::buildListHeader()
{
    setcolcount();
    const gfx::Color* title = ColorConstant::Instance().getColorWith("clrListTitleText");
    m_Fields.clear();
    m_Fields.reserve(kStockCells);
    // The name column is added by hand and has no sort id; the others follow the column table, so
    // titles and cells keep the same order.
    m_Fields.push_back({ "名称", title, getonecolWidth(), -1, -1 });
    for (const StockColumn& column : kStockColumns)
        m_Fields.push_back({ column.title, title, getcolWidth(), -1, column.sort });
}

void OpenFundStockView::FillRows()
{
    fillFundRows(m_rows, DataEngine::Instance().openfundstocklist, kStockColumns, kStockCells);
}

std::string OpenFundStockView::pagedTitle(const char* word, int total, int pos, int pageRows)
{
    // Rounds up to whole pages: 41 funds at 20 a page give 60 / 20 = 3. An empty list gives 0,
    // which is raised to 1 and so shows the bare word. pageRows must not be zero.
    const int pages = std::max((total + pageRows - 1) / pageRows, 1);
    if (pages == 1)
        return word;
    char counter[32];
    // pos is a row index, not a page number: with 20 rows a page, 20 to 39 is page 2.
    std::snprintf(counter, sizeof counter, " %d / %d", std::max(pos / pageRows + 1, 1), pages);
    return word + std::string(counter);
}

std::string OpenFundStockView::getTitle() const
{
    return pagedTitle("开放基金", m_stockcount, m_pos, getCanShowRowCount());
}

bool OpenFundStockView::askPageAgain(int pos)
{
    // Repeats the request with the present sort and page size and changes just the position. It
    // goes straight to the engine, without the base call and the saved distance of
    // requestListData.
    DataEngine::Instance().requestOpenFundList(uint8_t(m_typeid), uint8_t(m_direct), uint16_t(pos), uint16_t(m_num));
    return true;
}

void OpenFundStockView::requestListData(int row, int typeId, int direct, int pos, int num)
{
    ScrollTableListViewBase::requestListData(row, typeId, direct, pos, num);
    DataEngine::Instance().requestOpenFundList(uint8_t(typeId), uint8_t(direct), uint16_t(pos), uint16_t(num));
    // The view may have no owning screen, and then there is no distance to save.
    if (ViewBaseController* screen = owner())
        screen->saveCurDistance();
}

void OpenFundStockView::responseOpenFundStockList(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    // m_property is the view's own; the other arguments are the engine's request record and total
    // count.
    applyListAnswer(engine.stockfund_wRow, m_property, engine.stockfund_wTypeid, engine.stockfund_bDirect,
                    engine.stockfund_wPos, engine.stockfund_wNum, engine.stockfundlistcount);
}
