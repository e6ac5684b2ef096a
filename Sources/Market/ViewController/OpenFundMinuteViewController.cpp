/*
 * Builds the five-page fund screen and keeps the paged area, the tab bar and the dots on the same
 * page, whether the user taps a tab, swipes or picks from the grid menu. curPage (0 to 4) and
 * curBtnTag (curPage + 1) hold the position; each route sets them and then updates the marks
 * through reloadTabBarStatus and setPageNum. The fund itself lives in DataEngine: this code reads
 * the code and name there and sends requests, while the views draw the answers. loadSelfView has
 * to run first, since the other methods work on the views it creates.
 */
#include "Market/ViewController/OpenFundMinuteViewController.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "Market/View/OpenFundDetailView.h"
#include "Market/View/OpenFundMinuteView.h"
#include "Market/View/OpenFundTableView.h"
#include "Market/ViewController/OpenFundDetailViewController.h"
#include "Market/ViewController/OpenFundTableController.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "UI/TabBarItem.h"
#include "Util/Gdip.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <cmath>
#include <iterator>

namespace {

constexpr double kTitleNameWidth = 70;

struct FundTab {
    const char* title;
    const char* image;
};
// Tag = index + 1 = page + 1.
constexpr FundTab kFundTabs[] = { { "走势", "mline.png" },
                          { "概况", "Overview.png" },
                          { "持股", "Hodings.png" },
                          { "份额", "Share.png" },
                          { "结构", "Structure.png" } };

// The grid menu's items in their order, which is not the page order; -1: the news list.
struct MenuItem {
    const char* title;
    int page;
};
constexpr MenuItem kMenuItems[] = { { "净值走势", 0 }, { "持股列表", 2 }, { "基本概况", 1 },
                                    { "份额变动", 3 }, { "持有人结构", 4 }, { "新闻公告", -1 } };
// An index into kMenuItems, not a page, although this entry also leads to page 4. menuItemClick
// compares it with the tapped item's tag, so it has to follow any reordering of the menu.
constexpr int kStructureItem = 4;

// The code of the information record, when the fund's information has come.
const std::string* recordCode()
{
    const DataEngine& e = DataEngine::Instance();
    // The pointer returned below leads into the engine's own record, so callers use it at once or
    // copy the string. A null result is how the handlers learn that the user's choice cannot be
    // served yet.
    if (!e.openfund_static || e.openfund_static->code.empty() || !SecurityCode::fitsRequest(e.openfund_static->code))
        return nullptr;
    return &e.openfund_static->code;
}

} // namespace

OpenFundMinuteViewController::OpenFundMinuteViewController()
{
    setTitle("走势");
}

// The delegate is cleared through the weak reference because mScrollView is a plain pointer that
// would dangle once the view tree is destroyed. A paged area that outlives the controller would
// otherwise call back into a dead object.
OpenFundMinuteViewController::~OpenFundMinuteViewController()
{
    // The paged area may have gone with the window already.
    if (ui::ScrollView* pages = m_pagesRef.get())
        pages->setDelegate(nullptr);
}

// The order of the steps matters: the paged area has to exist before pages are put into it, and
// the grid menu before loadToolbar(), because addToolbarItems() inserts the tab bar just below the
// menu.
void OpenFundMinuteViewController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double W = app.width(), H = app.height();
    const double F = Util::GetSysFontHeight();

    auto root = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, H - 44 });
    root->setBackgroundColor(gfx::Color::black());
    // Kept as a plain pointer because ownership moves to the controller on the next line, while
    // subviews are still to be added.
    ui::View* content = root.get();
    setView(std::move(root));

    // The area starts under the 44-point tab bar. With H = 460 it covers 44 to 339; the dots start
    // at 338 and the button strip at 349.
    auto pages = std::make_unique<ui::ScrollView>(gfx::Rect { 0, 44, W, H - 165 });
    pages->setBackgroundColor(gfx::Color::clear());
    pages->setPagingEnabled(true);
    // One screen width per page: with W = 320 the content is 1600 wide and the pages start at 0,
    // 320, 640, 960 and 1280.
    pages->setContentSize({ kPageCount * W, H - 165 });
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setShowsVerticalScrollIndicator(false);
    pages->setDirectionalLockEnabled(true);
    pages->setExclusiveTouch(true);
    pages->setDelaysContentTouches(true);
    // A swipe that starts on the chart or a table still turns the page.
    pages->setCanCancelContentTouches(true);
    pages->setScrollsToTop(false);
    pages->setDelegate(this);
    mScrollView = content->addSubview(std::move(pages));
    m_pagesRef = mScrollView;

    auto bar = std::make_unique<FundMinuteInfoBar>(gfx::Rect { 0, 1, W, 35 }, this);
    bar->setBtnTitle("公告", 2);
    bar->attach(this);
    minInfoBar = mScrollView->addSubview(std::move(bar));
    // The chart ends at 36 + H - 202 = H - 166, one point above the bottom of the paged area.
    auto chart = std::make_unique<OpenFundMinuteView>(gfx::Rect { 0, 36, W, H - 202 }, this);
    chart->attachOperation(this);
    minuteView = mScrollView->addSubview(std::move(chart));
    bView = minuteView;
    // About three quarters down the chart. With H = 460 and F = 20: trunc(250) * 0.75 = 187.5,
    // then 35 + 187.5 - 21 = 201.5, cut to 201.
    const double stepY = std::trunc(35 + 0.75 * std::trunc(H - 190 - F) - 21);
    // The buttons are added after the chart so that they lie over it, and to the paged area rather
    // than the screen so that they scroll away with page 0.
    for (auto [tag, x, image] : { std::tuple { kPreviousFund, W - 82, "pageUp.png" },
                                  std::tuple { kNextFund, W - 37, "pageDown.png" } }) {
        auto button = std::make_unique<ui::Button>(ui::ButtonType::Custom, gfx::Rect { x, stepY, 32, 32 });
        button->setImage(gfx::Image::named(image));
        button->setTag(tag);
        button->addTarget(this, [this](ui::Control& sender) { pageAction(sender.tag()); }, ui::ControlEventTouchUpInside);
        (tag == kPreviousFund ? previousButton : nextButton) = mScrollView->addSubview(std::move(button));
    }

    detailviewC = std::make_unique<OpenFundDetailViewController>();
    detailviewC->setCurFrame({ 0, 0, W, mScrollView->frame().height() - 2 });
    holderstockviewC = std::make_unique<OpenFundHolderStockViewController>();
    sharesviewC = std::make_unique<OpenFundSharesViewController>();
    strcutviewC = std::make_unique<OpenFundStructViewController>();
    // Starts at 1 because page 0 has no controller of its own: its info bar, chart and buttons
    // were put straight into the paged area above.
    for (int page = 1; page < kPageCount; ++page)
        loadScrollViewWithPage(page);

    auto dots = std::make_unique<ui::PageControl>(gfx::Rect { 0, H - 122, W, 10 });
    dots->setNumberOfPages(kPageCount);
    dots->setCurrentPage(0);
    // The dots just display the position; setPageNum() moves them.
    dots->setUserInteractionEnabled(false);
    dots->setBackgroundColor(gfx::Color::clear());
    pageControl = content->addSubview(std::move(dots));

    auto strip = std::make_unique<ui::View>(gfx::Rect { 0, H - 111, W, 27 });
    strip->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png"));
    separator->setFrame({ 0, 0, W, 27 });
    separator->setContentMode(ui::ContentMode::ScaleToFill);
    strip->addSubview(std::move(separator));
    for (auto [tag, frame, image] : { std::tuple { kWatchButton, gfx::Rect { 0, 0, 51, 27 }, "zx_H20.png" },
                                      std::tuple { kRefreshButton, gfx::Rect { W - 51, 0, 51, 27 }, "refresh_H20.png" } }) {
        auto button = std::make_unique<ui::Button>(ui::ButtonType::Custom, frame);
        button->setImage(gfx::Image::named(image));
        button->setTag(tag);
        button->addTarget(this, [this](ui::Control& sender) { btnAction(sender.tag()); }, ui::ControlEventTouchUpInside);
        strip->addSubview(std::move(button));
    }
    IndexView = content->addSubview(std::move(strip));
    content->addSubview(std::make_unique<IndexBarView>(gfx::Rect { 75, H - 111, W - 124, 27 }, this));
    addToolbar2(content);

    // Spans -152 to -64, so the menu starts wholly above the screen's top edge. Two rows of three
    // hold the six entries of kMenuItems, and each item's index there is what menuItemClick
    // expects as the button's tag.
    auto menu = std::make_unique<CustomMenuView>(gfx::Rect { 0, -152, W, 88 }, this);
    menu->attach(this);
    menu->setRowNum(2);
    menu->setColNum(3);
    std::vector<std::string> items;
    for (const MenuItem& item : kMenuItems)
        items.emplace_back(item.title);
    menu->setMenuItemsArray(items);
    customMenuV = content->addSubview(std::move(menu));

    loadToolbar();
    setTitle("走势");
}

void OpenFundMinuteViewController::loadScrollViewWithPage(int page)
{
    if (page <= 0 || page >= kPageCount || !mScrollView)
        return;
    // Page 1 is the one page here that is not a table controller, hence the cast to the common
    // base.
    ui::ViewController* owner = page == 1 ? static_cast<ui::ViewController*>(detailviewC.get()) : tablePage(page);
    const gfx::Rect area = mScrollView->frame();
    ui::View* content = owner->view();
    // Page 3 on a 320-point screen gets x = 960, the same product scrollToPage() uses as its
    // offset.
    content->setFrame({ page * area.width(), 0, area.width(), area.height() });
    // The view moves into the paged area once; a repeated call just sets its frame again. The
    // controller stays owned by this screen.
    if (content->superview() != mScrollView)
        mScrollView->addSubview(owner->takeView());
}

OpenFundTableController* OpenFundMinuteViewController::tablePage(int page) const
{
    // Pages 0 and 1 have no table and give null, so a caller that dereferences the result has to
    // keep to pages 2 to 4.
    switch (page) {
    case 2: return holderstockviewC.get();
    case 3: return sharesviewC.get();
    case 4: return strcutviewC.get();
    default: return nullptr;
    }
}

void OpenFundMinuteViewController::loadToolbar()
{
    showNavRightBtn();
    // The old bar is taken out first, so that loading the toolbar again does not leave two bars on
    // top of each other.
    if (mToolbar) {
        mToolbar->removeFromSuperview();
        mToolbar = nullptr;
    }
    addToolbarItems();
}

void OpenFundMinuteViewController::addToolbarItems()
{
    auto bar = std::make_unique<ui::TabBar>(gfx::Rect { 0, 0, ui::Screen::applicationFrame().width(), 44 });
    bar->setUserInteractionEnabled(true);
    bar->setDelegate(this);
    std::vector<std::unique_ptr<ui::TabBarItem>> items;
    for (size_t i = 0; i < std::size(kFundTabs); ++i)
        items.push_back(std::make_unique<ui::TabBarItem>(kFundTabs[i].title, gfx::Image::named(kFundTabs[i].image), int(i) + 1));
    bar->setItems(std::move(items));
    mToolbar = bar.get();
    // Below the grid menu, so that the opened menu covers the tab bar and not the other way round.
    view()->insertSubviewBelow(std::move(bar), customMenuV);
}

// ---- appearance

void OpenFundMinuteViewController::setFundTitle()
{
    const DataEngine& e = DataEngine::Instance();
    // Until both code and name are known the present title stays.
    if (e.openfund_code.empty() || e.openfund_name.empty())
        return;
    const std::string name = Gdip::getDspStringEX(e.openfund_name, Util::GetSysFont(), int(kTitleNameWidth));
    titleC->setTitleText(name + " " + std::string(SecurityCode::shown(e.openfund_code)));
}

void OpenFundMinuteViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    if (menuIconView)
        menuIconView->setHidden(false);
    setFundTitle();
}

void OpenFundMinuteViewController::showSelfView()
{
    reloadTabBarStatus(curPage);
    setPageNum(curPage);
}

void OpenFundMinuteViewController::reloadTabBarStatus(int n)
{
    if (!mToolbar)
        return;
    const std::vector<ui::TabBarItem*> items = mToolbar->items();
    // n is a page, which equals the item's position, not its tag: page 2 selects the third item,
    // whose tag is 3. A number outside the bar clears the selection.
    mToolbar->setSelectedItem(n >= 0 && size_t(n) < items.size() ? items[size_t(n)] : nullptr);
}

void OpenFundMinuteViewController::setPageNum(int n)
{
    if (pageControl)
        pageControl->setCurrentPage(n);
}

void OpenFundMinuteViewController::removeSelfView()
{
    // Leaving puts the screen back on the trend page, so the next visit starts there. The two
    // marks are reset even if the views were not loaded, since they need none.
    curPage = 0;
    curBtnTag = 1;
    if (!mScrollView)
        return;
    mScrollView->setContentOffset({ 0, 0 }, false);
    minInfoBar->clearViewData();
    minuteView->clearViewData();
    minuteView->reset();
    // Starts at 2 because tablePage() has nothing for page 1; the detail page is emptied
    // separately below.
    for (int page = 2; page < kPageCount; ++page) {
        OpenFundTableView* table = tablePage(page)->tableView();
        table->reset();
        table->clearViewData();
    }
    detailviewC->reset();
    detailviewC->detailView()->clearViewData();
    removeMenuView();
}

// ---- requests

void OpenFundMinuteViewController::requestPage(int page, const std::string& code)
{
    DataEngine& e = DataEngine::Instance();
    // Page 0 falls to the default and sends nothing here; its requests go out as a pack from
    // processRefresh().
    switch (page) {
    case 1: e.requestOpenFundDetail(code.c_str()); break;
    case 2: e.requestOpenFundHolderStock(code.c_str()); break;
    case 3: e.requestOpenFundShares(code.c_str()); break;
    case 4: e.requestOpenFundStruct(code.c_str()); break;
    default: break;
    }
}

void OpenFundMinuteViewController::processRefresh()
{
    DataEngine& e = DataEngine::Instance();
    // Taken from the chosen fund, not from recordCode(), because this method is also what asks for
    // the information record.
    const std::string code = e.openfund_code;
    if (code.empty() || !SecurityCode::fitsRequest(code))
        return;
    if (curPage != 0) {
        requestPage(curPage, code);
        return;
    }
    // The trend again after the information: a trend that comes first does not rescale.
    e.beginGroupPack();
    e.requestOpenFundTrend(code.c_str());
    e.requestOpenFundInfo(code.c_str());
    e.requestOpenFundTrend(code.c_str());
    e.endGroupPack();
}

void OpenFundMinuteViewController::didBecomeActive(const base::Notification&)
{
    processRefresh();
}

void OpenFundMinuteViewController::marketBreak(const base::Notification&)
{
    if (isviewupdate)
        processRefresh();
}

// ---- moving between pages

void OpenFundMinuteViewController::scrollToPage(bool animated)
{
    // Reads curPage, so callers set it before they scroll.
    if (mScrollView)
        mScrollView->setContentOffset({ curPage * mScrollView->frame().width(), 0 }, animated);
}

void OpenFundMinuteViewController::didSelectItem(ui::TabBar&, ui::TabBarItem& item)
{
    const int t = item.tag();
    // Without the fund's information the tap is refused and the selection put back on the page
    // still shown.
    if (!recordCode() || t < 1 || t > kPageCount) {
        reloadTabBarStatus(curPage);  // the bar marks the tapped item itself
        return;
    }
    // Another tab turns the page; a tap on the current one skips the scroll and merely asks for
    // its data again. Tag 3 gives page 2.
    if (t != curBtnTag) {
        curPage = t - 1;
        curBtnTag = t;
        scrollToPage(true);
    }
    reloadTabBarStatus(curPage);
    processRefresh();
    setPageNum(curPage);
}

void OpenFundMinuteViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    if (&scrollView != mScrollView)
        return;
    const double width = scrollView.frame().width();
    if (width <= 0)
        return;
    // Gives the page at the left edge, rounded down. With a width of 320, offset 640 gives
    // floor(320 / 320) + 1 = 2, and offset -10 gives -2 + 1 = -1, which the next check drops.
    const int p = int(std::floor((scrollView.contentOffset().x - width) / width)) + 1;
    // A swipe that falls back to the same page ends here and sends no request.
    if (p < 0 || p >= kPageCount || p == curPage)
        return;
    curBtnTag = p + 1;
    // Swiping back to the trend does not ask for it again, unlike a tap on its tab. The other
    // pages are asked if the record has come, but become current either way.
    if (p != 0)
        if (const std::string* code = recordCode())
            requestPage(p, *code);
    curPage = p;
    reloadTabBarStatus(p);
    setPageNum(p);
}

void OpenFundMinuteViewController::menuItemClick(ui::Button* button)
{
    const std::string* code = recordCode();
    const int index = button ? button->tag() : -1;
    if (isviewupdate && code) {
        // A copy, because the requests below run in the engine that owns the record.
        const std::string fund = *code;
        if (index >= 0 && size_t(index) < std::size(kMenuItems)) {
            const int page = kMenuItems[size_t(index)].page;
            // News leaves curPage as it was, so the refresh and the marks further down still refer
            // to the page the user came from.
            if (page < 0) {
                DataEngine::Instance().requestOpenNewsList(fund.c_str());
                ScreenNavigator::current().switchCurView(screens::kFundNewsList);
            } else {
                // Set before scrollToPage() and processRefresh(), which both work from curPage.
                curPage = page;
                curBtnTag = page + 1;
                if (index == kStructureItem)
                    DataEngine::Instance().requestOpenFundStruct(fund.c_str());
                // Slides to the other pages but jumps to the trend without animation.
                scrollToPage(page != 0);
            }
        }
        processRefresh();
        reloadTabBarStatus(curPage);
        setPageNum(curPage);
    }
    // The menu closes even when the choice could not be carried out.
    removeMenuView();
}

// ---- buttons

void OpenFundMinuteViewController::btnAction(int tag)
{
    if (tag == kRefreshButton) {
        processRefresh();
    } else if (tag == kWatchButton) {
        // The watch list is asked for first, then the navigation goes back to the root and from
        // there to the list's screen.
        DataEngine& e = DataEngine::Instance();
        e.requestStockList(107, uint16_t(e.nSelfSelField), 0, 0, 0, 100);
        ScreenNavigator& registry = ScreenNavigator::current();
        registry.popToRootView(true);
        registry.switchCurView(screens::kWatchList);
    }
}

void OpenFundMinuteViewController::pageAction(int tag)
{
    DataEngine& e = DataEngine::Instance();
    std::vector<OpenFundList_Stock>& list = e.openfundstocklist;
    const int n = int(list.size());
    const int i = e.stockfunc_curIndex;
    // The current index belongs to the engine and may not fit the present list, so it is checked
    // before it is used.
    if (n == 0 || i < 0 || i >= n || (tag != kPreviousFund && tag != kNextFund))
        return;
    // Wraps at both ends: in a list of 5, previous from 0 gives 4 and next from 4 gives 0. A list
    // of one gives the same index, and the check below then stops.
    const int next = tag == kPreviousFund ? (i == 0 ? n - 1 : i - 1) : (i + 1 == n ? 0 : i + 1);
    if (next == i)
        return;
    const OpenFundList_Stock& row = list[size_t(next)];
    // Checked before the engine is changed, so a refused row leaves the current fund untouched.
    if (!SecurityCode::fitsRequest(row.getCodeString()))
        return;
    // Index, code and name change together, and before setFundTitle(), which reads the code and
    // name back from the engine.
    e.stockfunc_curIndex = next;
    e.openfund_code = row.getCodeString();
    e.openfund_name = row.getNameString();
    setFundTitle();
    // One check covers the chart as well, since loadSelfView() creates both. The old fund's data
    // is cleared now so that it does not stand under the new title until the answers come.
    if (minInfoBar) {
        minInfoBar->clearViewData();
        minuteView->clearViewData();
        minuteView->reset();
    }
    const std::string code = row.getCodeString();
    e.beginGroupPack();
    // Information before trend, for the reason given in processRefresh().
    e.requestOpenFundInfo(code.c_str());
    e.requestOpenFundTrend(code.c_str());
    e.endGroupPack();
}

void OpenFundMinuteViewController::InfoBarClick(ui::Button* sender, int buttonIndex, int)
{
    const std::string* code = recordCode();
    // Index 2 is the button that loadSelfView() labelled "公告"; other clicks are ignored, as is
    // this one until the information has come.
    if (!sender || sender->tag() != 0 || buttonIndex != 2 || !code)
        return;
    DataEngine::Instance().requestOpenNewsList(code->c_str());
    ScreenNavigator::current().switchCurView(screens::kFundNewsList);
}
