#include "tests/Support/ShellFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/SubscriberLoginC.h"

#include <gtest/gtest.h>

// The program ends as qel does: the delegate and its navigation go first, then the registry with
// its screens. The login screen on top then loses its fields before its own end.
TEST_F(ShellTest, TheSubscriberLoginOnTopAtExitEndsAfterItsFieldsAreGone)
{
    MobileAccountList account;
    account.mobile = "13800138000";
    tradeEngine.MobileAccountArray = { account };
    launch();
    app->openFirstScreen();
    QelViewControllerMgr::Instance().switchCurView(screens::kSubscriberLogin);
    host.finishAnimations();
    auto* login = dynamic_cast<SubscriberLoginC*>(top());
    ASSERT_NE(login, nullptr);
    ASSERT_NE(login->userNameT, nullptr);
    app.reset();
    QelViewControllerMgr::releaseInstance();
}
