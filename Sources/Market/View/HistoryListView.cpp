/*
 * Supplies the shared list table with the engine's history records. Rows, code count and field
 * mask are read from DataEngine at each call, and answerRows hands out the engine's own vector, so
 * changes made through it are shared.
 */
#include "Market/View/HistoryListView.h"

#include "Market/DataProvider/DataEngine.h"

namespace {

const SelfSelListView::Kind kHistory { StockListView::kHistoryList, "最近浏览", "history", true };

} // namespace

HistoryListView::HistoryListView(const gfx::Rect& frame, ui::ViewController* controller)
    : SelfSelListView(frame, controller, kHistory)
{
}

std::vector<StockList>& HistoryListView::answerRows() const
{
    return DataEngine::Instance().responsehistorylist;
}

int HistoryListView::codeCount() const
{
    return int(DataEngine::Instance().historystocklist.size());
}

int HistoryListView::fieldMask() const
{
    return DataEngine::Instance().nHistoryField;
}

// Asks from position 0 for kHistoryRows rows, whatever page is shown. The direction travels as one
// byte, so -1 is sent as 255.
void HistoryListView::requestWindow(int typeId, int direct)
{
    DataEngine::Instance().requestStockList(uint16_t(m_kind.row), uint16_t(fieldMask()), uint16_t(typeId),
                                            uint8_t(int8_t(direct)), 0, kHistoryRows);
}

// The sort goes along (the engine does not send it); no refresh stamp.
void HistoryListView::headerRequest(int typeId, int)
{
    requestWindow(typeId, 0);
}

// Every code is held: paging never asks.
void HistoryListView::showPage(bool)
{
    showHeldPage();
}
