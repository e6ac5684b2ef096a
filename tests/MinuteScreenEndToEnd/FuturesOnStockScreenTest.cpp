// Futures contracts of list 103 opened on the stock screen (screen 12) late in the day, qel-sim's
// clock stepped across 15:00 and their own closes: the screen keeps refreshing until the
// contract's market closes, not the exchange's, and the chart is scaled to the contract's own
// day. A share on the same screen keeps the exchange's day and is complete at 15:00.
#include "Foundation/Dates.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/MinuteView.h"
#include "Market/View/StockListView.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "Simulator/MarketData.h"
#include "Simulator/TradingSession.h"
#include "Socket/Socket.h"
#include "Util/ColorConstant.h"
#include "tests/Support/ClockMinute.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/SimShellFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::kPatienceSeconds;

std::vector<std::vector<uint8_t>> g_screenRequests;

int keepScreenRequest(const uint8_t* data, int length)
{
    g_screenRequests.emplace_back(data, data + length);
    return defaultNetSocketCalls().SendNetAsk(data, length);
}

struct Sent {
    int minutes { 0 }, quotes { 0 };
};

// The stock screen's minute (2201) and quote (2203) requests sent since the log was cleared.
Sent sentSinceCleared()
{
    Sent s;
    for (const testing_support::SentRequest& r : testing_support::sentRequests(g_screenRequests)) {
        s.minutes += r.type == 2201;
        s.quotes += r.type == 2203;
    }
    return s;
}

using testing_support::clockMinuteAt;

struct DayCase {
    const char* code;
    sim::Session session;
    int dayMinutes;       // the chart's scale on the stock screen
    int32_t from, to;     // qel-sim's clock, hhmm: stepped from the one to the other
    bool fromList;        // opened from list 103, else by its code
};

const sim::MarketData& simMarket()
{
    static const sim::MarketData generated { 1 };
    return generated;
}

class FuturesOnStockScreen : public testing_support::SimShellTest {
protected:
    explicit FuturesOnStockScreen(int32_t from)
        : SimShellTest({ "--session-minute", std::to_string(clockMinuteAt(from)) })
    {
    }

    // The contract's row of list 103 tapped, or the share opened by code, and screen 12 on top
    // with the day so far held.
    MinuteViewController* open(const DayCase& c)
    {
        if (!startShell())
            return nullptr;
        if (c.fromList) {
            engine().requestStockList(103, kDefaultFieldMask, 1, 0, 0, 20);
            registry().switchCurView(screens::kRank, 103);
            host.finishAnimations();
            StockListView& list = *dynamic_cast<StockListViewController&>(*host.topViewController()).list();
            int row = -1;
            until([&] {
                for (size_t k = 0; list.m_row == 103 && k < list.m_rows.size(); ++k)
                    if (list.m_rows[k].code == c.code)
                        row = int(k);
                return row >= 0;
            }, kPatienceSeconds);
            if (row < 0)
                return nullptr;
            tapListRow(list, row);
        } else {
            engine().stk_code = c.code;
            engine().stk_type = 1;
            registry().switchCurView(screens::kStock, 0);
            host.finishAnimations();
            if (auto* screen = dynamic_cast<MinuteViewController*>(host.topViewController()))
                screen->processRefresh(true);
        }
        host.finishAnimations();
        auto* screen = dynamic_cast<MinuteViewController*>(registry().view_array[screens::kStock]);
        const bool shown = until([&] {
            return host.topViewController() == screen && engine().securitystaticlist
                && engine().securitystaticlist->code == c.code && engine().stk_dynamic && engine().stk_minute
                && !engine().stk_minute->mins.empty() && !engine().isbusy;
        }, kPatienceSeconds);
        dismissAlerts();
        return shown ? screen : nullptr;
    }

    // The price line's step between minutes, as drawn.
    double drawnStep(const MinuteView& chart)
    {
        host.step();
        const gfx::Recording recording = host.record();
        const gfx::Color line = *ColorConstant::Instance().getColorWith("clrPriceLine");
        for (const gfx::DrawOp* op : testing_support::opsOf(recording, &chart, gfx::DrawOp::Kind::StrokePath))
            if (op->color == line && op->points.size() >= 2)
                return (op->points.back().x - op->points.front().x) / double(op->points.size() - 1);
        return 0;
    }

    void run(const DayCase& c)
    {
        SCOPED_TRACE(c.code);
        MinuteViewController* screen = open(c);
        ASSERT_NE(screen, nullptr) << sim.errors();
        MinuteView& chart = *screen->minuteView;
        EXPECT_EQ(chart.minutesOfDay(), c.dayMinutes) << "the contract's own day";
        const size_t index = size_t(simMarket().indexOf(c.code));
        const sim::TradingSession& day = sim::TradingSession::of(c.session);
        ASSERT_EQ(day.minutes(), c.dayMinutes);

        // The screen's own timer is left out: each minute its refresh is run as the tick runs it.
        DataEngine& e = engine();
        e.changeTimertime(e.updatetimer2.get(), 3600);
        NetSocketCalls calls = defaultNetSocketCalls();
        calls.SendNetAsk = keepScreenRequest;
        e.setNetSocketCalls(calls);
        bool closed = false;
        const double pinned = fnd::Dates::now();
        for (int k = clockMinuteAt(c.from); k <= clockMinuteAt(c.to); ++k) {
            SCOPED_TRACE(testing::Message() << "at " << sim::TradingSession::clockTime(k));
            if (k > clockMinuteAt(c.from)) {
                ASSERT_TRUE(sim.stepMinute()) << sim.errors();
            }
            // The device's clock stands with qel-sim's, half a minute into its minute.
            fnd::DateComponents now = fnd::Dates::components(pinned);
            now.hour = sim::TradingSession::clockTime(k) / 100;
            now.minute = sim::TradingSession::clockTime(k) % 100;
            now.second = 30;
            fnd::Dates::pin(fnd::Dates::fromComponents(now));
            const int open = day.minutesOpen(k);
            const bool complete = int(e.stk_minute->mins.size()) >= c.dayMinutes;
            g_screenRequests.clear();
            screen->processRefresh(false);
            const Sent sent = sentSinceCleared();
            // Until its own close the screen asks for the quote and the new minutes; after, the
            // day is complete and nothing more is asked.
            EXPECT_EQ(sent.minutes > 0, !complete);
            EXPECT_EQ(sent.quotes > 0, !complete);
            ASSERT_TRUE(until([&] {
                return !e.isbusy && e.stk_minute && int(e.stk_minute->mins.size()) == open
                    && e.stk_dynamic->newprice == simMarket().minutes(index)[size_t(open - 1)].price;
            }, kPatienceSeconds)) << "held " << e.stk_minute->mins.size() << " of " << open << ", quote "
                                  << e.stk_dynamic->newprice;
            closed = closed || open == c.dayMinutes;
        }
        fnd::Dates::pin(pinned);
        EXPECT_TRUE(closed) << "stepped past its close";
        EXPECT_EQ(e.stk_minute->mins.back().time, day.timeOfMinute(c.dayMinutes - 1)) << "the day to its close";
        // The whole day spans the whole chart.
        EXPECT_NEAR(drawnStep(chart), (chart.rtMin.width() - 2) / c.dayMinutes, 0.01);
        EXPECT_TRUE(host.renderPNG(testing::TempDir() + "stock-screen-" + c.code + ".png", 2));
        e.setNetSocketCalls(defaultNetSocketCalls());
    }
};

class FinancialFuturesOnStockScreen : public FuturesOnStockScreen {
protected:
    FinancialFuturesOnStockScreen() : FuturesOnStockScreen(1457) {}
};

class MetalFuturesOnStockScreen : public FuturesOnStockScreen {
protected:
    MetalFuturesOnStockScreen() : FuturesOnStockScreen(1418) {}
};

class ShareOnStockScreenAtTheClose : public FuturesOnStockScreen {
protected:
    ShareOnStockScreenAtTheClose() : FuturesOnStockScreen(1457) {}
};

} // namespace

// Market "SF": 271 minutes to 15:15. The exchange's 15:00 once froze it with 241 of them held.
TEST_F(FinancialFuturesOnStockScreen, RefreshesUntilItsOwnCloseOnItsOwnDay)
{
    run({ "SFTF2612", sim::Session::FinancialFutures, 271, 1457, 1518, true });
}

// Market "IX" type 17: 202 minutes to 14:21, drawn over the whole chart, then complete.
TEST_F(MetalFuturesOnStockScreen, RefreshesUntilItsOwnCloseOnItsOwnDay)
{
    run({ "IXAG2612", sim::Session::MetalFutures, 202, 1418, 1502, true });
}

// A share keeps the exchange's 241 minutes and is complete at 15:00.
TEST_F(ShareOnStockScreenAtTheClose, KeepsTheExchangesDay)
{
    run({ "SH600103", sim::Session::Exchange, 241, 1457, 1503, false });
}
