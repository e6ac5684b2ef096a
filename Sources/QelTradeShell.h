#pragma once

#include "Trade/View/WTShell.h"

class Qel_IphoneAppDelegate;

// The trade screens' way to the application shell: the delegate's navigation stack, market
// screen 0 and the market registry's pop to the root.
class QelTradeShell final : public WTShell {
public:
    explicit QelTradeShell(Qel_IphoneAppDelegate& app) : m_app(app) {}

    ui::NavigationController* NavController() override;
    ui::ViewController* marketHome() override;
    void popToRootView() override;

private:
    Qel_IphoneAppDelegate& m_app;
};
