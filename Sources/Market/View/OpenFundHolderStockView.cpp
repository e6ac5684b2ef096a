/*
 * Supplies a fund's holdings to the shared table base: the titles, the number of records and the
 * cells of each row, all read from the engine's list when asked.
 */
#include "Market/View/OpenFundHolderStockView.h"

#include "Market/DataProvider/DataEngine.h"

OpenFundHolderStockView::OpenFundHolderStockView(const gfx::Rect& frame, ui::ViewController* controller)
    : OpenFundTableView(frame, controller, true)
{
}

void OpenFundHolderStockView::buildListHeader()
{
    buildTitles({ "名称", "本期持股", "占基金", "占流通", "上期持股", "增减幅度" });
}

size_t OpenFundHolderStockView::recordCount() const
{
    return DataEngine::Instance().openfundholdlist.size();
}

// The cells follow the order of the titles in buildListHeader, so a column must be changed in
// both. index must be below recordCount, and the row must already hold six cells.
void OpenFundHolderStockView::fillRow(size_t index, ITEM_ROW& row)
{
    OpenFundHoldItem& item = DataEngine::Instance().openfundholdlist[index];
    row.code = item.getCodeString();
    row.m_items[0] = { item.getNameString(), item.getNameColor() };
    row.m_items[1] = { item.getNowStockString(), item.getNowStockColor() };
    row.m_items[2] = { item.getFundPerString(), item.getFundPerColor() };
    row.m_items[3] = { item.getFundStockString(), item.getFundStockColor() };
    row.m_items[4] = { item.getPreStockString(), item.getPreStockColor() };
    row.m_items[5] = { item.getFundDiffPerString(), item.getFundDiffPerColor() };
}

void OpenFundHolderStockView::responseOpenFundHolderStock(void*)
{
    applyTableAnswer();
}
