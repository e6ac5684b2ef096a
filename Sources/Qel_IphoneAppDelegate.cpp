#include "Qel_IphoneAppDelegate.h"

#include "QelViewControllerMgr.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/NavigationController.h"
#include "UI/Window.h"
#include "WTScreenStandIn.h"

Qel_IphoneAppDelegate::Qel_IphoneAppDelegate(ui::Window& window)
    : m_window(window)
    , m_tradeScreens(std::make_unique<WTScreenStandIn>())
{
    TradeDataEngine::Instance().screenRegistry = m_tradeScreens.get();
}

Qel_IphoneAppDelegate::~Qel_IphoneAppDelegate()
{
    TradeDataEngine& trade = TradeDataEngine::Instance();
    if (trade.screenRegistry == m_tradeScreens.get())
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
