/*
 * Supplies the seven titles and cells of the holder-structure table. An answer enters through
 * responseOpenFundStruct and goes to the base class, which calls back for the titles, the record
 * count and each row it shows.
 */
#include "Market/View/OpenFundStructView.h"

#include "Market/DataProvider/DataEngine.h"

OpenFundStructView::OpenFundStructView(const gfx::Rect& frame, ui::ViewController* controller)
    : OpenFundTableView(frame, controller, false)
{
}

void OpenFundStructView::buildListHeader()
{
    buildTitles({ "截止日期", "持有户数", "户均份额", "机构份额", "机构比例", "个人份额", "个人比例" });
}

size_t OpenFundStructView::recordCount() const
{
    return DataEngine::Instance().openfundstructlist.size();
}

void OpenFundStructView::fillRow(size_t index, ITEM_ROW& row)
{
    // Each cell index must match its title in buildListHeader, since the base creates exactly as
    // many cells as there are titles. The index is within the list because the base limits it by
    // recordCount.
    OpenFundStructItem& item = DataEngine::Instance().openfundstructlist[index];
    row.m_items[0] = { item.getDateString(), item.getDateColor() };
    row.m_items[1] = { item.getNumStockString(), item.getNumStockColor() };
    row.m_items[2] = { item.getFundPerString(), item.getFundPerColor() };
    row.m_items[3] = { item.getFundStockString(), item.getFundStockColor() };
    row.m_items[4] = { item.getStockPerString(), item.getStockPerColor() };
    row.m_items[5] = { item.getPrviteStockString(), item.getPrviteSTockColor() };
    row.m_items[6] = { item.getPrivatePerString(), item.getPrivatePerColor() };
}

void OpenFundStructView::responseOpenFundStruct(void*)
{
    applyTableAnswer();
}
