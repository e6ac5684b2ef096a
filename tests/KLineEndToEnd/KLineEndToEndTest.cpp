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

#include <algorithm>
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
    // The engine holds `code` as an open stock of type 1, whose day bars are adjusted.
    static void openStock(const std::string& code)
    {
        auto security = std::make_unique<SecurityStatic>();
        security->code = code;
        security->type = 1;
        security->median = 2;
        DataEngine& e = engine();
        e.securitystaticlist = std::move(security);
        e.stk_type = 1;
        e.stk_code = code;
    }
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
    openStock(code);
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

// Over the whole history of a stock with bonus issues: forward, the newest prices stay and the
// older ones come down; backward, the oldest stay and the later ones go up. Either way the close
// before each event and the event day's open line up, where the raw prices gap down.
TEST_F(KLineEndToEnd, ForwardAndBackwardAdjustmentLineUpTheHistoryAcrossEachEvent)
{
    const sim::MarketData market { 1 };
    const size_t stock = testing_support::stockWithRecentEvent(market, 90);
    ASSERT_LT(stock, market.size());
    const std::string code = market.security(stock).code;
    const std::vector<sim::ExRight>& events = market.exRights(stock);
    SCOPED_TRACE(code);

    DataEngine& e = engine();
    openStock(code);
    KLineView chart({ 0, 0, 320, 240 }, nullptr);

    const size_t all = market.days(stock).size() + 1; // and today's bar
    e.requestKline(code.c_str(), 7, 0, uint16_t(all));
    ASSERT_TRUE(waitFor([&] { return e.stk_kline.size() == all && !e.isbusy; })) << simulator.errors();
    const KLineSeries& bars = e.stk_kline;
    ASSERT_LT(bars.front().date, events.front().date) << "every event lies in the bars held";

    struct Mode {
        int type;
        const char* name;
    };
    for (const Mode mode : { Mode { 0, "forward" }, Mode { 1, "backward" } }) {
        SCOPED_TRACE(mode.name);
        e.stockERList.clear();
        e.requestStockEXRight(code.c_str(), uint8_t(mode.type), true);
        ASSERT_TRUE(waitFor([&] { return !e.stockERList.empty() && !e.isbusy; }));
        ASSERT_TRUE(chart.isExRightInForce());

        // What each bar is worth in the other end's shares: forward, the events after its day
        // shrink it; backward, those up to its day swell it.
        const auto factorOf = [&](int date) {
            double factor = 1;
            for (const sim::ExRight& event : events) {
                if (mode.type == 0 && event.date > date)
                    factor *= event.factor / 10000.0;
                if (mode.type == 1 && event.date <= date)
                    factor /= event.factor / 10000.0;
            }
            return factor;
        };
        const KLineItem& kept = mode.type == 0 ? bars.back() : bars.front();
        const KLineItem& moved = mode.type == 0 ? bars.front() : bars.back();
        EXPECT_EQ(kept.erclose, kept.close) << kept.date;
        EXPECT_NE(moved.erclose, moved.close) << moved.date;
        EXPECT_EQ(moved.erclose > moved.close, mode.type == 1) << moved.date;
        for (const KLineItem& bar : bars) {
            const double expected = bar.close * factorOf(bar.date);
            ASSERT_NEAR(bar.erclose, expected, 1 + expected / 5000) << bar.date;
        }
        for (const sim::ExRight& event : events) {
            SCOPED_TRACE(event.date);
            const auto at = std::find_if(bars.begin(), bars.end(), [&](const KLineItem& b) { return b.date == event.date; });
            ASSERT_NE(at, bars.end());
            ASSERT_NE(at, bars.begin());
            const KLineItem& before = *std::prev(at);
            EXPECT_GT(before.close, at->open * 21 / 20) << "raw, the price gaps down";
            EXPECT_LT(std::abs(before.erclose - at->eropen), at->eropen / 8) << "adjusted, it runs on";
            if (mode.type == 0 && &event == &events.back()) {
                EXPECT_EQ(at->erclose, at->close) << "the event day already trades at the new price";
                EXPECT_NE(before.erclose, before.close);
            }
            if (mode.type == 1 && &event == &events.front()) {
                EXPECT_EQ(before.erclose, before.close) << "the old price stays up to the event";
                EXPECT_NE(at->erclose, at->close);
            }
        }
    }
}
