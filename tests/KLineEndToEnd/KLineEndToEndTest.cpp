#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/KLineView.h"
#include "Resources/ImageLibrary.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SimStocks.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The program's engine and a K-line chart on it, through the real socket thread to qel-sim.
class KLineEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        res::installImages();
        engine();  // made first: it puts the dispatch servers into the server list
        port = simulator.port("market");
        ASSERT_GT(port, 0) << simulator.errors();
        ClearServerInfo();
        ASSERT_EQ(AddServerInfo("127.0.0.1", uint16_t(port)), 1);
        DataEngine& e = engine();
        e.setNetSocketCalls(defaultNetSocketCalls());
        DataEngine::setReceivingEngine(&e);
        e.bInitStatus = false;
        e.isbusy = false;
    }
    void TearDown() override
    {
        testing_support::endNetThread();
        DataEngine& e = engine();
        e.clearKlineData();
        e.stockERType = 2;
        e.securitystaticlist.reset();
        ClearServerInfo();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }
    static bool waitFor(const std::function<bool()>& done)
    {
        return base::RunLoop::main().runUntil(done, testing_support::kPatienceSeconds);
    }

    testing_support::TempDir folder;
    testing_support::SimProcess simulator { QEL_SIM_PATH, folder, { "--seed", "1" } };
    int port { 0 };
};

} // namespace

TEST_F(KLineEndToEnd, ForwardAdjustmentThenALeftStepPastTheHistoryHeld)
{
    const sim::MarketData market { 1 };
    const size_t stock = testing_support::stockWithRecentEvent(market, 90);
    ASSERT_LT(stock, market.size());
    const std::string code = market.security(stock).code;
    const int eventDay = market.exRights(stock).back().date;

    DataEngine& e = engine();
    auto security = std::make_unique<SecurityStatic>();
    security->code = code;
    security->type = 1;
    security->median = 2;
    e.securitystaticlist = std::move(security);
    e.stk_type = 1;
    e.stk_code = code;
    KLineView chart({ 0, 0, 320, 240 }, nullptr);

    e.requestKline(code.c_str(), 7, 0, 100);
    ASSERT_TRUE(waitFor([&] { return e.stk_kline.size() == 100 && !e.isbusy; })) << simulator.errors();
    chart.setNeedsDisplay();
    ASSERT_LT(e.stk_kline.front().date, eventDay) << "the event lies in the bars held";

    e.requestStockEXRight(code.c_str(), 0, true);
    EXPECT_EQ(e.stockERType, 0) << "stored when sent";
    ASSERT_TRUE(waitFor([&] { return !e.stockERList.empty() && !e.isbusy; }));
    const stockERListItem& event = e.stockERList.front();
    for (const KLineItem& bar : e.stk_kline) {
        const stockERListItem* applies = nullptr;
        for (const stockERListItem& r : e.stockERList)
            if (r.date > bar.date) {
                applies = &r;
                break;
            }
        const int expected = applies ? int(float(bar.close) * (float(applies->mutiplier) / 10000.0f)) : bar.close;
        ASSERT_EQ(bar.erclose, expected) << bar.date;
    }
    EXPECT_GT(event.mutiplier, 0);

    // Back past the oldest bar held: older history comes and the window keeps its bars.
    chart.setAccelerationNum(15);
    chart.drawPrevKline();
    const int firstDate = e.stk_kline[size_t(chart.firstDrawnIndex())].date;
    ASSERT_TRUE(waitFor([&] { return e.stk_kline.size() == 200 && !e.isbusy; }));
    EXPECT_EQ(chart.m_offset, 15);
    EXPECT_EQ(e.stk_kline[size_t(chart.firstDrawnIndex())].date, firstDate);
    EXPECT_TRUE(chart.needsDisplay());
}
