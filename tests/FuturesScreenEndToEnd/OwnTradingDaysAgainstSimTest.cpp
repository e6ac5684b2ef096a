// A Hong Kong share and futures of the two other trading days looked up against qel-sim: each
// chart holds its own day's minutes at qel-sim's clock, spread over the client's scale for its
// market, and a finger on a minute of the chart reads that minute's time.
#include "Foundation/Dates.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/FuturesMinuteView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "QelViewControllerMgr.h"
#include "tests/Support/HeadlessLookup.h"
#include "Socket/Socket.h"
#include "tests/Support/Patience.h"
#include "tests/Support/KeptSends.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Held {
    int count { -1 };
    int32_t first { 0 }, last { 0 };
};

struct Case {
    const char* code;
    const char* clockMinute; // qel-sim's: 100 = 11:09, 140 = 13:19, 301 = 16:00
    int dayMinutes;          // the chart's scale
    int minutes;             // held at that moment
    int32_t first, last;     // hhmm
    int touched;             // the minute a finger is put on: the last, or near a full day's end
    const char* shown;       // the float panel's time of it
};

// The stock and the futures minute requests sent.
int minuteRequests(const testing_support::KeptSends& sends)
{
    int n = 0;
    for (const testing_support::SentRequest& r : sends.requests())
        n += r.type == testing_support::KeptSends::kMinuteType || r.type == 2942;
    return n;
}

// The minutes the engine holds for the open security: the stock chart's or the futures chart's.
Held held(bool futures)
{
    const DataEngine& engine = DataEngine::Instance();
    Held h;
    if (futures && engine.securityminvallist && !engine.securityminvallist->minvallist.empty()) {
        const auto& list = engine.securityminvallist->minvallist;
        h = { int(list.size()), list.front().dtime, list.back().dtime };
    }
    if (!futures && engine.stk_minute && !engine.stk_minute->mins.empty()) {
        const auto& list = engine.stk_minute->mins;
        h = { int(list.size()), list.front().time, list.back().time };
    }
    return h;
}

// A finger on the middle of minute i of a chart of n minutes, as a user puts it there.
void touchMinute(ui::HeadlessHost& host, MinuteCursorView& chart, int i, int n)
{
    const gfx::Rect& pane = chart.rtMin;
    // The chart counts from a point one to the left, in whole steps of the pane's width / n.
    host.tap(chart.convertPointTo({ pane.x() + 1 + (i + 0.5) * pane.width() / n, pane.y() + pane.height() / 2 }, nullptr));
}

void checkDay(const Case& c, bool futures)
{
    SCOPED_TRACE(std::string(c.code) + " at clock minute " + c.clockMinute);
    // After every market's close: a complete day held is the day's own.
    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 16:05:00"));
    struct Unpin {
        double moment;
        ~Unpin() { fnd::Dates::pin(moment); }
    } unpin { pinned };
    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code, { "--session-minute", c.clockMinute });
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] {
        const DataEngine& engine = DataEngine::Instance();
        return engine.securitystaticlist && engine.securitystaticlist->code == c.code && held(futures).count > 0
            && !engine.isbusy;
    }, testing_support::kPatienceSeconds)) << run.sim.errors();
    while (!run.host.alerts().empty())
        ASSERT_TRUE(run.host.pressAlertButton(0));
    const Held h = held(futures);
    EXPECT_EQ(h.count, c.minutes);
    EXPECT_EQ(h.first, c.first);
    EXPECT_EQ(h.last, c.last);

    // A refresh asks for more minutes only while the client's day is not complete.
    DataEngine& engine = DataEngine::Instance();
    MinuteCursorView* chart = nullptr;
    {
        testing_support::KeptSends sends(engine);
        ui::ViewController* top = run.host.topViewController();
        if (futures) {
            auto* screen = dynamic_cast<FuturesMinuteViewController*>(top);
            ASSERT_NE(screen, nullptr) << "the futures chart opened";
            EXPECT_EQ(FuturesMinuteView::minutesOfDay(), c.dayMinutes);
            screen->processRefresh(false);
            chart = screen->fminuteView;
        } else {
            auto* screen = dynamic_cast<MinuteViewController*>(top);
            ASSERT_NE(screen, nullptr) << "the stock chart opened";
            EXPECT_EQ(screen->minuteView->minutesOfDay(), c.dayMinutes);
            screen->processRefresh(false);
            chart = screen->minuteView;
        }
        EXPECT_EQ(minuteRequests(sends) > 0, c.minutes < c.dayMinutes) << "the day complete at the close, not before";
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !engine.isbusy; }, testing_support::kPatienceSeconds));
    }
    ASSERT_NE(chart, nullptr);
    run.host.step();
    touchMinute(run.host, *chart, c.touched, c.dayMinutes);
    EXPECT_EQ(chart->selindex, c.touched);
    run.host.step();
    EXPECT_NE(run.host.record().findText(c.shown), nullptr) << c.shown;
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "own-day-" + c.code + "-" + c.clockMinute + ".png", 2));
}

} // namespace

TEST(OwnTradingDaysAgainstSim, HongKongShareHoldsItsOwnDay)
{
    for (const Case& c : { Case { "HK00700", "100", 301, 100, 930, 1109, 99, "11:09" },
                           Case { "HK00700", "140", 301, 151, 930, 1200, 150, "12:00" },
                           Case { "HK00700", "301", 301, 301, 930, 1600, 290, "15:50" } })
        checkDay(c, false);
}

TEST(OwnTradingDaysAgainstSim, FuturesHoldTheirOwnDays)
{
    for (const Case& c : { Case { "SFTF2612", "100", 271, 115, 915, 1109, 114, "11:09" },
                           Case { "SFTF2612", "301", 271, 271, 915, 1515, 260, "15:05" },
                           Case { "IXAG2612", "301", 202, 202, 930, 1421, 190, "14:10" } })
        checkDay(c, true);
}
