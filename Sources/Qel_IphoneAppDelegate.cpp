#include "Qel_IphoneAppDelegate.h"

#include "AccountText.h"
#include "Core/Log.h"
#include "Core/Moment.h"
#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TradeAccounts.h"
#include "Market/CustomClasses/TradeNavigator.h"
#include "Market/CustomClasses/TradeNotices.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/ViewController/KeypadController.h"
#include "QelTradeShell.h"
#include "QelViewControllerMgr.h"
#include "ShellActions.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/ProgressView.h"
#include "UI/Renderer.h"
#include "UI/Screen.h"
#include "UI/Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr double kProgressTick = 0.1;
constexpr double kAlertDelayFirstStart = 0.1;
constexpr double kAlertDelay = 0.3;
constexpr int kResignWaitMs = 100;
const gfx::Rect kSplashFrame { 20, 40, 280, 360 };

// The first saved mobile account has a number: the first screen is then the market's.
bool firstAccountHasMobile(const TradeDataEngine& trade)
{
    char mobile[kAccountTextSize] {};
    return !trade.MobileAccountArray.empty() && accountText(trade.MobileAccountArray.front().mobile, mobile);
}

std::string upgradeMessage(const DataEngine& engine)
{
    return "  当前版本：" + engine.strCurVerNo + " \n  最新版本：" + engine.newverno + " \n  是否升级您当前使用的版本";
}

} // namespace

Qel_IphoneAppDelegate::Qel_IphoneAppDelegate(ui::Window& window)
    : m_window(window)
    , m_tradeShell(std::make_unique<QelTradeShell>(*this))
{
    pauseMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // Every K-line answer recomputes the indicators the charts draw.
    KLineIndicators::install();
    WTShell::install(m_tradeShell.get());
    TradeNavigator::install(&WTViewControllerMgr::marketEntry());
    TradeAccounts::install(&WTViewControllerMgr::marketAccounts());
    TradeNotices::install(&WTViewControllerMgr::marketNotices());
    TradeDataEngine::Instance().screenRegistry = &WTViewControllerMgr::engineEntry();
}

Qel_IphoneAppDelegate::~Qel_IphoneAppDelegate()
{
    // The trade screens leave the stack while it is still there.
    HasMobileLogin::releaseInstance();
    WTViewControllerMgr::releaseInstance();
    WTShell::install(nullptr);
    TradeNavigator::install(nullptr);
    TradeAccounts::install(nullptr);
    TradeNotices::install(nullptr);
    TradeDataEngine& trade = TradeDataEngine::Instance();
    if (trade.screenRegistry == &WTViewControllerMgr::engineEntry())
        trade.screenRegistry = nullptr;
    if (m_window.rootViewController() == m_NavController.get())
        m_window.setRootViewController(nullptr);
    DataEngine::Instance().repeatStartupStep = nullptr;
    if (ui::Application::Instance().delegate() == this)
        ui::Application::Instance().setDelegate(nullptr);
}

Qel_IphoneAppDelegate* Qel_IphoneAppDelegate::shared()
{
    return dynamic_cast<Qel_IphoneAppDelegate*>(ui::Application::Instance().delegate());
}

void Qel_IphoneAppDelegate::sendFirstRequest()
{
    if (m_firstRequestSent)
        return;
    m_firstRequestSent = true;
    DataEngine& engine = DataEngine::Instance();
    engine.setProgressBarValue(1);
    engine.bInit = true;
    bShowAD = true;
    news.clear();
    engine.repeatStartupStep = [this, &engine] {
        if (engine.bInitStatus)
            engine.requestServerlist(0);
        else
            requestInitInfoAgain(engine.progFlag);
    };
    engine.requestServerlist(0);
    base::log::moment("request");
}

void Qel_IphoneAppDelegate::applicationDidFinishLaunching(ui::Application& application)
{
    DataEngine& engine = DataEngine::Instance();
    // Out first: its answer is on its way while the views are made.
    sendFirstRequest();
    application.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    progTimer = base::RunLoop::main().scheduleTimer(kProgressTick, true, [this](base::Timer&) { progressRun(); });

    const gfx::Rect screen = ui::Screen::bounds();
    const double y = screen.y(), w = screen.width(), h = screen.height();

    auto spinner = std::make_unique<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    spinner->setCenter({ 100, y + h - 59 });
    spinner->setHidesWhenStopped(true);
    spinner->startAnimating();

    auto bar = std::make_unique<ui::ProgressView>();
    bar->setFrame({ 0, 0, 200, 20 });
    bar->setCenter({ 160, 450 });
    bar->setBackgroundColor(gfx::Color::clear());
    bar->setProgress(0);

    auto tip = std::make_unique<ui::Label>(gfx::Rect { 115, y + h - 75, 100, 30 });
    tip->setTextColor(gfx::Color::whiteColor());
    tip->setBackgroundColor(gfx::Color::clear());
    tip->setText("初始化中...");

    auto under = std::make_unique<MainBGView>(screen, this);
    auto welcome = std::make_unique<ui::View>(screen);
    welcome->setBackgroundColor(gfx::Color::black());
    under->addSubview(std::make_unique<ui::ImageView>(kSplashFrame))->setImage(gfx::Image::named("Default.png"));

    underView = welcome->addSubview(std::move(under));
    progTip = welcome->addSubview(std::move(tip));
    welcomeV = m_window.addSubview(std::move(welcome));
    progV = m_window.addSubview(std::move(bar));
    activityView = welcomeV->addSubview(std::move(spinner));
    m_window.makeKeyAndVisible();

    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    m_NavController = std::make_unique<ui::NavigationController>(registry.view_array[screens::kHome]);
    m_NavController->navigationBar()->setTintColor(gfx::Color::black());

    auto title = std::make_unique<ui::Label>(gfx::Rect { 0, y + 40, w, 40 });
    title->setBackgroundColor(gfx::Color::clear());
    title->setFont(gfx::Font::boldSystemFont(18));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setTextColor(gfx::Color::rgba(0.75, 0.75, 0.75, 1.0));
    title->setText(engine.strStartUpTitle);
    underView->addSubview(std::move(title));
}

void Qel_IphoneAppDelegate::requestInitInfoAgain(int)
{
    DataEngine& engine = DataEngine::Instance();
    if (engine.bInit)
        engine.requestIndex();
}

void Qel_IphoneAppDelegate::progressRun()
{
    DataEngine& engine = DataEngine::Instance();
    if (bShowAD) {
        dspADImage();
        bShowAD = false;
    }
    if (engine.progFlag > 4)
        progTip->setText("数据读取中...");
    else if (engine.progFlag > 2)
        progTip->setText("数据加载中...");
    progV->setProgress(engine.progFlag * 0.1);

    if (engine.progFlag > 9 && engine.bInit) {
        engine.bInit = false;
        progTip->setText("初始化完成...");
        progV->setProgress(1.0);
        progTimer.invalidate();
        activityView->stopAnimating();
        engine.InitTimer();
        // 自动登录: the activation that came while starting sent no login.
        engine.breaks().loginAfterStart();
        const double delay = engine.bAnnouncement ? kAlertDelayFirstStart : kAlertDelay;
        m_delayTimer = base::RunLoop::main().scheduleTimer(delay, false, [this](base::Timer&) { showDelayShowInfo(); });
        // On the next pass, once this tick's frame is out.
        m_prepareTimer = base::RunLoop::main().afterDelay(0, [this] { prepareFirstScreen(); });
    }
}

// Whether the first screen will be the stack made at launch as it stands: market screen 0 under
// a saved mobile number, with no other home page to open and no upgrade alert to wait for.
bool Qel_IphoneAppDelegate::opensTheLaunchStack() const
{
    const DataEngine& engine = DataEngine::Instance();
    const TradeDataEngine& trade = TradeDataEngine::Instance();
    if (engine.isupdate || (engine.nHomePageIndex >= 1 && engine.nHomePageIndex <= 4) || !firstAccountHasMobile(trade))
        return false;
    return m_NavController && m_NavController->topViewController() == QelViewControllerMgr::Instance().view_array[screens::kHome];
}

// The delay before the first screen is idle time: the screen is laid out and drawn then, out of
// the window, so that its first frame only lays the layers together. Only a screen that is about
// to show: nothing is drawn for one that may not.
void Qel_IphoneAppDelegate::prepareFirstScreen()
{
    if (!opensTheLaunchStack() || m_window.rootViewController() == m_NavController.get())
        return;
    ui::View* stack = m_NavController->view();
    stack->setFrame(ui::Screen::applicationFrame());
    ui::Renderer::layoutAndDisplay(*stack, m_window.scale(), ui::Renderer::drawsEveryPass());
}

void Qel_IphoneAppDelegate::dspADImage()
{
    DataEngine& engine = DataEngine::Instance();
    if (engine.imageid < 1 || !welcomeV)
        return;
    auto advert = std::make_unique<ui::ImageView>(kSplashFrame);
    advert->setImage(engine.login_image);
    ui::View* shown = welcomeV->addSubview(std::move(advert));
    if (underView && underView->superview())
        m_keptUnderView = underView->removeFromSuperview();
    if (progV)
        welcomeV->insertSubviewAbove(progV->removeFromSuperview(), shown);
}

void Qel_IphoneAppDelegate::openFirstScreen()
{
    DataEngine::Instance().bInit = false;
    progTimer.invalidate();
    m_delayTimer.invalidate();
    m_prepareTimer.invalidate();
    removeProgressWidgets();
    changeView();
    finishAlerts();
}

void Qel_IphoneAppDelegate::showDelayShowInfo()
{
    removeProgressWidgets();
    delayShowInfo(news);
}

void Qel_IphoneAppDelegate::removeProgressWidgets()
{
    if (progTip)
        progTip->removeFromSuperview();
    if (underView && underView->superview())
        m_keptUnderView = underView->removeFromSuperview();
    if (progV)
        progV->removeFromSuperview();
    progTip = nullptr;
    progV = nullptr;
    underView = nullptr;
}

void Qel_IphoneAppDelegate::delayShowInfo(const std::string& notice)
{
    DataEngine& engine = DataEngine::Instance();
    if (engine.isupdate) {
        if (alertUpgrade)
            alertUpgrade->dismissWithClickedButtonIndex(-1, false);
        alertUpgrade = ui::AlertView::show(
            std::make_unique<ui::AlertView>("系统提示", upgradeMessage(engine), this, "升级", std::vector<std::string> { "取消" }));
        return;
    }
    if (notice.empty()) {
        changeView();
        finishAlerts();
        return;
    }
    changeView();
    ui::AlertView::show(std::make_unique<ui::AlertView>("公告", "\n\n" + notice + "\n\n", this, "确定"));
}

void Qel_IphoneAppDelegate::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert == alertUpgrade) {
        alertUpgrade = nullptr;
        // The address is only handed to the desktop's opener; the program goes on as after
        // "取消" so the user is not left on the welcome view.
        if (index == 0)
            DataEngine::Instance().openDownloadAddress();
        changeView();
    }
    finishAlerts();
}

void Qel_IphoneAppDelegate::finishAlerts()
{
    DataEngine& engine = DataEngine::Instance();
    engine.isBulletinAlert = true;
    // The first start's announcement is over: the stock pools' risk notice may show from now on.
    engine.bAnnouncement = false;
    removeWelcome();
}

void Qel_IphoneAppDelegate::removeWelcome()
{
    if (welcomeV)
        welcomeV->removeFromSuperview();
    welcomeV = nullptr;
    activityView = nullptr;
}

void Qel_IphoneAppDelegate::changeView()
{
    DataEngine& engine = DataEngine::Instance();
    TradeDataEngine& trade = TradeDataEngine::Instance();
    trade.entrustIndex = 0;
    if (trade.MobileAccountArray.empty()) {
        MobileAccountList account;
        account.qsname = engine.QSName;
        trade.MobileAccountArray.push_back(account);
    }
    const bool hasMobile = firstAccountHasMobile(trade);

    if (!hasMobile) {
        installNavController(WTViewControllerMgr::Instance().view_array()[wtscreens::kInitVerifed]);
    } else {
        installNavController(QelViewControllerMgr::Instance().view_array[screens::kHome]);
        showHomeView();
    }
    engine.saveUserData();
    // Once a run: the communication password is asked for again at the next trade entry.
    if (engine.unreadableSavedPasswords() > 0 && !m_toldSavedPasswordUnreadable) {
        m_toldSavedPasswordUnreadable = true;
        ui::AlertView::show(std::make_unique<ui::AlertView>("系统提示", "保存的通信密码无法读取，请重新登录。", nullptr, "确定"));
    }
    if (!lookupCode.empty()) {
        // The keypad's Done with the code shown: an access or function code opens its screen,
        // anything else is looked up and its chart opens.
        if (auto* keypad = dynamic_cast<KeypadController*>(QelViewControllerMgr::Instance().view_array[screens::kKeypad]))
            keypad->queryStockDoneBtn(lookupCode);
        lookupCode.clear();
    }
    base::log::moment("first-screen");
    if (onFirstScreenShown)
        onFirstScreenShown();
}

// The stack made at launch is rebuilt on the first screen (one transition) rather than replaced,
// so no screen loses the views it holds.
void Qel_IphoneAppDelegate::installNavController(ui::ViewController* root)
{
    m_NavController->setDelegate(this);
    m_NavController->navigationBar()->setTintColor(gfx::Color::black());
    // A root that is already on top makes no transition, which is what tells the delegate.
    const bool alreadyOnTop = m_NavController->topViewController() == root;
    m_NavController->setViewControllers({ root }, false);
    if (m_window.rootViewController() != m_NavController.get())
        m_window.setRootViewController(m_NavController.get());
    if (alreadyOnTop)
        willShowViewController(*m_NavController, *root, false);
    if (welcomeV)
        m_window.bringSubviewToFront(welcomeV);
}

void Qel_IphoneAppDelegate::willShowViewController(ui::NavigationController&, ui::ViewController& controller, bool)
{
    const std::vector<ui::ViewController*>& market = QelViewControllerMgr::Instance().view_array;
    for (size_t id = 0; id < market.size(); ++id) {
        if (market[id] == &controller) {
            const std::string name(QelViewControllerMgr::screenClassName(int(id)));
            base::log::system("qel: screen %d %s", int(id), name.c_str());
            return;
        }
    }
    if (WTViewControllerMgr::exists()) {
        if (const int id = WTViewControllerMgr::Instance().screenIdOf(&controller); id >= 0) {
            const std::string name(WTViewControllerMgr::screenClassName(id));
            base::log::system("qel: trade screen %d %s", id, name.c_str());
            return;
        }
    }
    base::log::system("qel: screen %s", controller.title().c_str());
}

void Qel_IphoneAppDelegate::showHomeView()
{
    DataEngine& engine = DataEngine::Instance();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    switch (engine.nHomePageIndex) {
    case 1:
        registry.switchCurView(screens::kWatchList);
        engine.requestStockList(107, engine.nSelfSelField, 0, 0, 0, 100);
        break;
    case 2:
        registry.switchCurView(screens::kRankMenu, 0);
        engine.requestStockList(0, engine.nRankField, 1, 0, 0, 20);
        break;
    case 3:
        registry.switchCurView(screens::kIndexMenu, 101);
        engine.requestStockList(101, 233, 0, 0, 0, 20);
        break;
    case 4:
        shell::openNewsPage("/wap/html/1/market/index.html", "信息浏览", true);
        break;
    default:
        break;
    }
}

void Qel_IphoneAppDelegate::applicationDidBecomeActive(ui::Application&)
{
    DataEngine& engine = DataEngine::Instance();
    int networkType = 0;
    const bool reachable = engine.checkNetworkStatus(networkType);
    base::log::system("checkNetworkStatus:%d networkType:%d", reachable ? 1 : 0, networkType);
    engine.health().becameActive(reachable);
    if (engine.bInit)
        return;
    engine.breaks().loginSilently();
}

void Qel_IphoneAppDelegate::applicationWillResignActive(ui::Application&)
{
    DataEngine& engine = DataEngine::Instance();
    base::log::system("applicationWillResignActive");
    engine.cur_sessionid = 0;
    engine.clearRequestQueue();
    engine.isCreatNewSockCtx = true;
    engine.health().resigned();
    engine.endNetInstance();
    engine.saveUserData();
    if (hasTradeSession())
        clearTradeSession();
    if (pauseMs)
        pauseMs(kResignWaitMs);
}

void Qel_IphoneAppDelegate::applicationWillTerminate(ui::Application&)
{
    if (m_terminated)
        return;
    m_terminated = true;
    ClearServerInfo();
    DataEngine::Instance().endNetInstance();
    // The host stops; main then runs the ordered end (threads joined, user data saved once) while
    // the engine stays valid for the screens and timers still about.
    if (endProgram)
        endProgram();
}
