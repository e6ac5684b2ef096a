#include "Trade/View/TradeQueryTable.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/WTAlerts.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"

#include <algorithm>

TradeQueryTable::TradeQueryTable(const TradeQuery& query) : m_query(query) {}

TradeQueryTable::~TradeQueryTable()
{
    if (m_attached)
        TradeDataEngine::Instance().observer.deatchObserver(this);
}

void TradeQueryTable::loadView()
{
    navigationItem().setTitleView(titleC->takeView());
    if (!m_attached) {
        TradeDataEngine::Instance().observer.attachObserver(this);
        m_attached = true;
    }
    auto view = std::make_unique<ui::View>(ui::Screen::bounds());
    view->setBackgroundColor(gfx::Color::black());
    auto list = WTListViewBase::create<TradeQueryList>(gfx::Rect { 0, 0, kListWidth, kListHeight }, this, m_query);
    list->attachOperation(this);
    m_list = view->addSubview(std::move(list));
    setView(std::move(view));
}

void TradeQueryTable::viewWillAppear(bool animated)
{
    WTViewBaseController::viewWillAppear(animated);
    if (TradeQueryList* list = m_list.get())
        list->clearReplyFlags();
    if (m_query.requestFirst)
        m_query.requestFirst();
    else
        m_query.request(0);
}

void TradeQueryTable::viewWillDisappear(bool animated)
{
    WTViewBaseController::viewWillDisappear(animated);
    if (TradeQueryList* list = m_list.get(); list && m_query.paging != TradeQuery::Paging::SinglePage)
        list->rewind();
}

void TradeQueryTable::viewDidDisappear(bool animated)
{
    WTViewBaseController::viewDidDisappear(animated);
    TradeQueryList* list = m_list.get();
    if (!list)
        return;
    list->clearViewData();
    if (m_query.paging != TradeQuery::Paging::SinglePage)
        list->rewind();
    if (m_query.source.clearTotal)
        m_query.source.clearTotal();
}

void TradeQueryTable::sessionEnded()
{
    TradeQueryList* list = m_list.get();
    if (!list)
        return;
    list->clearViewData();
    list->clearReplyFlags();
    list->rewind();
    if (m_query.source.clearTotal)
        m_query.source.clearTotal();
}

void TradeQueryTable::responseC(int function, void*)
{
    TradeQueryList* list = m_list.get();
    if (!list)
        return;
    // Before the rebuild, so a single-page caption counts the rows the list had until now.
    const std::string caption = list->getTitle();
    if (!caption.empty())
        titleC->setTitleText(caption);
    const bool ours = !m_query.accepts || m_query.accepts();
    if (function == m_query.reply - 1 && m_query.reportsFailure && ours) {
        // A read replaced before it was written is no refusal: the newer request answers.
        if (TradeDataEngine::Instance().failureKind == trade_failures::Kind::NotSent)
            return;
        list->noteFailure();
        list->setNeedsDisplay();
        // A hidden list keeps quiet about a read it no longer waits for.
        if (isviewupdate)
            wt::showInfo(TradeDataEngine::Instance().Str21009);
        return;
    }
    if (function != m_query.reply || !ours)
        return;
    list->drawPaint();
    list->noteReply();
    stepBackFromEmptiedPage(*list);
}

// The rows of the last page went (cancelled, filled) while it was shown: the page past the total
// stays empty, so the list goes back to the last page that has rows, or to the first with the
// empty text.
void TradeQueryTable::stepBackFromEmptiedPage(TradeQueryList& list)
{
    if (m_query.paging != TradeQuery::Paging::TenRows || m_query.count() != 0 || list.m_pos <= 0)
        return;
    const int total = std::max(m_query.total(), 0);
    if (list.m_pos < total)
        return;
    const int pageRows = TradeQueryList::kPageRows;
    list.m_pos = total > 0 ? (total - 1) / pageRows * pageRows : 0;
    titleC->setTitleText(list.getTitle());
    if (total > 0)
        list.requestListData(list.m_row, list.m_typeid, list.m_direct, list.m_pos, pageRows);
}

bool TradeQueryTable::selectedRecord(size_t& index) const
{
    const TradeQueryList* list = m_list.get();
    const size_t count = m_query.count();
    if (!list || count == 0 || list->m_rowidx < 0)
        return false;
    // A page shown from the whole reply starts at its own record.
    const size_t first = m_query.paging == TradeQuery::Paging::Local ? size_t(std::max(list->m_pos, 0)) : 0;
    if (first + size_t(list->m_rowidx) >= count)
        return false;
    index = first + size_t(list->m_rowidx);
    return true;
}

void TradeQueryTable::onClicked(WTViewBase*, void*)
{
    size_t index = 0;
    const bool dictionary = m_query.dictionaryDetail && m_query.hasDictionary();
    if ((m_query.detail.empty() && !dictionary) || !selectedRecord(index))
        return;
    const TradeQueryRecord record = m_query.record(index);
    if (!dictionary) {
        wt::showAlert(kDetailTitle, m_query.detailText(record), nullptr, kDetailButton);
        return;
    }
    if (record.heads())
        wt::showAlert(kDetailTitle, m_query.dictionaryDetailText(record), nullptr, kDetailButton);
}
