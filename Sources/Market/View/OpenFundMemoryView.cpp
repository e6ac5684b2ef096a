#include "Market/View/OpenFundMemoryView.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/OpenFundStockView.h"
#include "Util/ColorConstant.h"

#include <iterator>

namespace {

struct Column {
    const char* title;
    const std::string& (OpenFundList_Memory::*text)();
    const gfx::Color* (OpenFundList_Memory::*colour)() const;
};

// Columns 1 to 4; column 0 is the fund's name, column 5 the date without its century.
constexpr Column kColumns[] = {
    { "万份收益", &OpenFundList_Memory::getValueString, &OpenFundList_Memory::getValueColor },
    { "7日年化收益率", &OpenFundList_Memory::getLastValueString, &OpenFundList_Memory::getLastValueColor },
    { "上期万份收益", &OpenFundList_Memory::getNumValueString, &OpenFundList_Memory::getNumValueColor },
    { "上期年化收益率", &OpenFundList_Memory::getVValueString, &OpenFundList_Memory::getVValueColor },
};
constexpr size_t kDateCell = std::size(kColumns) + 1;
constexpr size_t kCells = kDateCell + 1;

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
    m_Fields.reserve(kCells);
    m_Fields.push_back({ "基金名称", title, getonecolWidth(), -1, -1 });
    for (const Column& column : kColumns)
        m_Fields.push_back({ column.title, title, getcolWidth(), -1, -1 });
    m_Fields.push_back({ "截止日期", title, getcolWidth(), -1, -1 });
}

void OpenFundMemoryView::FillRows()
{
    m_rows.clear();
    std::vector<OpenFundList_Memory>& records = DataEngine::Instance().openfundmoneylist;
    m_rows.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        OpenFundList_Memory& record = records[i];
        ITEM_ROW& row = m_rows.emplace_back(int(kCells));
        row.code = record.getCodeString();
        row.rowId = int(i);
        row.m_items[0] = { record.getNameString(), record.getNameColor() };
        size_t cell = 1;
        for (const Column& column : kColumns)
            row.m_items[cell++] = { (record.*column.text)(), (record.*column.colour)() };
        const std::string& date = record.getDateString();
        row.m_items[kDateCell] = { date.size() > 2 ? date.substr(2) : date, record.getDateColor() };
    }
}

std::string OpenFundMemoryView::getTitle() const
{
    return OpenFundStockView::pagedTitle("货币基金", m_stockcount, m_pos, getCanShowRowCount());
}

void OpenFundMemoryView::requestListData(int row, int typeId, int direct, int pos, int num)
{
    ScrollTableListViewBase::requestListData(row, typeId, direct, pos, num);
    DataEngine::Instance().requestOpenFundMoneyList(uint8_t(typeId), uint8_t(direct), uint16_t(pos), uint16_t(num));
    if (ViewBaseController* screen = owner())
        screen->saveCurDistance();
}

void OpenFundMemoryView::responseOpenFundMemList(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    applyListAnswer(engine.moneyfund_wRow, m_property, engine.moneyfund_wTypeid, engine.moneyfund_bDirect,
                    engine.moneyfund_wPos, engine.moneyfund_wNum, engine.moneyfundlistcount);
}
