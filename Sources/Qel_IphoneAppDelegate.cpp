#include "Qel_IphoneAppDelegate.h"

#include "QelTradeShell.h"
#include "QelViewControllerMgr.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/NavigationController.h"
#include "UI/Window.h"

Qel_IphoneAppDelegate::Qel_IphoneAppDelegate(ui::Window& window)
    : m_window(window)
    , m_tradeShell(std::make_unique<QelTradeShell>(*this))
{
    WTShell::install(m_tradeShell.get());
    TradeDataEngine::Instance().screenRegistry = &WTViewControllerMgr::engineEntry();
}

Qel_IphoneAppDelegate::~Qel_IphoneAppDelegate()
{
    // The trade screens leave the stack while it is still there.
    WTViewControllerMgr::releaseInstance();
    WTShell::install(nullptr);
    TradeDataEngine& trade = TradeDataEngine::Instance();
    if (trade.screenRegistry == &WTViewControllerMgr::engineEntry())
        trade.screenRegistry = nullptr;
    if (m_window.rootViewController() == m_navigation.get())
        m_window.setRootViewController(nullptr);
}

Qel_IphoneAppDelegate* Qel_IphoneAppDelegate::shared()
{
    return dynamic_cast<Qel_IphoneAppDelegate*>(ui::Application::Instance().delegate());
}

void Qel_IphoneAppDelegate::applicationDidFinishLaunching(ui::Application&)
{
    openFirstScreen();
}

void Qel_IphoneAppDelegate::openFirstScreen()
{
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    if (!m_navigation) {
        m_navigation = std::make_unique<ui::NavigationController>(registry.view_array[0]);
        m_window.setRootViewController(m_navigation.get());
    }
    if (onFirstScreenShown)
        onFirstScreenShown();
}
