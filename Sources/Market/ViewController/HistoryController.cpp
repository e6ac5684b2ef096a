#include "Market/ViewController/HistoryController.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/HistoryListView.h"

namespace {

const SelfSelListViewController::Look kHistoryLook { HistoryController::kScreenId, "最近浏览", 2, 27,
                                                      { { "字段设置", SelfSelListViewController::MenuAction::Columns },
                                                        { "清空记录", SelfSelListViewController::MenuAction::ClearHistory } },
                                                      5 };

} // namespace

HistoryController::HistoryController() : SelfSelListViewController(kHistoryLook) {}

void HistoryController::addSelfList(ui::View* root)
{
    addList<HistoryListView>(root, kListWithoutBar);
}

void HistoryController::viewWillAppear(bool animated)
{
    MarketListViewController::viewWillAppear(animated);
    listRowView->m_row = StockListView::kHistoryList;
    if (menuIconView)
        menuIconView->setHidden(false);
}

void HistoryController::showSelfView()
{
    MarketListViewController::showSelfView();
    // A code lookup pushes a chart over this screen at once: the list is asked for only when the
    // screen is still the one shown once the pushes are done.
    base::RunLoop::main().post([this] {
        if (isviewupdate && listRowView)
            selfSelList()->requestWindow(listRowView->m_typeid, listRowView->m_direct);
    });
    setTitle(m_look.title);
    if (titleC->titleStr().empty())
        titleC->setTitleText(m_look.title);
}

// The history's refresh stores no refresh time.
void HistoryController::repeatRequest()
{
    selfSelList()->requestWindow(listRowView->m_typeid, listRowView->m_direct);
}

void HistoryController::clearList()
{
    DataEngine& engine = DataEngine::Instance();
    emptyCodes(engine.historystocklist);
    engine.userDataChanged(DataEngine::kHistoryPart);
    engine.requestStockList(StockListView::kHistoryList, uint16_t(engine.nHistoryField), 0, 0, 0,
                            HistoryListView::kHistoryRows);
}

void HistoryController::tabBarAction(int tag)
{
    switch (tag) {
    case kTabRank:
        // Unlike the watch list: the fixed mask, and always back to the root.
        MarketListViewController::requestList(0, kDefaultFieldMask, 1, 0, 0, 20);
        popAndOpen(screens::kRankMenu, 0);
        break;
    case kTabBrowse:
        listRowView->reset();
        MarketListViewController::requestList(StockListView::kHistoryList, DataEngine::Instance().nHistoryField, 0, 0,
                                              0, HistoryListView::kHistoryRows);
        break;
    default:
        SelfSelListViewController::tabBarAction(tag);
        break;
    }
}
