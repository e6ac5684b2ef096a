/*
 * Shows a list of contribution rows above a scrolling notice and turns a tapped row into the open
 * security of the stock screen. The list view calls back through ViewOperation, and onClicked then
 * writes the choice into the shared DataEngine, sends one batch of requests and switches screens.
 * The notice is started when the screen appears and stopped when it is removed.
 */
#include "Market/ViewController/IndexGXListViewController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollTextView.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexGXListView.h"
#include "Market/ViewController/SecurityWalk.h"
#include "UI/Screen.h"

namespace {

constexpr int kSourceContribution = 1;
// A contribution row is a stock: any type but an index's until its static data says more.
constexpr int kStockType = 1;
constexpr int kNewestTicks = 14;

} // namespace

void IndexGXListViewController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto content = std::make_unique<ui::View>(frame);
    content->setBackgroundColor(gfx::Color::black());
    // The notice sits directly under the list: a frame 460 high gives the list 386 points and the
    // notice the next 30.
    const double listHeight = frame.height() - kToolbarAllowance - kNoticeHeight;
    auto list = ScrollTableListViewBase::create<IndexGXListView>(gfx::Rect { 0, 0, frame.width(), listHeight }, this);
    list->attachOperation(this);
    listView = content->addSubview(std::move(list));
    bView = listView;
    scrolltext = content->addSubview(
        std::make_unique<ScrollTextView>(gfx::Rect { 0, listHeight, frame.width(), kNoticeHeight }, this));
    setView(ui::ViewPtr(content.release()));
    // The title comes from the list view, so this has to follow its creation.
    titleC->setTitleText(listView->getTitle());
    showNavRightBtn();
}

void IndexGXListViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    if (scrolltext)
        scrolltext->setViewUpdate(true);
}

void IndexGXListViewController::removeSelfView()
{
    if (scrolltext)
        scrolltext->setViewUpdate(false);
}

void IndexGXListViewController::marketBreak(const base::Notification&)
{
    // An empty markettype means there is no list to ask for again.
    if (!isviewupdate || !listView || listView->markettype[0] == '\0')
        return;
    // Repeats the view's own last parameters, so the refresh keeps its current position and order.
    listView->requestListData(listView->m_row, listView->m_typeid, listView->m_direct, listView->m_pos, listView->m_num);
}

void IndexGXListViewController::onClicked(ViewBase*, void* userobj)
{
    const auto* row = static_cast<const ITEM_ROW*>(userobj);
    // A click may carry no row; nothing in the engine is touched then.
    if (!row)
        return;
    DataEngine& engine = DataEngine::Instance();
    engine.stk_curType = kSourceContribution;
    engine.stk_indexGXIndex = row->rowId;
    // The row's first item serves as the name; a row without items gives an empty one.
    SecurityWalk::setOpenSecurity(row->code, row->m_items.empty() ? std::string() : row->m_items[0].m_title, kStockType);
    engine.stk_tmpCode = row->code;
    engine.list_infoMine = false;
    const std::string code = row->code.substr(0, 128);
    // The queue is cleared before the group opens, so the batch itself is not dropped.
    engine.clearRequestQueue(true);
    engine.beginGroupPack();
    engine.requestSecuritySData(code.c_str());
    engine.requestDynamic(code.c_str());
    engine.requestBuySell(code.c_str());
    engine.requestSecurityMinTrade(code.c_str(), -1, -kNewestTicks);
    engine.requestMinute(code.c_str());
    engine.endGroupPack();
    ScreenNavigator& registry = ScreenNavigator::current();
    registry.popToRootView();
    registry.switchCurView(screens::kStock);
}
