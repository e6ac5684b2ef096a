// Screen 12 left open in the middle of qel-sim's trading day: its own timer ticks ask for the
// minutes after those held, and the chart grows by the minutes the sim's clock has added.
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/MinuteViewController.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// What the engine sends, kept on the way to the real socket layer.
std::vector<std::vector<uint8_t>> g_sent;

int sendAndKeep(const uint8_t* data, int length)
{
    g_sent.emplace_back(data, data + length);
    return defaultNetSocketCalls().SendNetAsk(data, length);
}

// The minute requests sent since the log was last cleared, by the index of their first minute.
std::vector<int32_t> minuteRequestStarts()
{
    std::vector<int32_t> starts;
    for (const testing_support::SentRequest& r : testing_support::sentRequests(g_sent))
        if (r.type == 2201 && r.payload.size() >= 4) {
            int32_t start = 0;
            std::memcpy(&start, r.payload.data() + r.payload.size() - 4, 4);
            starts.push_back(start);
        }
    return starts;
}

} // namespace

TEST(MinuteScreenEndToEnd, TimerTicksBringTheMinutesAfterThoseHeld)
{
    base::log::setSystemEnabled(false);
    testing_support::TempDir folder;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder, { "--seed", "1", "--login-notice", "" });
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();
    setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(dispatch)).c_str(), 1);
    const sim::MarketData market { 1 };
    size_t stock = 0;
    while (stock < market.size() && market.security(stock).kind != sim::SecurityKind::Stock)
        ++stock;
    ASSERT_LT(stock, market.size());

    ui::HeadlessHost host(ui::HeadlessHost::Time::Real);
    host.setInstantAnimations(true);
    DataEngine& engine = DataEngine::Instance();
    MobileAccountList account;
    account.mobile = "13800138000";
    TradeDataEngine::Instance().MobileAccountArray = { account };
    {
        Qel_IphoneAppDelegate app(host.window());
        host.launch(&app);
        base::RunLoop& loop = base::RunLoop::main();
        QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
        const auto until = [&](const std::function<bool()>& done, double seconds = 20) {
            return loop.runUntil([&] { host.finishAnimations(); return done(); }, seconds);
        };
        ASSERT_TRUE(until([&] { return !app.welcomeV && host.topViewController() == registry.view_array[0]; }, 30));
        NetSocketCalls calls = defaultNetSocketCalls();
        calls.SendNetAsk = sendAndKeep;
        engine.setNetSocketCalls(calls);

        engine.stk_code = market.security(stock).code;
        engine.stk_type = 1;
        registry.switchCurView(12, 0);
        host.finishAnimations();
        auto* screen = dynamic_cast<MinuteViewController*>(host.topViewController());
        ASSERT_NE(screen, nullptr);
        screen->processRefresh(true);
        ASSERT_TRUE(until([&] { return !engine.isbusy && engine.stk_minute && !engine.stk_minute->mins.empty(); }))
            << "the day so far";
        const std::vector<StkMinuteItem> held = engine.stk_minute->mins;
        ASSERT_LT(held.size(), size_t(241)) << "the sim's day is under way";

        // A minute of the sim's clock is five seconds; the screen's timer ticks every six.
        g_sent.clear();
        ASSERT_TRUE(until([&] { return !engine.isbusy && engine.stk_minute && engine.stk_minute->mins.size() > held.size(); },
                          25))
            << "no new minute";
        const std::vector<int32_t> starts = minuteRequestStarts();
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts.front(), int32_t(held.size())) << "the tick asked for the minutes after those held";
        const std::vector<StkMinuteItem>& now = engine.stk_minute->mins;
        for (size_t i = 0; i < held.size(); ++i)
            ASSERT_EQ(now[i].time, held[i].time) << i;
        EXPECT_GT(now.back().time, held.back().time);
        host.step();
        EXPECT_FALSE(screen->minuteView->needsDisplay()) << "drawn with the new minutes";
        engine.setNetSocketCalls(defaultNetSocketCalls());
        registry.popToRootView();
        host.finishAnimations();
    }
    QelViewControllerMgr::releaseInstance();
    EXPECT_EQ(sim.stop(), 0);
}
