/*
 * Lists money funds page by page from the engine's records. A request goes through requestListData
 * or askPageAgain to the engine, and its answer returns to responseOpenFundMemList, which hands
 * the engine's request values and total count to the base class. The column table drives both the
 * titles and the cells, while name and date are handled apart from it.
 */
#include "Market/View/OpenFundMemoryView.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/OpenFundRows.h"
#include "Market/View/OpenFundStockView.h"
#include "Util/ColorConstant.h"

#include <iterator>

namespace {

using MemoryColumn = FundColumn<OpenFundList_Memory>;

// Columns 1 to 4; column 0 is the fund's name, column 5 the date without its century.
constexpr MemoryColumn kMemoryColumns[] = {
    { "万份收益", -1, &OpenFundList_Memory::getValueString, &OpenFundList_Memory::getValueColor },
    { "7日年化收益率", -1, &OpenFundList_Memory::getLastValueString, &OpenFundList_Memory::getLastValueColor },
    { "上期万份收益", -1, &OpenFundList_Memory::getNumValueString, &OpenFundList_Memory::getNumValueColor },
    { "上期年化收益率", -1, &OpenFundList_Memory::getVValueString, &OpenFundList_Memory::getVValueColor },
};
// Four table columns follow the name in cell 0, so the date is cell 4 + 1 = 5 and a row has 6
// cells. A new table column moves both by itself.
constexpr size_t kDateCell = std::size(kMemoryColumns) + 1;
constexpr size_t kMemoryCells = kDateCell + 1;

} // namespace

OpenFundMemoryView::OpenFundMemoryView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollTableListViewBase(frame, controller)
{
    setcolcount();
}

void OpenFundMemoryView::buildListHeader()
{
    setcolcount();
    const gfx::Color* title = ColorConstant::Instance().getColorWith("clrListTitleText");
    m_Fields.clear();
    m_Fields.reserve(kMemoryCells);
    m_Fields.push_back({ "基金名称", title, getonecolWidth(), -1, -1 });
    for (const MemoryColumn& column : kMemoryColumns)
        m_Fields.push_back({ column.title, title, getcolWidth(), -1, -1 });
    m_Fields.push_back({ "截止日期", title, getcolWidth(), -1, -1 });
}

void OpenFundMemoryView::FillRows()
{
    std::vector<OpenFundList_Memory>& records = DataEngine::Instance().openfundmoneylist;
    fillFundRows(m_rows, records, kMemoryColumns, kMemoryCells);
    // Row i is taken to show record i, and there must be no more rows than records. A date of
    // 20240105 becomes 240105; text of two characters or fewer stays whole.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const std::string& date = records[i].getDateString();
        m_rows[i].m_items[kDateCell] = { date.size() > 2 ? date.substr(2) : date, records[i].getDateColor() };
    }
}

std::string OpenFundMemoryView::getTitle() const
{
    return OpenFundStockView::pagedTitle("货币基金", m_stockcount, m_pos, getCanShowRowCount());
}

// Repeats the request with the stored type, direction and page size; only the position is new, and
// it is not stored here.
bool OpenFundMemoryView::askPageAgain(int pos)
{
    DataEngine::Instance().requestOpenFundMoneyList(uint8_t(m_typeid), uint8_t(m_direct), uint16_t(pos), uint16_t(m_num));
    return true;
}

void OpenFundMemoryView::requestListData(int row, int typeId, int direct, int pos, int num)
{
    ScrollTableListViewBase::requestListData(row, typeId, direct, pos, num);
    // The casts keep only the low bits, so typeId and direct must fit 8 bits, pos and num 16.
    DataEngine::Instance().requestOpenFundMoneyList(uint8_t(typeId), uint8_t(direct), uint16_t(pos), uint16_t(num));
    if (ViewBaseController* screen = owner())
        screen->saveCurDistance();
}

void OpenFundMemoryView::responseOpenFundMemList(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    // m_property is the view's own value handed back; the other arguments come from the engine.
    applyListAnswer(engine.moneyfund_wRow, m_property, engine.moneyfund_wTypeid, engine.moneyfund_bDirect,
                    engine.moneyfund_wPos, engine.moneyfund_wNum, engine.moneyfundlistcount);
}
