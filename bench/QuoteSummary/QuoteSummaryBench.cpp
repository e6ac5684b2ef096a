#include "Graphics/Image.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityMinData.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Resources/ImageLibrary.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/Window.h"
#include "tests/Support/StubNet.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A stock with its static record, its quote and a page of 20 trades, newest first.
void holdStock()
{
    DataEngine& e = DataEngine::Instance();
    e.stk_code = "SH600100";
    e.stk_name = "长城电工";
    e.stk_type = 1;
    auto s = std::make_unique<SecurityStatic>();
    s->code = "SH600100";
    s->type = 1;
    s->median = 2;
    s->unit = 100;
    s->lastclose = 1000;
    s->stopprice = 1100;
    s->stopfall = 900;
    s->yposition = 100000000;
    s->totalequity = 200000000;
    e.securitystaticlist = std::move(s);
    auto d = std::make_unique<Stkdynamic>();
    d->newprice = 1050;
    d->vol = 20000;
    d->amount = 2100;
    d->high = 1080;
    d->low = 990;
    d->open = 1010;
    d->lastclose = 1000;
    d->lb = 15000;
    d->innervol = 8000;
    d->xs = 120;
    e.stk_dynamic = std::move(d);
    e.mintradelistex.resize(20);
    for (int i = 0; i < 20; ++i) {
        SecurityMinDataItem& t = e.mintradelistex[size_t(i)];
        t.dtime = 1450 - i;
        t.price = int32_t(uint32_t(1040 + i % 3) | (i % 2 ? 0x80000000u : 0));
        t.volume = 10 + 97 * i;
    }
    auto page = std::make_unique<SecurityMinData>();
    page->pos = 100;
    page->num = 20;
    e.securitymindatalistex = std::move(page);
}

// Screen 17 on the headless 320×480 window: one whole frame at 2×.
void BM_QuoteSummaryFrame(benchmark::State& state)
{
    gfx::Image::setProvider(res::installImages);
    ui::HeadlessHost host;
    host.setInstantAnimations(true);
    DataEngine::Instance().setNetSocketCalls(StubNet::quiet());
    MobileAccountList account;
    account.mobile = "13800138000";
    TradeDataEngine::Instance().MobileAccountArray = { account };
    {
        Qel_IphoneAppDelegate app(host.window());
        host.launch(&app);
        app.openFirstScreen();
        host.finishAnimations();
        holdStock();
        QelViewControllerMgr::Instance().switchCurView(17);
        host.finishAnimations();
        DataEngine::Instance().observer.fireSecurityMin(nullptr);
        host.step();
        for (auto _ : state)
            benchmark::DoNotOptimize(host.window().snapshot(2));
    }
    QelViewControllerMgr::releaseInstance();
}

BENCHMARK(BM_QuoteSummaryFrame)->Unit(benchmark::kMillisecond);

} // namespace
