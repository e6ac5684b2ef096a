/*
 * Assembles the root screen from a paged scroll view, an icon grid, a shortcut row, a toolbar and
 * the index ticker, and keeps the index quotes fresh. Shortcut taps go through the grid's tag
 * table with this screen's own list type. Ticks, a return to the foreground and a connection break
 * all lead to requestIndex; where it can't be sent at once, isRequestIndexInfo is raised instead.
 * The answer sets savDistance, the time from which the next interval is counted.
 */
#include "Market/ViewController/QelMainScreenController.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/BroPageHomeController.h"
#include "Market/ViewController/IconBtnFile.h"
#include "Market/ViewController/QelIconMScreenController.h"
#include "UI/Application.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "UI/Toolbar.h"

#include <algorithm>

namespace {

// The pages end where the toolbar begins: in a frame 460 high both meet at 376, and the toolbar
// reaches down to 416.
constexpr double kMainBelowPages = 84;    // toolbar 40 and navigation bar 44
constexpr double kTickerBottom = 111; // the ticker's top above the application frame's bottom
constexpr double kMainToolbarHeight = 40;
// A little under a whole interval, so a tick that comes slightly early still counts as due. With
// t4 at 10, quotes are due once more than 9.5 old.
constexpr double kIndexDueShare = 0.95;
// With t4 at 10, a return to the foreground asks again only when more than 40 has passed since
// savDistance.
constexpr double kAwayIntervals = 4.0;
constexpr const char* kNewsPage = "/wap/html/1/market/index.html";
constexpr const char* kNewNewsPage = "/wap/news/news/gaoduan/index.html";

} // namespace

QelMainScreenController::QelMainScreenController()
{
    setTitle(DataEngine::Instance().ProName);
}

QelMainScreenController::~QelMainScreenController() = default;

void QelMainScreenController::loadSelfView()
{
    DataEngine& engine = DataEngine::Instance();
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double AW = A.width(), AH = A.height();
    titleC->setTitleText(engine.ProName);
    titleC->hideTitleIcon(false);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);

    auto main = std::make_unique<ui::View>(gfx::Rect { 0, 0, AW, AH });
    // Kept as a plain pointer because ownership goes to setView further down, while the ticker is
    // still to be added through it.
    mainScreenView = main.get();

    auto pages = std::make_unique<ui::ScrollView>(gfx::Rect { 0, 0, AW, AH - kMainBelowPages });
    pages->setBackgroundColor(gfx::Color::black());
    pages->setPagingEnabled(true);
    pages->setScrollEnabled(false);
    pages->setContentSize({ pages->frame().width() * kPages, pages->frame().height() });
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setShowsVerticalScrollIndicator(false);
    pages->setCanCancelContentTouches(false);
    pages->setDirectionalLockEnabled(true);
    pages->setDelegate(this);
    mScrollView = mainScreenView->addSubview(std::move(pages));

    auto dots = std::make_unique<ui::PageControl>(gfx::Rect { 0, AH - 123, AW, 10 });
    dots->setBackgroundColor(gfx::Color::clear());
    dots->setUserInteractionEnabled(false);
    dots->setNumberOfPages(kPages);
    dots->setCurrentPage(0);
    dots->setHidden(true);

    broController = std::make_unique<BroPageHomeController>();
    broController->view()->setFrame({ 0, 0, AW, AH });
    broController->titleC->setTitleText(engine.ProName);
    broController->loadUrl(engine.QSHome);

    icnViewController = std::make_unique<QelIconMScreenController>();
    icnViewController->view()->setFrame({ 0, 0, AW, AH });
    // The scroll view and the grid's controller must both exist by now; otherwise the call returns
    // without placing the grid.
    loadScrollViewWithPage(0);

    auto bar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, AH - kMainBelowPages, AW, kMainToolbarHeight });
    bar->setTintColor(gfx::Color::black());
    toolbar2 = mainScreenView->addSubview(std::move(bar));
    pageControl = mainScreenView->addSubview(std::move(dots));
    loadToolbar2();

    // viewWillAppear switches to the page stored here, so a newly loaded screen starts on the
    // first one.
    engine.nMainScreenPageNumber = 0;
    setView(std::move(main));
    listType.reset();
    showNavRightBtn();
    // Runs after the grid has been placed, so the shortcut buttons are added later to the same
    // scroll view and lie over it.
    setTopItems();
    mainScreenView->addSubview(std::make_unique<IndexBarView>(gfx::Rect { 30, AH - kTickerBottom, AW - 30, IndexBarView::kHeight }, this));
}

void QelMainScreenController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    setTitle("返回");
    DataEngine& engine = DataEngine::Instance();
    switchPage(engine.nMainScreenPageNumber);
    // While the program starts the notice is one of its own start-up requests (and the only
    // server is the dispatch server); once it has ended there is none to ask.
    if (!engine.bInit && !ui::Application::Instance().isTerminated())
        engine.requestScrollWml();
}

// Tears nothing down: the broker page is only sent back to its home address and title, and the
// pages and the grid stay for the next showing.
void QelMainScreenController::removeSelfView()
{
    if (!broController)
        return;
    broController->loadUrl(DataEngine::Instance().QSHome);
    broController->titleC->setTitleText(DataEngine::Instance().ProName);
}

void QelMainScreenController::loadScrollViewWithPage(int page)
{
    if (page < 0 || page >= kPages || !mScrollView || !icnViewController)
        return;
    const gfx::Rect area = mScrollView->frame();
    // Pages lie side by side, so page 1 of an area 320 wide starts at x 320.
    icnViewController->view()->setFrame({ page * area.width(), 0, area.width(), area.height() });
    // takeView gives the view away, so it's called only while the scroll view isn't yet the
    // parent. A later call just moves the frame.
    if (icnViewController->view()->superview() != mScrollView)
        mScrollView->addSubview(icnViewController->takeView());
}

void QelMainScreenController::switchPage(int page)
{
    if (!mScrollView)
        return;
    const double x = mScrollView->frame().width() * page;
    // Going to the first page also takes a broker page that has been browsed away from its start
    // back to the home address.
    if (page == 0 && broController && broController->isGoBackPage()) {
        broController->reset();
        broController->loadUrl(DataEngine::Instance().QSHome);
    }
    mScrollView->setContentOffset({ x, 0 }, true);
}

// The first icons of the file once more, above the grid, acting through sendAction.
void QelMainScreenController::setTopItems()
{
    if (!mScrollView)
        return;
    const double width = ui::Screen::applicationFrame().width();
    const std::vector<IconBtnFile::Icon> icons = IconBtnFile::bundled();
    // A list shorter than four icons gives that many shortcuts, and an empty one gives none.
    const size_t count = std::min<size_t>(kShortcuts, icons.size());
    for (size_t i = 0; i < count; ++i) {
        auto button = ui::Button::create(ui::ButtonType::Custom, IconBtnFile::iconFrame(int(i), width));
        button->setImage(gfx::Image::named(icons[i].image));
        button->setTag(icons[i].tag);
        button->addTarget(this, [this](ui::Control& sender) { sendAction(sender); }, ui::ControlEventTouchUpInside);
        // The scroll view owns the buttons; these pointers only serve to move them later.
        m_shortcuts.push_back(mScrollView->addSubview(std::move(button)));
    }
    if (ui::ScrollView* grid = icnViewController ? icnViewController->iconScrollView() : nullptr)
        grid->setDelegate(this);
}

void QelMainScreenController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // The paged scroll view has the same delegate, so its scrolling must be told apart from the
    // grid's and ignored.
    if (!icnViewController || &scrollView != icnViewController->iconScrollView())
        return;
    const double width = ui::Screen::applicationFrame().width();
    for (size_t i = 0; i < m_shortcuts.size(); ++i) {
        gfx::Rect frame = IconBtnFile::iconFrame(int(i), width);
        // Worked out from the resting frame each time, not from the last position, so errors can't
        // add up. An icon resting at y 10 stands at -20 once the grid has scrolled by 30.
        frame.origin.y -= scrollView.contentOffset().y;
        m_shortcuts[i]->setFrame(frame);
    }
}

void QelMainScreenController::sendAction(ui::Control& sender)
{
    // The queue is left alone here, so requests already waiting survive a shortcut tap.
    QelIconMScreenController::runIconTag(sender.tag(), listType, *this, { .clearsQueue = false, .brokerPage = false });
}

void QelMainScreenController::goBackPage()
{
    if (broController)
        broController->goBackPage();
}

void QelMainScreenController::toolbarAction(ui::BarButtonItem& sender)
{
    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    switch (sender.tag()) {
    case 1:
        // The stack is emptied down to the root first, so repeated toolbar taps don't pile screens
        // on each other.
        registry.popToRootView();
        registry.switchCurView(screens::kWatchList);
        engine.requestStockList(107, uint16_t(engine.nSelfSelField), 0, 0, 0, 100);
        break;
    case 2:
        ScreenNavigator::current().enterTrade();
        break;
    case 3:
        registry.popToRootView();
        ScreenNavigator::current().openNewsPage(engine.nF10InfoIndex == 1 ? kNewNewsPage : kNewsPage, "资讯", false);
        break;
    case 4:
        registry.popToRootView();
        registry.switchCurView(screens::kSettings, screens::kFunctionSettings);
        break;
    default:  // "首页" is this screen
        break;
    }
}

void QelMainScreenController::didBecomeActive(const base::Notification&)
{
    DataEngine& engine = DataEngine::Instance();
    if (now() - savDistance > double(engine.t4) * kAwayIntervals) {
        // During start-up the quotes are only marked as wanted; otherwise the mark is taken down
        // and they are asked for at once.
        if (engine.bInitStatus) {
            engine.isRequestIndexInfo = true;
        } else {
            engine.isRequestIndexInfo = false;
            engine.requestIndex();
        }
    }
    saveCurDistance();
}

void QelMainScreenController::marketBreak(const base::Notification&)
{
    DataEngine& engine = DataEngine::Instance();
    engine.isRequestIndexInfo = true;
    // After every screen has answered the break: a request of its own now would be dropped,
    // and its connection cut, by a screen that starts afresh.
    base::RunLoop::main().post([&engine] {
        // Checked when the task runs, not when it's posted. If the mark has been taken down since,
        // there is nothing left to ask; if the engine is busy or starting up, the mark stays up.
        // Only the engine is captured, so the task doesn't depend on this screen.
        if (!engine.isRequestIndexInfo || engine.isbusy || engine.bInitStatus)
            return;
        engine.isRequestIndexInfo = false;
        engine.requestIndex();
    });
}

void QelMainScreenController::responseIndex(void*)
{
    // The interval counts from when the quotes shown were asked: a broker that answers late must
    // not stretch it, or the ticker would skip every other tick and leave its connection idle.
    const double asked = DataEngine::Instance().health().lastAnswered().at;
    // Without a recorded time the arrival of the answer counts instead.
    savDistance = asked > 0 ? asked : now();
}

void QelMainScreenController::responseUpdate(void* tick)
{
    DataEngine& engine = DataEngine::Instance();
    // The tick is recognised by comparing its pointer with the engine's timers; a null tick
    // matches neither and does nothing.
    if (tick && tick == engine.updatetimer4.get()) {
        if (now() - savDistance <= double(engine.t4) * kIndexDueShare)
            return;
        if (engine.isbusy) {
            // A busy engine gets no second request, only the mark that the index is still wanted.
            engine.isRequestIndexInfo = true;
        } else {
            engine.isRequestIndexInfo = false;
            engine.requestIndex();
            noteWholeAsk();
        }
    } else if (tick && tick == engine.updatetimer5.get() && !engine.isbusy) {
        // Unlike the index, a notice that falls due while the engine is busy leaves no mark; the
        // next tick of its timer tries again.
        engine.requestScrollWml();
    }
}
