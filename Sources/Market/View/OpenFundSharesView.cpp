/*
 * Supplies the four titles and the cells of the share-change table, while OpenFundTableView does
 * the paging and rebuilding when an answer comes.
 */
#include "Market/View/OpenFundSharesView.h"

#include "Market/DataProvider/DataEngine.h"

OpenFundSharesView::OpenFundSharesView(const gfx::Rect& frame, ui::ViewController* controller)
    : OpenFundTableView(frame, controller, false)
{
}

void OpenFundSharesView::buildListHeader()
{
    buildTitles({ "截止日期", "期初份额", "本期申购", "本期赎回" });
}

size_t OpenFundSharesView::recordCount() const
{
    return DataEngine::Instance().openfundshareslist.size();
}

void OpenFundSharesView::fillRow(size_t index, ITEM_ROW& row)
{
    // The cells follow the order of the titles in buildListHeader. The base sizes the row from
    // those titles, so a new column needs a change in both places.
    OpenFundSharesItem& item = DataEngine::Instance().openfundshareslist[index];
    row.m_items[0] = { item.getDateString(), item.getDateColor() };
    row.m_items[1] = { item.getNumStockString(), item.getNumStockColor() };
    row.m_items[2] = { item.getFundPerString(), item.getFundPerColor() };
    row.m_items[3] = { item.getFundStockString(), item.getFundStockColor() };
}

void OpenFundSharesView::responseOpenFundShares(void*)
{
    applyTableAnswer();
}
