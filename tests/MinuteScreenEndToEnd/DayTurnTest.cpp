// The intraday screens left open at the day's close while qel-sim stops and starts again on the
// same ports with the next trading day under way: on the refresh ticks each screen shows the new
// day (quote, order book, minutes, Level-2 series) as a fresh lookup against that qel-sim shows
// it, and the refresh button asks again of a day held complete.
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "tests/Support/ButtonTitled.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/KeptSends.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::kPatienceSeconds;
using testing_support::kStartSeconds;

constexpr int kDayMinutes = 241;
// The Monday after qel-sim's default Friday, half an hour in.
constexpr const char* kNextDay = "2026-12-14";
constexpr const char* kNextDayMinute = "30";

enum class Page { Chart, Level2Book, CapitalFlow, Landscape, IndexChart };

struct Case {
    const char* name;
    const char* code;
    Page page;
};

// What a screen shows of the day, from the records it draws.
struct Shown {
    std::string price, change;
    int minutes { -1 };
    int32_t lastMinute { 0 };
    std::string book;    // the five-level book's first ask and bid, or the ten-level one's count
    int level2 { -1 };   // capital flow: the DDX minutes held
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << s.price << ' ' << s.change << ", " << s.minutes << " minutes to " << s.lastMinute << ", book "
               << s.book << ", Level-2 " << s.level2;
}

DataEngine& engine() { return DataEngine::Instance(); }

std::vector<std::string> simArguments(std::vector<std::string> more)
{
    more.insert(more.end(), { "--level2-session", "77" });
    return more;
}

// The screen the case opens, on its page.
struct Opened {
    MinuteViewController* stock { nullptr };
    MinuteDPViewController* index { nullptr };
    MinuteHorizontalViewController* landscape { nullptr };
    Level2MinView* capital { nullptr };
};

bool quiet()
{
    return !engine().isbusy;
}

bool until(testing_support::HeadlessLookup& run, const std::function<bool()>& done, double seconds = kPatienceSeconds)
{
    return base::RunLoop::main().runUntil([&] {
        while (!run.host.alerts().empty())
            run.host.pressAlertButton(0);
        run.host.finishAnimations();
        return done();
    }, seconds);
}

// Whatever the page needs held beyond the quote and the minutes.
bool pageLoaded(const Case& c, const Opened& o)
{
    const DataEngine& e = engine();
    switch (c.page) {
    case Page::CapitalFlow:
        return !o.capital->isbusy && o.capital->heldMinutes(Level2MinView::kDDX) >= int(e.stk_minute->mins.size())
            && e.capitalinfoitem;
    case Page::Level2Book:
        return e.l2exbuysellinfo != nullptr;
    case Page::Chart:
        return e.buyselldata != nullptr;
    default:
        return true;
    }
}

Opened openPage(testing_support::HeadlessLookup& run, const Case& c)
{
    Opened o;
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    if (c.page == Page::IndexChart) {
        o.index = dynamic_cast<MinuteDPViewController*>(registry.view_array[screens::kIndex]);
        return o;
    }
    o.stock = dynamic_cast<MinuteViewController*>(registry.view_array[screens::kStock]);
    if (!o.stock || run.host.topViewController() != o.stock)
        return o;
    if (c.page == Page::Landscape) {
        run.host.rotate(ui::InterfaceOrientationLandscapeRight);
        run.host.finishAnimations();
        o.landscape = dynamic_cast<MinuteHorizontalViewController*>(run.host.topViewController());
    } else if (c.page == Page::Level2Book || c.page == Page::CapitalFlow) {
        run.host.tap(o.stock->minInfoBar->BTN2);
        run.host.finishAnimations();
        run.host.step();
        if (c.page == Page::CapitalFlow) {
            if (ui::Button* capital = testing_support::buttonTitled(*o.stock->singleStkAnalyzeBar, "资金流向")) {
                run.host.tap(capital);
                run.host.finishAnimations();
                o.capital = o.stock->l2C->l2minuteView;
            }
        }
    }
    return o;
}

Shown shown(const Case& c, const Opened& o)
{
    DataEngine& e = engine();
    Shown s;
    if (e.stk_dynamic) {
        s.price = e.stk_dynamic->getNewPriceStringEx();
        s.change = e.stk_dynamic->getZDStringEx() + " " + e.stk_dynamic->getZFStringEx();
    }
    if (e.stk_minute && c.page != Page::Level2Book) {
        s.minutes = int(e.stk_minute->mins.size());
        s.lastMinute = e.stk_minute->mins.empty() ? 0 : e.stk_minute->mins.back().time;
    }
    if (c.page == Page::Chart && e.buyselldata && e.buyselldata->buysellitem.size() >= 10)
        s.book = std::to_string(e.buyselldata->buysellitem[4].price) + "/" + std::to_string(e.buyselldata->buysellitem[5].price);
    if (c.page == Page::Level2Book && e.l2exbuysellinfo)
        s.book = std::to_string(e.l2exbuysellinfo->count) + "@" + std::to_string(e.l2exbuysellinfo->qavebuyprice);
    if (o.capital)
        s.level2 = o.capital->heldMinutes(Level2MinView::kDDX);
    return s;
}

// The screen of the case opened against qel-sim at that moment, its page loaded.
bool openLoaded(testing_support::HeadlessLookup& run, const Case& c, Opened& o)
{
    if (!run.started() || !run.chartLoaded())
        return false;
    engine().cur_sessionid = 77;
    // The refresh ticks are the test's own, below.
    engine().changeTimertime(engine().updatetimer2.get(), 3600);
    // Still the program's start: the first batches of a fresh process.
    if (!until(run, quiet, kStartSeconds))
        return false;
    o = openPage(run, c);
    if (!o.stock && !o.index)
        return false;
    if (c.page == Page::Landscape && !o.landscape)
        return false;
    if (c.page == Page::CapitalFlow && !o.capital)
        return false;
    return until(run, [&] { return quiet() && engine().stk_minute && pageLoaded(c, o); }, kStartSeconds);
}

// A tick of refresh timer 2 once its interval has passed, as the engine broadcasts it.
void tickTimer2()
{
    DataEngine& e = engine();
    e.t2 = 0;
    e.updatehandleTimer(*e.updatetimer2.get());
}

class DayTurn : public testing::TestWithParam<Case> {};

} // namespace

// Left on the screen at 15:00 with the day complete; the broker restarts on the next trading day.
TEST_P(DayTurn, ScreenLeftOpenShowsTheNextDayAsAFreshLookup)
{
    const Case& c = GetParam();
    Shown expected;
    {
        testing_support::HeadlessLookup fresh(QEL_SIM_PATH, c.code,
                                              simArguments({ "--trading-day", kNextDay, "--session-minute", kNextDayMinute }));
        Opened o;
        ASSERT_TRUE(openLoaded(fresh, c, o)) << fresh.sim.errors();
        expected = shown(c, o);
        EXPECT_LT(expected.minutes, kDayMinutes);
        engine().cur_sessionid = 0;
    }

    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code, simArguments({ "--session-minute", "241" }));
    Opened o;
    ASSERT_TRUE(openLoaded(run, c, o)) << run.sim.errors();
    const Shown closed = shown(c, o);
    if (closed.minutes >= 0) {
        ASSERT_EQ(closed.minutes, kDayMinutes);
    }
    ASSERT_NE(closed, expected);
    // Ticks of a day complete and still the broker's ask for nothing of the day.
    tickTimer2();
    EXPECT_TRUE(engine().heldDayComplete());

    const std::string dispatch = std::to_string(run.sim.port("dispatch")), market = std::to_string(run.sim.port("market")),
                      trade = std::to_string(run.sim.port("trade"));
    ASSERT_EQ(run.sim.stop(), 0);
    // A connection qel-sim closed first holds its port until the program has closed its end: the
    // program's loop runs until every port can be listened on again.
    ASSERT_TRUE(until(run, [&] {
        return testing_support::loopbackPortFree(std::stoi(dispatch)) && testing_support::loopbackPortFree(std::stoi(market))
            && testing_support::loopbackPortFree(std::stoi(trade));
    }, kStartSeconds));
    testing_support::TempDir folder;
    testing_support::SimProcess next(QEL_SIM_PATH, folder,
                                     simArguments({ "--dispatch-port", dispatch, "--market-port", market, "--trade-port",
                                                    trade, "--trading-day", kNextDay, "--session-minute",
                                                    kNextDayMinute }));
    ASSERT_EQ(std::to_string(next.port("market")), market) << next.errors();

    // Timer 2 ticks, each once the last batch is answered, until the screen shows what a fresh
    // lookup shows.
    EXPECT_TRUE(until(run, [&] {
        if (!quiet())
            return false;
        if (shown(c, o) == expected)
            return true;
        tickTimer2();
        return false;
    })) << "shows " << shown(c, o) << "\nfresh " << expected << "\n" << next.errors();
    run.host.step();
    EXPECT_NE(run.host.record().findText(expected.price), nullptr) << "the new price is drawn: " << expected.price;
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "day-turn-" + c.name + ".png", 2));
    engine().cur_sessionid = 0;
}

INSTANTIATE_TEST_SUITE_P(Screens, DayTurn,
                         testing::Values(Case { "StockChartAndBook", "SH600103", Page::Chart },
                                         Case { "Level2Book", "SH600103", Page::Level2Book },
                                         Case { "CapitalFlow", "SH600103", Page::CapitalFlow },
                                         Case { "Landscape", "SH600103", Page::Landscape },
                                         Case { "IndexChart", "SZ399001", Page::IndexChart }),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The refresh button on a day complete and still the broker's asks for the day again, whole.
TEST(DayTurnButton, RefreshOnACompleteDayAsksForItWhole)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH600103", { "--session-minute", "241" });
    const Case c { "Chart", "SH600103", Page::Chart };
    Opened o;
    ASSERT_TRUE(openLoaded(run, c, o)) << run.sim.errors();
    ASSERT_TRUE(engine().heldDayComplete());
    ui::Button* refresh = nullptr;
    for (ui::View* v : o.stock->IndexView->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v); b && b->image().name() == "refresh_H20.png")
            refresh = b;
    ASSERT_NE(refresh, nullptr);
    // What the tap asked for: the pass that takes the tap may already take the answer too.
    testing_support::KeptSends sends(engine());
    run.host.tap(refresh);
    EXPECT_TRUE(until(run, [] { return quiet() && engine().stk_minute; })) << run.sim.errors();
    EXPECT_EQ(sends.minuteStarts(), std::vector<int32_t> { 0 }) << "all the minutes asked for again";
    ASSERT_NE(engine().stk_minute, nullptr);
    EXPECT_EQ(int(engine().stk_minute->mins.size()), kDayMinutes);
}
