/*
 * Shows the open contract's latest trades in one list and asks for them through DataEngine.
 * processRefresh sends the requests, and responseSecurityMin copies the list's title to the title
 * bar once trades arrive. The menu is rebuilt on every appearance, since its entries depend on the
 * kind of the open security. The list and the menu are created in loadSelfView, which has to run
 * before the methods that use them unchecked.
 */
#include "Market/ViewController/PriceVolumeListController.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/PriceVolumeListView.h"
#include "UI/Button.h"
#include "UI/Screen.h"

namespace {

constexpr double kPriceVolumeMenuTop = -108;
constexpr double kPriceVolumeMenuHeight = 44;
constexpr double kNavigationAllowance = 64;

// Kinds without a company page.
bool hasCompanyPage(int kind)
{
    return kind != 8 && kind != 127;
}

} // namespace

void PriceVolumeListController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto content = std::make_unique<ui::View>(frame);
    content->setBackgroundColor(gfx::Color::black());
    auto list = ScrollTableListViewBase::create<PriceVolumeListView>(
        gfx::Rect { 0, 0, frame.width(), frame.height() - kBelowList }, this);
    list->attachOperation(this);
    listRowView = content->addSubview(std::move(list));
    bView = listRowView;
    auto menu = std::make_unique<CustomMenuView>(gfx::Rect { 0, kPriceVolumeMenuTop, frame.width(), kPriceVolumeMenuHeight }, this);
    menu->attach(this);
    // addSubview hands the view over to content; customMenuV is only a pointer to it and lives as
    // long as that parent.
    customMenuV = content->addSubview(std::move(menu));
    menuArray.clear();
    setView(ui::ViewPtr(content.release()));
    showNavRightBtn();
}

void PriceVolumeListController::fitListToPage()
{
    if (listRowView && listRowView->superview())
        listRowView->setFrame(listRowView->superview()->bounds());
}

void PriceVolumeListController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
    // Starting from an empty array stops the entries from piling up when the screen appears again.
    menuArray.clear();
    const bool company = hasCompanyPage(DataEngine::Instance().nKindid);
    if (company)
        menuArray.push_back("F10信息");
    menuArray.push_back("加入自选");
    menuArray.push_back("推荐好友");
    customMenuV->setRowNum(1);
    // One row, with as many columns as entries: three with the company page, two without.
    customMenuV->setColNum(int(menuArray.size()));
    customMenuV->setMenuItemsArray(menuArray);
    customMenuV->setNeedsDisplay();
}

void PriceVolumeListController::removeSelfView()
{
    if (customMenuV) {
        gfx::Rect frame = customMenuV->frame();
        // Puts the menu out of sight above the page. A height of 44 gives -44 - 64 = -108, the
        // same top it was created with.
        frame.origin.y = -frame.height() - kNavigationAllowance;
        customMenuV->setFrame(frame);
    }
}

std::vector<ui::View*> PriceVolumeListController::getShowViews()
{
    return { listRowView };
}

void PriceVolumeListController::reset()
{
    listRowView->clearViewData();
    listRowView->reset();
}

void PriceVolumeListController::processRefresh(bool full)
{
    DataEngine& engine = DataEngine::Instance();
    const std::string code = engine.productCode.substr(0, 128);
    // Static data counts as missing both when there is none and when it belongs to another
    // contract.
    const bool staticDue = !engine.securitystaticlist || engine.securitystaticlist->code != engine.productCode;
    // Trades alone go out as a single request; anything sent besides them is packed into one
    // group. An index request that is due makes group true, so it always falls inside the begin
    // and end calls.
    const bool group = full || staticDue || engine.isRequestIndexInfo;
    if (group)
        engine.beginGroupPack();
    if (full || staticDue)
        engine.requestSecuritySData(code.c_str());
    engine.requestSecurityMinTrade(code.c_str(), -1, -PriceVolumeListView::kTradesAsked);
    if (engine.isRequestIndexInfo)
        engine.requestIndex();
    if (group) {
        // Cleared once the index request is in the group, so the next refresh doesn't repeat it.
        engine.isRequestIndexInfo = false;
        engine.endGroupPack();
    }
}

void PriceVolumeListController::didBecomeActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    saveCurDistance();
    processRefresh(true);
}

void PriceVolumeListController::responseSecurityMin(void*)
{
    if (!listRowView)
        return;
    const std::string title = listRowView->getTitle();
    if (title.empty())
        return;
    titleC->setTitleText(title);
    setTitle("价量");
}

// "加入自选" puts the contract on the watch list; the other entries have nothing to open here.
void PriceVolumeListController::menuItemClick(ui::Button* button)
{
    if (!button)
        return;
    // A negative tag turns into a very large size_t and fails the bound check below.
    const size_t item = size_t(button->tag());
    // The entry is matched by its text because its place shifts: index 1 when the company page is
    // offered, index 0 when it isn't.
    if (item < menuArray.size() && menuArray[item] == "加入自选")
        DataEngine::Instance().addSelfSelStock(DataEngine::Instance().productCode.c_str());
}
