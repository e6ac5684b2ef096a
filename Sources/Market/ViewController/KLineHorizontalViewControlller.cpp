/*
 * Runs the landscape K-line chart: it lays out chart, toolbar and adjustment menu, and asks for
 * the data they show. The open security and its answers live in the shared DataEngine, so the
 * methods read the code from there instead of keeping their own. Most requests go out as a batch:
 * clear the queue, begin the group, add requests, end the group. Answers return through the
 * response methods, which redraw the price line or the chart. Leaving the screen or walking to
 * another stock puts the adjustment back to none.
 */
#include "Market/ViewController/KLineHorizontalViewControlller.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/HKLineView.h"
#include "Market/View/KLineCodes.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "Market/ViewController/MenuSlide.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Screen.h"
#include "Util/ColorConstant.h"

namespace {

constexpr double kLandscapeScrollInterval = 0.3;
constexpr int kLandscapeLiftCount = 1;
constexpr double kMenuX = 98;
constexpr double kMenuWidth = 90;
constexpr double kLandscapeMenuHeight = 105;
constexpr double kButtonInset = 100;
constexpr gfx::Size kButtonSize { 95, 32 };
constexpr int kMenuRows = 3;

} // namespace

KLineHorizontalViewControlller::KLineHorizontalViewControlller() : LandscapeKLineScreen(kLandscapeScrollInterval, kLandscapeLiftCount) {}

KLineHorizontalViewControlller::~KLineHorizontalViewControlller() = default;

KLineView* KLineHorizontalViewControlller::chart() const
{
    return klineView;
}

void KLineHorizontalViewControlller::loadSelfView()
{
    const double W = landscapeWidth(), H = landscapeHeight();
    auto chartView = std::make_unique<HKLineView>(gfx::Rect { 0, kNavBarHeight, W, H - kNavBarHeight - kToolBarHeight }, this);
    // The raw pointer is taken before ownership moves on to the view tree; afterwards chartView is
    // empty.
    klineView = chartView.get();
    loadLandscapeViews(std::move(chartView));

    auto button = ui::Button::create(ui::ButtonType::Custom, { W - kButtonInset, kNavBarHeight + 1, kButtonSize.width, kButtonSize.height });
    button->setBackgroundImage(gfx::Image::named("BG_W55H32.png"));
    button->setTag(1);
    button->setTitle("除权");
    button->setTitleColor(gfx::Color::whiteColor());
    button->setTitleColor(*ColorConstant::grayColor(), ui::ControlStateHighlighted);
    button->setFont(gfx::Font::boldSystemFont(14));
    // The button acts on touch down, so the menu starts moving before the finger lifts.
    button->addTarget(this, [this](ui::Control& c) { btnERAction(static_cast<ui::Button*>(&c)); }, ui::ControlEventTouchDown);
    // Below the navigation bar in the stacking order, and the menu below this button, so the menu
    // slides out from behind both.
    btnER = static_cast<ui::Button*>(mainView->insertSubviewBelow(std::move(button), navbar));

    auto menu = std::make_unique<CustomMenuView>(gfx::Rect { W - kMenuX, kMenuHiddenTop, kMenuWidth, kLandscapeMenuHeight }, this);
    menu->setRowNum(kMenuRows);
    menu->setColNum(1);
    // The rows' tags come back in menuItemClick, where they are compared with the kExRight
    // constants.
    menu->setMenuItemsArray({ "前复权", "后复权", "不复权" });
    menu->attach(this);
    menu->setNeedsDisplay();
    // Put away it lies behind the navigation bar, its last row under the clock: hidden there.
    menu->setHidden(true);
    exRightMenuV = static_cast<CustomMenuView*>(mainView->insertSubviewBelow(std::move(menu), btnER));
}

void KLineHorizontalViewControlller::viewWillAppear(bool animated)
{
    LandscapeKLineScreen::viewWillAppear(animated);
    // The mode may have changed while another screen was on top: the button names the one in force.
    btnER->setTitle(kline_codes::exRightName(DataEngine::Instance().stockERType));
    // The toolbar is built anew at each appearance; buildToolBarContents takes the old one off
    // first, so bars do not pile up.
    buildToolBarContents();
    setPriceInfo();
    landscape::presentNavBar(*navbar, navigationController(), DataEngine::Instance().stk_name, DataEngine::Instance().stk_code);
}

std::string KLineHorizontalViewControlller::openCode() const
{
    return DataEngine::Instance().stk_code;
}

void KLineHorizontalViewControlller::requestQuote(const char* code)
{
    DataEngine::Instance().requestDynamic(code);
}

void KLineHorizontalViewControlller::removeSelfView()
{
    // Also clears the shared adjustment mode, so the next chart does not inherit it.
    resetEXRightMenu();
    navbar->setHiddenPageFlipBtn(false);
}

void KLineHorizontalViewControlller::buildToolBarContents()
{
    if (customtoolbar)
        customtoolbar->removeFromSuperview();
    const double W = landscapeWidth(), H = landscapeHeight();
    auto bar = std::make_unique<CustomToolBar>(gfx::Rect { 0, H - kToolBarHeight, W, kToolBarHeight }, this);
    fillToolBar(*bar);
    customtoolbar = mainView->addSubview(std::move(bar));
}

void KLineHorizontalViewControlller::setPriceInfo()
{
    DataEngine& e = DataEngine::Instance();
    // Both pointers may still be null before the first answers; the price line is then left as it
    // is.
    if (e.securitystaticlist && e.stk_dynamic)
        landscape::showPriceLine(navbar, *e.stk_dynamic);
}

// Asks for the chart's data again in one of two ways, as klineRefreshes decides from the cycle and
// full: the quote with the latest bars when the loaded bars can be carried on, or static data,
// quote and the whole run of bars up to now. Without a sendable code it returns before the queue
// is cleared, so pending requests survive.
void KLineHorizontalViewControlller::processRefresh(bool full)
{
    DataEngine& e = DataEngine::Instance();
    // Copied, so the c_str() pointers below stay valid even if the engine's own string changes.
    const std::string code = e.stk_code;
    if (!isSendableCode(code))
        return;
    const int cycle = klineView->m_selcycle;
    e.clearRequestQueue(1);
    e.beginGroupPack();
    if (klineRefreshes(e, cycle, full)) {
        e.requestDynamic(code.c_str());
        e.requestMargKline(1, e.klineRefreshCount());
    } else {
        e.requestSecuritySData(code.c_str());
        e.requestDynamic(code.c_str());
        e.requestKlineToNow(code.c_str(), int8_t(cycle));
    }
    // Inside the group, so an index request that is due travels with the same batch.
    requestIndexWhenDue(e);
    e.endGroupPack();
}

void KLineHorizontalViewControlller::responseUpdate(void* timer)
{
    const DataEngine& e = DataEngine::Instance();
    // The stamp is not renewed here: once the interval has passed every tick refreshes.
    if (isRefreshDue(timer, e.updatetimer3, e.t3))
        processRefresh(false);
}

void KLineHorizontalViewControlller::responseKline(void*)
{
    // The chart is not redrawn from here; this handler brings the bar's price line up to date.
    setPriceInfo();
}

void KLineHorizontalViewControlller::responseStockEXRight(void*)
{
    // An answer that arrives while the screen is not showing causes no redraw.
    if (isviewupdate)
        klineView->setNeedsDisplay();
}

bool KLineHorizontalViewControlller::isEXRightMenuShown() const
{
    // Read from the menu's own place: its top lies below the button's bottom less 140 points.
    return exRightMenuV->frame().y() > ui::Screen::applicationFrame().y() + kNavBarHeight + kButtonSize.height - 140;
}

void KLineHorizontalViewControlller::btnERAction(ui::Button*)
{
    if (isEXRightMenuShown())
        removeEXRightMenu();
    else
        showEXRightMenu();
}

void KLineHorizontalViewControlller::slideEXRightMenu(double top)
{
    // The last argument is true just for the slide to the hidden place. Comparing doubles exactly
    // works because callers pass the constant itself, so a computed top must not be passed here.
    slidePopUp(*exRightMenuV, top, kMenuSlide, top == kMenuHiddenTop);
}

void KLineHorizontalViewControlller::showEXRightMenu()
{
    slideEXRightMenu(kMenuShownTop);
}

void KLineHorizontalViewControlller::removeEXRightMenu()
{
    slideEXRightMenu(kMenuHiddenTop);
}

// Applies a row of the adjustment menu. Forward and backward need data: the button is renamed at
// once, and the chart is redrawn when responseStockEXRight reports the answer. No adjustment needs
// no request, so the mode is cleared and the chart redrawn here. With an unsendable code the first
// two change nothing, yet the menu closes in each case.
void KLineHorizontalViewControlller::menuItemClick(ui::Button* row)
{
    if (!row)
        return;
    DataEngine& e = DataEngine::Instance();
    const int choice = row->tag();
    if (choice == kExRightForward || choice == kExRightBackward) {
        // Sent alone; the engine takes the mode when it sends.
        if (isSendableCode(e.stk_code)) {
            btnER->setTitle(kline_codes::exRightName(choice));
            e.requestStockEXRight(e.stk_code.c_str(), uint8_t(choice), true);
        }
    } else if (choice == kExRightNone) {
        btnER->setTitle(kline_codes::exRightName(choice));
        KLineView::clearExRightMode();
        klineView->setNeedsDisplay();
    }
    removeEXRightMenu();
}

void KLineHorizontalViewControlller::resetEXRightMenu()
{
    // The title is set apart from the mode, since clearing the mode does not touch the button;
    // both must change together or the button names the wrong one.
    btnER->setTitle(kline_codes::exRightName(kExRightNone));
    removeEXRightMenu();
    KLineView::clearExRightMode();
}

void KLineHorizontalViewControlller::turnToPortrait()
{
    DataEngine& e = DataEngine::Instance();
    // Types 0 and 8 go to the index screen, other types to the stock screen.
    const int target = e.stk_type == 0 || e.stk_type == 8 ? screens::kIndex : screens::kStock;
    const std::string code = e.stk_code;
    // The portrait K-line page starts on day bars.
    if (klineView->m_selcycle != kCycleDay && isSendableCode(code)) {
        e.clearRequestQueue(1);
        e.beginGroupPack();
        // The quote is asked for just when none is held; the bars are needed in either case.
        if (!e.stk_dynamic)
            e.requestDynamic(code.c_str());
        e.requestKline(code.c_str(), kCycleDay, 0, kKLineChartBars);
        e.endGroupPack();
    }
    // Set before the screen is shown, so it opens on the K-line page.
    e.nMinViewPageNumber = 1;
    landscape::showScreen(target);
}

// Switches to the landscape intraday chart. Requests go out when the static data is missing or
// belongs to another code, or when there are no minutes; otherwise the held data is shown without
// a round trip.
void KLineHorizontalViewControlller::HViewNavToolBarSwitchAction(ui::Button*)
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    const bool staleStatic = !e.securitystaticlist || e.securitystaticlist->code != code;
    const bool noMinutes = !e.stk_minute || e.stk_minute->mins.empty();
    if ((staleStatic || noMinutes) && isSendableCode(code)) {
        e.clearRequestQueue(1);
        e.beginGroupPack();
        if (staleStatic)
            e.requestSecuritySData(code.c_str());
        e.requestDynamic(code.c_str());
        // The information-mine time accompanies the minutes when the security was opened from that
        // list.
        if (e.list_infoMine)
            e.requestInfoMinTime(code.c_str(), e.infoMineTime);
        e.requestMinute(code.c_str());
        e.endGroupPack();
    }
    landscape::showScreen(screens::kLandscapeChart);
}

// Walks to the previous or next security by the sender's tag. A futures contract moves to its own
// screen, an index stays on this one, and without a step nothing is sent. The group is opened
// before the branch, so each branch has to end it itself.
void KLineHorizontalViewControlller::HViewNavToolBarPageAction(ui::Button* sender)
{
    if (!sender)
        return;
    SecurityWalk::Member member = walkMember();
    member.futuresScreen = FuturesKLineHViewController::kScreenId;
    member.indexScreen = SecurityWalk::kStay;
    const std::optional<SecurityWalk::Step> step = SecurityWalk::step(sender->tag(), member);
    if (!step)
        return;
    DataEngine& e = DataEngine::Instance();
    e.clearRequestQueue(1);
    e.beginGroupPack();
    if (step->screen == FuturesKLineHViewController::kScreenId) {
        SecurityWalk::addFuturesBatch(step->row, true);
        e.endGroupPack();
        // The stock's day bars would pass on screen 54 for the contract's: they go, so that it
        // loads the contract's own.
        klineView->clearViewData();
        SecurityWalk::leaveFor(step->screen);
    } else {
        // Staying: the new security starts on day bars without adjustment.
        navbar->setNavTitle("", "");
        if (customtoolbar)
            customtoolbar->expandToolBar(0, false);
        // View state and old bars go before the new requests, so the former security's bars are
        // not shown under the new name.
        klineView->reset();
        klineView->clearViewData();
        resetEXRightMenu();
        // Points into step, which lives until the method returns.
        const char* code = step->row.code.c_str();
        e.requestSecuritySData(code);
        e.requestDynamic(code);
        e.requestKline(code, kCycleDay, 0, kKLineChartBars);
        e.requestMinute(code);
        e.endGroupPack();
    }
    landscape::showNavTitle(*navbar, e.stk_name, e.stk_code);
}
