#include "Market/ViewController/RankListPlaceholder.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/View/StockListView.h"
#include "UI/Screen.h"

#include <algorithm>

RankListPlaceholder::RankListPlaceholder()
    : PlaceholderViewController(kScreenId, std::string(screens::className(kScreenId)))
{
}

void RankListPlaceholder::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto content = std::make_unique<ui::View>(
        gfx::Rect { 0, 0, frame.width(), frame.height() - ui::Screen::kNavigationBarHeight });
    content->setBackgroundColor(gfx::Color::black());
    // The bottom toolbar takes the foot of the content.
    const gfx::Rect area = content->bounds();
    m_list = content->addSubview(ScrollTableListViewBase::create<StockListView>(
        gfx::Rect { 0, 0, area.width(), area.height() - ui::Screen::kToolbarHeight }, this));
    ui::View* shown = content.get();
    setView(std::move(content));
    titleC->setTitleText(m_list->getTitleName());
    showNavRightBtn();
    addToolbar2(shown);
}

void RankListPlaceholder::showSelfView()
{
    if (!m_list)
        return;
    m_list->setViewType(m_menuType == StockListView::kRankViewType ? StockListView::kRankViewType : m_menuType);
    m_list->m_property = DataEngine::Instance().nRankField;
    m_list->m_row = m_listType;
    titleC->setTitleText(m_list->getTitleName());
    // Whoever opened the screen has as a rule asked for a list already (the home page, the
    // market tab bar, a browser link): the screen asks only when no list is on its way.
    const auto& pending = DataEngine::Instance().requestObserver;
    if (std::none_of(pending.begin(), pending.end(),
                     [](const RequestData& r) { return r.reqId == marketcmd::kStockList; }))
        m_list->requestListData(m_listType, 1, 0, 0, m_list->getCanShowRowCount());
}

// The list takes the answer after the screens (it joined the observers later): the title
// follows once it has.
void RankListPlaceholder::responseList(void*)
{
    if (!m_list || !isviewupdate)
        return;
    base::RunLoop::main().post([this, alive = m_list->lifeToken()] {
        if (!alive.expired())
            titleC->setTitleText(m_list->getTitle());
    });
}

std::vector<ui::View*> RankListPlaceholder::getShowViews()
{
    return { m_list };
}
