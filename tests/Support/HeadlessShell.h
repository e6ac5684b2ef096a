#pragma once

#include "Graphics/Image.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Resources/ImageLibrary.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "tests/Support/StubNet.h"

#include <memory>

namespace testing_support {

// The program's shell headless on the manual clock, talking to no server: a saved mobile number
// puts market screen 0 at the root. The registry goes after the delegate.
struct HeadlessShell {
    HeadlessShell()
    {
        gfx::Image::setProvider(res::installImages);
        host.setInstantAnimations(true);
        DataEngine::Instance().setNetSocketCalls(StubNet::quiet());
        MobileAccountList account;
        account.mobile = "13800138000";
        TradeDataEngine::Instance().MobileAccountArray = { account };
        app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
        host.launch(app.get());
        app->openFirstScreen();
        host.finishAnimations();
    }
    ~HeadlessShell()
    {
        app.reset();
        QelViewControllerMgr::releaseInstance();
    }

    ui::HeadlessHost host;
    std::unique_ptr<Qel_IphoneAppDelegate> app;
};

} // namespace testing_support
