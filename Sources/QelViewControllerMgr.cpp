/*
 * Builds the market screens up front and opens them by id on the delegate's navigation stack.
 * m_screens owns the controllers while view_array holds raw pointers to them by id, so going back
 * and forth reuses the same objects. Both switchCurView overloads sort an id into list menu, typed
 * screen or ordinary screen, pass on any user value, then pop back or push. Instance() has to run
 * before a screen navigates, because it installs the registry as the current ScreenNavigator, and
 * the destructor withdraws those registrations before freeing the screens.
 */
#include "QelViewControllerMgr.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "ErrViewController.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/PlaceholderViewController.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/DecisionMakingTVController.h"
#include "Market/ViewController/FutureMinuteHViewController.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/FuturesKLineViewController.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/GlobalMarketTVContorller.h"
#include "Market/ViewController/HKMarketTVController.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/KlineViewController.h"
#include "Market/ViewController/KeypadController.h"
#include "Market/ViewController/QelFindStockController.h"
#include "Market/ViewController/QelSecurityQueryController.h"
#include "Market/ViewController/StkAddBatController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/OpenFundController.h"
#include "Market/ViewController/OpenFundDetailViewController.h"
#include "Market/ViewController/OpenFundListController.h"
#include "Market/ViewController/OpenFundMinuteViewController.h"
#include "Market/ViewController/OpenFundTableController.h"
#include "Market/ViewController/RecommandController.h"
#include "Market/ViewController/PlantListViewController.h"
#include "Market/ViewController/ProductListViewController.h"
#include "Market/ViewController/ProductMarketController.h"
#include "Market/ViewController/HistoryController.h"
#include "Market/ViewController/PanKouViewController.h"
#include "Market/ViewController/PriceVolumeListController.h"
#include "Market/ViewController/AboutPageController.h"
#include "Market/ViewController/FieldsSettingController.h"
#include "Market/ViewController/QelIconMScreenController.h"
#include "Market/ViewController/QelMainScreenController.h"
#include "Market/ViewController/RefreshRateSettings.h"
#include "Market/ViewController/SoftwareInfomation.h"
#include "Market/ViewController/SystemSettingsController.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "Market/ViewController/StockListExViewController.h"
#include "Market/ViewController/StockListLV2ViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "Market/ViewController/StockPoolViewController.h"
#include "Market/ViewController/StockRelInfoViewController.h"
#include "Market/ViewController/SubscriberLoginC.h"
#include "Market/ViewController/AccountInfoController.h"
#include "Market/ViewController/BindPhoneOKController.h"
#include "Market/ViewController/RegistController.h"
#include "Market/ViewController/SecuritiesTraderListController.h"
#include "Market/ViewController/VerifyCodeController.h"
#include "Qel_IphoneAppDelegate.h"
#include "ShellActions.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Kept for the life of the process (never destroyed at exit, after the engines it talks to).
QelViewControllerMgr* s_instance = nullptr;

// The order the screens are made in; this is also their order on the market observer list.
constexpr std::array kCreationOrder {
    screens::kHome, screens::kFindStock, screens::kKeypad, screens::kRank, screens::kLevel2List,
    screens::kListEx, screens::kGlobalMarket, screens::kHKMarket, screens::kWatchList,
    screens::kHistory, screens::kRecommend, screens::kStock, screens::kIndex, screens::kKline,
    screens::kSectorList, screens::kRelatedInfo, screens::kPanKou, screens::kFundStock,
    screens::kFundMemory, screens::kOpenFund, screens::kFundChart, screens::kIndexContribution,
    screens::kIconMenu, screens::kFundDetail, screens::kFundHolderStock, screens::kFundNewsContent,
    screens::kFundNewsList, screens::kFundShares, screens::kFundStruct, screens::kAccountInfo,
    screens::kBind, screens::kVerifyCode, screens::kSubscriberLogin, screens::kStockAddBatch,
    screens::kProductMarket, screens::kProductList, screens::kPriceVolume, screens::kFuturesChart,
    screens::kFuturesKline, screens::kSecurityQuery, screens::kDecisionMaking, screens::kStockPool,
    screens::kFieldsSetting, screens::kBrowser, screens::kBrokerList, screens::kSettings,
    screens::kRefreshRate, screens::kAttention, screens::kBindOK, screens::kLandscapeChart,
    screens::kLandscapeKline, screens::kFuturesLandscapeChart, screens::kFuturesLandscapeKline,
    screens::kAbout, screens::kSoftwareInfo, screens::kAccountError,
};
// Only the number of entries is compared, so each id still has to be listed once: a repeated id
// would pass here and leave another id's slot null. Now it is 6 + 56 = 62, filling ids 0 to 61.
static_assert(6 + kCreationOrder.size() == QelViewControllerMgr::kScreenCount);  // and the six settings lists

// Screens not built yet are placeholders; a built screen takes its id's case here.
std::unique_ptr<ui::ViewController> makeScreen(int screen)
{
    // The tests run from top to bottom and the first match wins. Unlike a switch, the chain
    // compiles even if two classes carry the same id, and the later one would then never be made.
    if (screen == QelMainScreenController::kScreenId)
        return std::make_unique<QelMainScreenController>();
    if (screen == QelIconMScreenController::kScreenId)
        return std::make_unique<QelIconMScreenController>();
    if (screen == SystemSettingsController::kScreenId)
        return std::make_unique<SystemSettingsController>();
    if (screen == RefreshRateSettings::kScreenId)
        return std::make_unique<RefreshRateSettings>();
    if (screen == FieldsSettingController::kScreenId)
        return std::make_unique<FieldsSettingController>();
    if (screen == AboutPageController::kScreenId)
        return std::make_unique<AboutPageController>();
    if (screen == SoftwareInfomation::kScreenId)
        return std::make_unique<SoftwareInfomation>();
    // responseSecurityStatic reaches these two through chartScreenFor: type 0 opens kIndex, and a
    // type that is neither 0 nor a futures type opens kStock.
    if (screen == screens::kStock)
        return std::make_unique<MinuteViewController>();
    if (screen == screens::kIndex)
        return std::make_unique<MinuteDPViewController>();
    if (screen == MinuteHorizontalViewController::kScreenId)
        return std::make_unique<MinuteHorizontalViewController>();
    if (screen == screens::kIndexContribution)
        return std::make_unique<IndexGXListViewController>();
    if (screen == screens::kPriceVolume)
        return std::make_unique<PriceVolumeListController>();
    if (screen == FuturesMinuteViewController::kScreenId)
        return std::make_unique<FuturesMinuteViewController>();
    if (screen == FutureMinuteHViewController::kScreenId)
        return std::make_unique<FutureMinuteHViewController>();
    if (screen == screens::kKline)
        return std::make_unique<KlineViewController>();
    if (screen == screens::kRelatedInfo)
        return std::make_unique<StockRelInfoViewController>();
    if (screen == StockAttentionViewController::kScreenId)
        return std::make_unique<StockAttentionViewController>();
    if (screen == KLineHorizontalViewControlller::kScreenId)
        return std::make_unique<KLineHorizontalViewControlller>();
    if (screen == FuturesKLineViewController::kScreenId)
        return std::make_unique<FuturesKLineViewController>();
    if (screen == FuturesKLineHViewController::kScreenId)
        return std::make_unique<FuturesKLineHViewController>();
    if (screen == PanKouViewController::kScreenId)
        return std::make_unique<PanKouViewController>();
    // responseACCOUNTERR opens this one.
    if (screen == screens::kAccountError)
        return std::make_unique<ErrViewController>();
    if (screen == screens::kBrowser)
        return std::make_unique<BroPageController>();
    if (screen == StockListViewController::kScreenId)
        return std::make_unique<StockListViewController>();
    if (screen == StockListLV2ViewController::kScreenId)
        return std::make_unique<StockListLV2ViewController>();
    if (screen == StockListExViewController::kScreenId)
        return std::make_unique<StockListExViewController>();
    if (screen == SelfSelListViewController::kScreenId)
        return std::make_unique<SelfSelListViewController>();
    if (screen == HistoryController::kScreenId)
        return std::make_unique<HistoryController>();
    if (screen == KeypadController::kScreenId)
        return std::make_unique<KeypadController>();
    if (screen == QelFindStockController::kScreenId)
        return std::make_unique<QelFindStockController>();
    if (screen == QelSecurityQueryController::kScreenId)
        return std::make_unique<QelSecurityQueryController>();
    if (screen == StkAddBatController::kScreenId)
        return std::make_unique<StkAddBatController>();
    if (screen == GlobalMarketTVContorller::kScreenId)
        return std::make_unique<GlobalMarketTVContorller>();
    if (screen == HKMarketTVController::kScreenId)
        return std::make_unique<HKMarketTVController>();
    if (screen == DecisionMakingTVController::kScreenId)
        return std::make_unique<DecisionMakingTVController>();
    if (screen == PlantListViewController::kScreenId)
        return std::make_unique<PlantListViewController>();
    if (screen == ProductMarketController::kScreenId)
        return std::make_unique<ProductMarketController>();
    if (screen == ProductListViewController::kScreenId)
        return std::make_unique<ProductListViewController>();
    if (screen == StockPoolViewController::kScreenId)
        return std::make_unique<StockPoolViewController>();
    if (screen == RecommandController::kScreenId)
        return std::make_unique<RecommandController>();
    if (screen == SubscriberLoginC::kScreenId)
        return std::make_unique<SubscriberLoginC>();
    if (screen == AccountInfoController::kScreenId)
        return std::make_unique<AccountInfoController>();
    if (screen == RegistController::kScreenId)
        return std::make_unique<RegistController>();
    if (screen == VerifyCodeController::kScreenId)
        return std::make_unique<VerifyCodeController>();
    if (screen == BindPhoneOKController::kScreenId)
        return std::make_unique<BindPhoneOKController>();
    if (screen == SecuritiesTraderListController::kScreenId)
        return std::make_unique<SecuritiesTraderListController>();
    if (screen == OpenFundController::kScreenId)
        return std::make_unique<OpenFundController>();
    if (screen == OpenFundStockViewController::kScreenId)
        return std::make_unique<OpenFundStockViewController>();
    if (screen == OpenFundMemoryViewController::kScreenId)
        return std::make_unique<OpenFundMemoryViewController>();
    if (screen == OpenFundMinuteViewController::kScreenId)
        return std::make_unique<OpenFundMinuteViewController>();
    if (screen == OpenFundDetailViewController::kScreenId)
        return std::make_unique<OpenFundDetailViewController>();
    if (screen == OpenFundNewsContentViewController::kScreenId)
        return std::make_unique<OpenFundNewsContentViewController>();
    if (screen == OpenFundNewsListViewController::kScreenId)
        return std::make_unique<OpenFundNewsListViewController>();
    if (screen == OpenFundSharesViewController::kScreenId)
        return std::make_unique<OpenFundSharesViewController>();
    if (screen == OpenFundStructViewController::kScreenId)
        return std::make_unique<OpenFundStructViewController>();
    if (screen == OpenFundHolderStockViewController::kScreenId)
        return std::make_unique<OpenFundHolderStockViewController>();
    // An id no test above claims still gets a controller, so its view_array slot is filled and the
    // id can be pushed like the others.
    return std::make_unique<PlaceholderViewController>(screen, std::string(QelViewControllerMgr::screenClassName(screen)));
}

// The user value a typed screen takes, by id; null for the others.
using Setter = void (ScreenSetters::*)(int);
// A null result also tells switchCurView that a screen is not typed, so adding a case changes how
// the screen opens: it is popped back to when stacked, where an ordinary screen already on the
// stack is left where it is. The broker list and the rank list are absent because they take their
// value through setListType instead.
Setter typedSetter(int screen)
{
    switch (screen) {
    case screens::kSettings: return &ScreenSetters::setNType;
    case screens::kKeypad: return &ScreenSetters::setQueryType;
    case screens::kKline: return &ScreenSetters::setKlineType;
    case screens::kStockPool: return &ScreenSetters::setPoolType;
    case screens::kFieldsSetting: return &ScreenSetters::setSettingType;
    case screens::kLandscapeKline: return &ScreenSetters::setKlineType;
    case screens::kSoftwareInfo: return &ScreenSetters::setNType;
    default: return nullptr;
    }
}

// Both ends count. These ids lie outside view_array, so they have to be recognised before a
// screenAt lookup, which gives null for them.
bool isListMenu(int id)
{
    return id >= QelViewControllerMgr::kFirstListMenu && id <= QelViewControllerMgr::kLastListMenu;
}


} // namespace

// s_instance is set only once the constructor has returned. A screen that called Instance() from
// its own constructor would find it null and start building another registry.
QelViewControllerMgr& QelViewControllerMgr::Instance()
{
    if (!s_instance) {
        s_instance = new QelViewControllerMgr();
        // Attached after construction, which puts the registry behind any screen that joined the
        // observer list while it was being made.
        DataEngine::Instance().observer.attachObserver(s_instance, false);
        ScreenNavigator::install(s_instance);
    }
    return *s_instance;
}

void QelViewControllerMgr::releaseInstance()
{
    // The pointer is cleared before the delete begins, so a lookup check posted earlier finds null
    // and does nothing. Without an instance this deletes null, which has no effect, and a later
    // Instance() builds a new registry.
    delete std::exchange(s_instance, nullptr);
}

// view_array gets its full size before the body runs, because keepScreen writes into it by index.
QelViewControllerMgr::QelViewControllerMgr() : view_array(kScreenCount, nullptr)
{
    // Makes the six settings lists first; the loop below adds the remaining screens.
    SystemConfigBuilder();
    isneedautoswitch = false;
    // Looked at after the pass that posts it: an answer to the lookup is dispatched (and its
    // request no longer out) before it opens the chart.
    base::NotificationCenter::defaultCenter().addObserver(this, kResponseNotification, [](const base::Notification&) {
        // releaseInstance may run between the post and the task, so the task goes through
        // s_instance and captures no this.
        base::RunLoop::main().post([] {
            if (s_instance)
                s_instance->endLookupGivenUp();
        });
    });
    for (int screen : kCreationOrder)
        keepScreen(screen, makeScreen(screen));
    DataEngine::Instance().setProgressBarValue(2);
}

// The navigator, the notification centre and the data engine hold pointers to this object, so it
// is taken off all three before any screen is destroyed.
QelViewControllerMgr::~QelViewControllerMgr()
{
    // A navigator installed by someone else in the meantime stays in place.
    if (&ScreenNavigator::current() == this)
        ScreenNavigator::install(nullptr);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    DataEngine::Instance().observer.deatchObserver(this);
    // The screens go in reverse order of creation. The vector's own destructor promises no
    // particular order.
    while (!m_screens.empty())
        m_screens.pop_back();
}

// Takes ownership and files the raw pointer under the screen's id. The vector may reallocate as it
// grows, but only the unique_ptrs move, so pointers already in view_array stay valid. The id is
// used as an index unchecked and must lie in 0 to kScreenCount - 1.
void QelViewControllerMgr::keepScreen(int screen, std::unique_ptr<ui::ViewController> controller)
{
    m_screens.push_back(std::move(controller));
    view_array[size_t(screen)] = m_screens.back().get();
}

std::string_view QelViewControllerMgr::screenClassName(int screen)
{
    return screens::className(screen);
}

// Asked for on each call and never stored. It is null while there is no delegate, so callers test
// the result before using it.
ui::NavigationController* QelViewControllerMgr::navigation() const
{
    Qel_IphoneAppDelegate* app = Qel_IphoneAppDelegate::shared();
    return app ? app->NavController() : nullptr;
}

ui::NavigationController* QelViewControllerMgr::NavController() const
{
    return navigation();
}

// Negative ids and ids from 62 up give null; the switch methods rely on this to drop ids they do
// not know.
ui::ViewController* QelViewControllerMgr::screenAt(int screen) const
{
    return screen >= 0 && screen < kScreenCount ? view_array[size_t(screen)] : nullptr;
}

// The order of the tests matters: list menus have no slot in view_array and must be handled before
// the screenAt test. Id 1007, for example, is no list menu, has no setter and no slot, so the call
// ends without touching the stack. When no user value comes along, the setter is skipped and the
// screen keeps the value it had.
void QelViewControllerMgr::switchCurView(int screen, UserInfo userInfo)
{
    // The broker list goes back without animation when it is stacked but is pushed with one, a mix
    // showScreen cannot give with its single flag.
    if (screen == screens::kBrokerList) {
        if (ScreenSetters* list = settersOf(screens::kBrokerList); list && userInfo)
            list->setListType(*userInfo);
        if (!popViewEx(false, screens::kBrokerList))
            push(screens::kBrokerList, true);
        return;
    }
    if (isListMenu(screen)) {
        openList(screen, userInfo, true);
        return;
    }
    // The value is set before the screen is shown, so the screen can already read it when it
    // appears. A typed screen that is stacked takes the new value too and is then popped back to.
    if (Setter setter = typedSetter(screen)) {
        if (ScreenSetters* typed = settersOf(screen); typed && userInfo)
            (typed->*setter)(*userInfo);
        showScreen(screen, true);
        return;
    }
    if (!screenAt(screen))
        return;
    // The rank list opens only with a list type; without one the call is ignored.
    if (screen == screens::kRank) {
        if (userInfo)
            openList(screens::kRank, userInfo, true);
        return;
    }
    // An ordinary screen that is stacked is neither pushed again nor brought to the top. Use
    // switchExistView or popViewEx to go back to it.
    if (isExistView(screen))
        return;
    push(screen, true);
    // The controllers are reused, so a pushed screen could still hold what it showed last time.
    // This also wipes shared data its panels clear, which is why openChart copies the security's
    // name before it comes here.
    clearShowViews(screenAt(screen));
}

// Differs from the two-argument form in more than the animation: the panels of a pushed screen are
// not cleared, and the broker list, the keypad and the landscape K-line are treated as ordinary
// screens, so their user value is not passed on.
void QelViewControllerMgr::switchCurView(int screen, UserInfo userInfo, bool animated)
{
    if (isListMenu(screen)) {
        openList(screen, userInfo, animated);
        return;
    }
    // Each screen named here needs a case in typedSetter, because its result is called below
    // without a null test.
    const bool typed = screen == screens::kKline || screen == screens::kStockPool || screen == screens::kFieldsSetting || screen == screens::kSettings || screen == screens::kSoftwareInfo;
    if (typed) {
        if (ScreenSetters* setters = settersOf(screen); setters && userInfo)
            (setters->*typedSetter(screen))(*userInfo);
        // The K-line screen animates even when the caller asks for none.
        showScreen(screen, screen == screens::kKline || animated);
        return;
    }
    if (!screenAt(screen))
        return;
    if (screen == screens::kRank) {
        if (userInfo)
            openList(screens::kRank, userInfo, animated);
        return;
    }
    if (!isExistView(screen))
        push(screen, animated);
}

// Several menus share the one rank screen, so the menu type is set on every call, before the
// screen shows: id 1003 opens kRank with menu type 1003, and kRank itself passes its own id.
// Without a list type the screen keeps its previous one.
void QelViewControllerMgr::openList(int menuType, UserInfo listType, bool animated)
{
    if (ScreenSetters* list = settersOf(screens::kRank)) {
        if (listType)
            list->setListType(*listType);
        list->setMenuType(menuType);
    }
    showScreen(screens::kRank, animated);
}

// Null both for an id without a screen and for a screen that does not implement ScreenSetters,
// since a dynamic_cast of null is null. Callers test it and go on to show the screen either way.
ScreenSetters* QelViewControllerMgr::settersOf(int screen) const
{
    return dynamic_cast<ScreenSetters*>(screenAt(screen));
}

// Going back drops whatever lies above the screen: with home, K-line and keypad stacked, showing
// the K-line removes the keypad.
void QelViewControllerMgr::showScreen(int screen, bool animated)
{
    if (!popViewEx(animated, screen))
        push(screen, animated);
}

// The stack is handed a raw pointer and ownership stays with m_screens. Nothing here looks for the
// screen on the stack, so callers do that first. With no stack or no such screen the call does
// nothing.
void QelViewControllerMgr::push(int screen, bool animated)
{
    ui::NavigationController* stack = navigation();
    ui::ViewController* controller = screenAt(screen);
    if (stack && controller)
        stack->pushViewController(controller, animated);
}

// Screens that are not ViewBaseControllers, and views that are not ViewBase, are passed over.
void QelViewControllerMgr::clearShowViews(ui::ViewController* screen)
{
    auto* market = dynamic_cast<ViewBaseController*>(screen);
    if (!market)
        return;
    for (ui::View* view : market->getShowViews())
        if (auto* shown = dynamic_cast<ViewBase*>(view))
            shown->clearViewData();
}

// Tells whether the screen is anywhere on the stack, not whether it is on top.
bool QelViewControllerMgr::isExistView(int screen)
{
    ui::ViewController* controller = screenAt(screen);
    return controller && ViewBaseController::_isfindVBCinNav(navigation(), controller);
}

// Goes back to a stacked screen one pop at a time, and to the root when the screen is not stacked
// or there is no stack.
void QelViewControllerMgr::switchExistView(int screen)
{
    ui::NavigationController* stack = navigation();
    if (!stack || !isExistView(screen)) {
        popToRootView();
        return;
    }
    const auto& controllers = stack->viewControllers();
    const auto at = std::find(controllers.begin(), controllers.end(), screenAt(screen));
    // The number of screens above the target, fixed before the first pop changes the stack. With
    // five controllers and the target at index 1 it is 5 - 1 - 1 = 3: two pops without animation,
    // then an animated one. A target already on top gives 0 and nothing moves.
    const long pops = controllers.end() - at - 1;
    for (long i = 0; i < pops; ++i)
        stack->popViewControllerAnimated(i == pops - 1);
}

// Index 0 is the root and getControllerCount() - 1 the top. The negative test comes before the
// cast to size_t, which would turn -1 into a huge index.
ui::ViewController* QelViewControllerMgr::getUIControllerByIndex(int index)
{
    ui::NavigationController* stack = navigation();
    if (!stack || index < 0 || size_t(index) >= stack->viewControllers().size())
        return nullptr;
    return stack->viewControllers()[size_t(index)];
}

// No stack counts as 0, the same as an empty one.
int QelViewControllerMgr::getControllerCount()
{
    ui::NavigationController* stack = navigation();
    return stack ? int(stack->viewControllers().size()) : 0;
}

void QelViewControllerMgr::popView(bool animated)
{
    if (ui::NavigationController* stack = navigation())
        stack->popViewControllerAnimated(animated);
}

// False means the stack was not touched, which callers take as the sign to push. A screen that is
// already on top also gives true.
bool QelViewControllerMgr::popViewEx(bool animated, int screen)
{
    if (!isExistView(screen))
        return false;
    navigation()->popToViewController(screenAt(screen), animated);
    return true;
}

// Each market screen above the root gets dropSelfView before it leaves the stack. The overload
// with showBar skips that step, so the two are not interchangeable.
void QelViewControllerMgr::popToRootView()
{
    ui::NavigationController* stack = navigation();
    if (!stack)
        return;
    // A copy, so the loop does not depend on the stack's own list staying unchanged while the
    // screens drop their views. It starts at 1 because the root stays.
    const std::vector<ui::ViewController*> controllers = stack->viewControllers();
    for (size_t i = 1; i < controllers.size(); ++i)
        if (auto* screen = dynamic_cast<ViewBaseController*>(controllers[i]))
            screen->dropSelfView();
    stack->popToRootViewControllerAnimated(false);
}

void QelViewControllerMgr::popToRootView(bool showBar)
{
    ui::NavigationController* stack = navigation();
    if (!stack)
        return;
    // The flag is turned round: showBar true means hidden false.
    stack->setNavigationBarHidden(!showBar);
    stack->popToRootViewControllerAnimated(false);
}

// This and the next three methods only forward, so a change in behaviour belongs in the shell
// functions. Screens call them through the ScreenNavigator interface.
void QelViewControllerMgr::toolbarAction(int tag)
{
    shell::toolbarAction(tag);
}

void QelViewControllerMgr::enterTrade()
{
    shell::enterTrade();
}

bool QelViewControllerMgr::savedAccountStartsSession()
{
    return shell::savedAccountStartsSession();
}

void QelViewControllerMgr::openNewsPage(const std::string& path, const std::string& title, bool popBack)
{
    shell::openNewsPage(path, title, popBack);
}

// Runs the delegate's termination handler directly, and does nothing when there is no delegate.
void QelViewControllerMgr::applicationWillTerminate()
{
    if (Qel_IphoneAppDelegate* app = Qel_IphoneAppDelegate::shared())
        app->applicationWillTerminate(ui::Application::Instance());
}
