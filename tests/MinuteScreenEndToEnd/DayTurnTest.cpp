// The intraday screens left open at the day's close while qel-sim stops and starts again on the
// same ports with the next trading day under way: on the refresh ticks each screen shows the new
// day (quote, order book, minutes, Level-2 series) as a fresh lookup against that qel-sim shows
// it, and the refresh button asks again of a day held complete.
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/FuturesMinuteView.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/ViewController/FutureMinuteHViewController.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Foundation/Dates.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "tests/Support/ButtonTitled.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/KeptSends.h"
#include "tests/Support/MarketBreaks.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <tuple>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::Break;
using testing_support::BreakCase;
using testing_support::kNextDay;
using testing_support::kNextDayMinute;
using testing_support::kStartSeconds;
using testing_support::quiet;
using testing_support::until;
using testing_support::withSession;

constexpr int kDayMinutes = 241;

enum class Page { Chart, Level2Book, CapitalFlow, Landscape, IndexChart, Futures, FuturesLandscape };

bool futures(Page page) { return page == Page::Futures || page == Page::FuturesLandscape; }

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

// The screen the case opens, on its page.
struct Opened {
    MinuteViewController* stock { nullptr };
    MinuteDPViewController* index { nullptr };
    MinuteHorizontalViewController* landscape { nullptr };
    Level2MinView* capital { nullptr };
    FuturesMinuteViewController* futures { nullptr };
    FutureMinuteHViewController* futuresLandscape { nullptr };
};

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
    case Page::Futures:
    case Page::FuturesLandscape:
        return e.securitydynamiclist && e.securityminvallist && !e.securityminvallist->minvallist.empty();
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
    if (futures(c.page)) {
        o.futures = dynamic_cast<FuturesMinuteViewController*>(registry.view_array[screens::kFuturesChart]);
        if (!o.futures || run.host.topViewController() != o.futures || c.page == Page::Futures)
            return o;
        run.host.rotate(ui::InterfaceOrientationLandscapeRight);
        run.host.finishAnimations();
        o.futuresLandscape = dynamic_cast<FutureMinuteHViewController*>(run.host.topViewController());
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
    if (futures(c.page)) {
        if (e.securitydynamiclist)
            s.price = e.securitydynamiclist->getNewPriceStringEx();
        if (e.securityminvallist && !e.securityminvallist->minvallist.empty()) {
            s.minutes = int(e.securityminvallist->minvallist.size());
            s.lastMinute = e.securityminvallist->minvallist.back().dtime;
        }
        return s;
    }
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

// qel-sim's demo subscriber, remembered as after a login with 记住用户名与密码 on.
void rememberSubscriber()
{
    std::snprintf(engine().reg_username, sizeof engine().reg_username, "%s", "vip");
    std::snprintf(engine().reg_userpws, sizeof engine().reg_userpws, "%s", "vip888");
}

void forgetSubscriber()
{
    engine().reg_username[0] = '\0';
    engine().reg_userpws[0] = '\0';
    engine().cur_sessionid = 0;
}

// The screen of the case opened against qel-sim at that moment, its page loaded: with the
// session qel-sim opened at its start (77), or with login the subscriber's own.
bool openLoaded(testing_support::HeadlessLookup& run, const Case& c, Opened& o, bool login = false)
{
    if (!run.started())
        return false;
    // The program's start ends on its first chart, the notices it brings put away; each wait
    // after it is for answers.
    if (futures(c.page) ? !base::RunLoop::main().runUntil([&] {
            return engine().securitystaticlist && engine().securitystaticlist->code == c.code && pageLoaded(c, o);
        }, kStartSeconds) || !run.putNoticesAway()
                        : !run.chartLoaded())
        return false;
    engine().cur_sessionid = 77;
    if (login) {
        engine().cur_sessionid = 0;
        rememberSubscriber();
        engine().breaks().loginSilently();
        if (!until(run, [] { return engine().cur_sessionid != 0 && quiet(); }))
            return false;
    }
    // The refresh ticks are the test's own, below.
    testing_support::holdRefreshTimers();
    if (!until(run, quiet))
        return false;
    o = openPage(run, c);
    if (!o.stock && !o.index && !o.futures)
        return false;
    if (c.page == Page::FuturesLandscape && !o.futuresLandscape)
        return false;
    if (c.page == Page::Landscape && !o.landscape)
        return false;
    if (c.page == Page::CapitalFlow && !o.capital)
        return false;
    return until(run, [&] { return quiet() && (futures(c.page) || engine().stk_minute) && pageLoaded(c, o); });
}

// A tick of refresh timer 2 once its interval has passed, as the engine broadcasts it, and one of
// timer 1, which the futures screens refresh on.
void tickTimer2()
{
    DataEngine& e = engine();
    e.t2 = 0;
    e.updatehandleTimer(*e.updatetimer2.get());
    e.t1 = 0;
    e.updatehandleTimer(*e.updatetimer1.get());
}

// What a fresh lookup shows of the case's screen against a qel-sim on that clock, its session
// held.
testing::AssertionResult freshLookup(const Case& c, const std::vector<std::string>& clock, Shown& shownThen)
{
    testing_support::HeadlessLookup fresh(QEL_SIM_PATH, c.code, withSession(clock));
    Opened o;
    if (!openLoaded(fresh, c, o))
        return testing::AssertionFailure() << fresh.sim.errors();
    shownThen = shown(c, o);
    engine().cur_sessionid = 0;
    return testing::AssertionSuccess();
}

// The screens of the tables: the stock and index intraday screens and pages, then the futures ones.
const Case kEveryScreen[] = {
    { "StockChartAndBook", "SH600103", Page::Chart },     { "Level2Book", "SH600103", Page::Level2Book },
    { "CapitalFlow", "SH600103", Page::CapitalFlow },     { "Landscape", "SH600103", Page::Landscape },
    { "IndexChart", "SZ399001", Page::IndexChart },       { "Futures", "IF2612", Page::Futures },
    { "FuturesLandscape", "IF2612", Page::FuturesLandscape },
};
const std::vector<Case> kStockScreens(std::begin(kEveryScreen), std::begin(kEveryScreen) + 5);

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

class DayTurn : public testing::TestWithParam<Case> {};

} // namespace

// Left on the screen at 15:00 with the day complete; the broker restarts on the next trading day.
TEST_P(DayTurn, ScreenLeftOpenShowsTheNextDayAsAFreshLookup)
{
    const Case& c = GetParam();
    Shown expected;
    ASSERT_TRUE(freshLookup(c, { "--trading-day", kNextDay, "--session-minute", kNextDayMinute }, expected));
    EXPECT_LT(expected.minutes, kDayMinutes);

    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code, withSession({ "--session-minute", "241" }));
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

    const uint64_t told = engine().breaks().breaksTold();
    testing_support::MarketBreak broker;
    ASSERT_TRUE(broker.restart(run, { "--trading-day", kNextDay, "--session-minute", kNextDayMinute }, true));

    // Timer 2 ticks, each once the last batch is answered, until the screen shows what a fresh
    // lookup shows, and one more a moment after.
    EXPECT_TRUE(testing_support::settles(run, [&] { return shown(c, o) == expected; }, tickTimer2))
        << "shows " << shown(c, o) << "\nfresh " << expected << "\n" << broker.errors(run);
    EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "one break";
    run.host.step();
    EXPECT_NE(run.host.record().findText(expected.price), nullptr) << "the new price is drawn: " << expected.price;
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "day-turn-" + c.name + ".png", 2));
    engine().cur_sessionid = 0;
    fnd::Dates::pin(pinned);
}

INSTANTIATE_TEST_SUITE_P(Screens, DayTurn,
                         testing::ValuesIn(kStockScreens), caseName);

// The refresh button on a day complete and still the broker's asks for the day again, whole.
TEST(DayTurnButton, RefreshOnACompleteDayAsksForItWhole)
{
    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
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
    fnd::Dates::pin(pinned);
}

namespace {

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Breaks : public testing::TestWithParam<std::tuple<Case, BreakCase>> {};

} // namespace

// A screen left open across a break shows, once it is over, what a fresh qel shows at the
// broker's moment after it: a cut long enough for the alert and qel-sim back 70 minutes on, a
// restart on the next day that forgot the subscriber's session (qel logs the remembered
// subscriber in again, silently), a sleep while the broker's clock went on. The refresh ticks come
// as the engine's timer brings them, save across the sleep, which alone must bring the screen on.
TEST_P(Breaks, AScreenLeftOpenShowsWhatAFreshLookupShowsAfterIt)
{
    const auto& [c, b] = GetParam();
    const bool forgets = b.kind == Break::RestartForgetsSession;
    Shown expected;
    {
        testing_support::HeadlessLookup fresh(QEL_SIM_PATH, c.code, forgets ? b.after : withSession(b.after));
        Opened o;
        ASSERT_TRUE(openLoaded(fresh, c, o, forgets)) << fresh.sim.errors();
        expected = shown(c, o);
        forgetSubscriber();
    }

    // The device's clock stands with qel-sim's: a day complete at its close is after 15:00.
    const double pinned = fnd::Dates::now();
    if (b.before.back() == "241")
        fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code, withSession(b.before));
    Opened o;
    ASSERT_TRUE(openLoaded(run, c, o)) << run.sim.errors();
    rememberSubscriber();
    ASSERT_NE(shown(c, o), expected);
    const uint64_t told = engine().breaks().breaksTold();

    testing_support::MarketBreak broker;
    ASSERT_TRUE(broker.take(run, b, tickTimer2));

    // Once the break is told (after the silent login, when that answers), and what the screen
    // asked then is answered; and again a moment after.
    const auto over = [&] { return engine().breaks().breaksTold() > told && (!forgets || engine().cur_sessionid != 77); };
    EXPECT_TRUE(testing_support::settles(run, [&] { return over() && shown(c, o) == expected; },
                                         b.kind != Break::Sleep ? std::function<void()>(tickTimer2) : nullptr))
        << "shows " << shown(c, o) << "\nfresh " << expected << "\nbreaks told " << engine().breaks().breaksTold() - told
        << "\n" << broker.errors(run);
    EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "one break";
    run.host.step();
    EXPECT_NE(run.host.record().findText(expected.price), nullptr) << "the new price is drawn: " << expected.price;
    forgetSubscriber();
    fnd::Dates::pin(pinned);
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAcrossBreaks, Breaks,
    testing::Combine(testing::ValuesIn(kEveryScreen),
                     testing::Values(BreakCase { "CutWithAlert", Break::CutWithAlert, { "--session-minute", "100" },
                                                 { "--session-minute", "170" } },
                                     BreakCase { "RestartForgetsSession", Break::RestartForgetsSession,
                                                 { "--session-minute", "241" },
                                                 { "--trading-day", kNextDay, "--session-minute", kNextDayMinute } },
                                     testing_support::kSleep,
                                     testing_support::kDayTurn)),
    [](const testing::TestParamInfo<std::tuple<Case, BreakCase>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

namespace {

// The day's minutes among the requests sent, the stock's and index's (2201) and the futures'
// (2942): those asked for whole (tag kind 0), or any.
int dayAsks(const testing_support::KeptSends& sends, bool wholeOnly)
{
    int asked = 0;
    for (const testing_support::SentRequest& r : sends.requests())
        if ((r.type == 2201 || r.type == 2942) && (!wholeOnly || r.tag >> 6 == 0))
            ++asked;
    return asked;
}

int wholeDayAsks(const testing_support::KeptSends& sends) { return dayAsks(sends, true); }

// The quotes among the requests sent: the stock's and index's (2203), the futures' (2940).
int quoteAsks(const testing_support::KeptSends& sends)
{
    int asked = 0;
    for (const testing_support::SentRequest& r : sends.requests())
        if (r.type == 2203 || r.type == 2940)
            ++asked;
    return asked;
}

// What was asked, type/kind, for a failure's message.
std::string asked(const testing_support::KeptSends& sends)
{
    std::string text;
    for (const testing_support::SentRequest& r : sends.requests())
        text += std::to_string(r.type) + "/" + std::to_string(r.tag >> 6) + " ";
    return text;
}

class Holiday : public testing::TestWithParam<Case> {};

} // namespace

// A weekday holiday on the device's clock: the exchange stays closed on Monday and qel-sim keeps
// serving Friday's day complete while the device's clock runs through Monday's open and on. The
// day is loaded whole once, at the open of the screen's market; the ticks after ask the quote
// alone. Once the broker turns its day on the open connection (a broker turning late), the next
// tick's quote says so and the screen shows the new day as a fresh lookup does, with one whole
// load more.
TEST_P(Holiday, TheDayIsLoadedWholeAtMostOnceUntilTheBrokerTurnsIt)
{
    const Case& c = GetParam();
    const double pinned = fnd::Dates::now();
    Shown expected;
    fnd::Dates::pin(*fnd::Dates::parseMoment(std::string(kNextDay) + " 09:31:00"));
    ASSERT_TRUE(freshLookup(c, { "--trading-day", kNextDay, "--session-minute", "1" }, expected));

    // Monday before the open; the broker still on Friday at its close, turning only when stepped.
    const double start = *fnd::Dates::parseMoment(std::string(kNextDay) + " 09:00:00");
    fnd::Dates::pin(start);
    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code,
                                        withSession({ "--session-minute", "241", "--day-turn-at", "241" }));
    Opened o;
    ASSERT_TRUE(openLoaded(run, c, o)) << run.sim.errors();
    const Shown friday = shown(c, o);
    ASSERT_NE(friday, expected);

    testing_support::KeptSends sends(engine());
    // 45 minutes of the device's clock in ticks 30 s apart, each once the last batch is answered;
    // the stocks' and the contract's sessions open at 09:30.
    const double open = start + 30 * 60;
    int ticksFromTheOpen = 0;
    for (double at = start; at <= start + 45 * 60; at += 30) {
        fnd::Dates::pin(at);
        ASSERT_TRUE(until(run, quiet)) << run.sim.errors();
        tickTimer2();
        ticksFromTheOpen += at >= open;
    }
    ASSERT_TRUE(until(run, quiet)) << run.sim.errors();
    EXPECT_EQ(wholeDayAsks(sends), 1) << "the day loaded whole at the open, and not again: " << asked(sends);
    EXPECT_EQ(dayAsks(sends, false), 1) << "no minutes asked on the ticks but that load: " << asked(sends);
    EXPECT_EQ(shown(c, o), friday) << "the broker's day, complete";
    EXPECT_EQ(quoteAsks(sends), ticksFromTheOpen) << "the quote asked on each tick from the open, the load's own the first: "
                                                  << asked(sends);

    sends.clear();
    ASSERT_TRUE(run.sim.stepMinute());
    ASSERT_EQ(run.sim.minute(), 1) << "the broker's next day";
    // One tick: its quote says the broker has turned its day, and the break that tells it brings
    // the new day, no tick more.
    const uint64_t told = engine().breaks().breaksTold();
    tickTimer2();
    EXPECT_TRUE(testing_support::settles(run, [&] { return shown(c, o) == expected; }))
        << "shows " << shown(c, o) << "\nfresh " << expected << "\n" << run.sim.errors();
    EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "the broker's turn told once";
    EXPECT_EQ(wholeDayAsks(sends), 1) << "the new day loaded whole once: " << asked(sends);
    run.host.step();
    EXPECT_NE(run.host.record().findText(expected.price), nullptr) << "the new price is drawn: " << expected.price;
    engine().cur_sessionid = 0;
    fnd::Dates::pin(pinned);
}

INSTANTIATE_TEST_SUITE_P(Screens, Holiday,
                         testing::ValuesIn(kEveryScreen), caseName);

// The landscape chart reached from the landscape K-line chart after the broker restarted on the
// next day: the K-line chart's break asked for the new day's quote but not the minutes. The
// intraday chart never draws the day the broker has left under the new day's quote: Friday's
// minutes go once that quote comes, and turning back to the intraday chart brings the new day
// at once, no tick needed.
TEST(DayTurnLandscape, TheChartFromTheKLineScreenNeverShowsTheDayBeforeUnderTheNewQuote)
{
    const Case c { "Landscape", "SH600103", Page::Landscape };
    const std::vector<std::string> monday { "--trading-day", kNextDay, "--session-minute", kNextDayMinute };
    Shown expected;
    ASSERT_TRUE(freshLookup(c, monday, expected));

    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code, withSession({ "--session-minute", "241" }));
    Opened o;
    ASSERT_TRUE(openLoaded(run, c, o)) << run.sim.errors();
    const Shown friday = shown(c, o);
    ASSERT_EQ(friday.minutes, kDayMinutes);
    ASSERT_NE(friday.price, expected.price);

    ui::Button* toKLine = testing_support::buttonTitled(*o.landscape->mainView, "K线");
    ASSERT_NE(toKLine, nullptr);
    run.host.tap(toKLine);
    run.host.finishAnimations();
    auto* kline = dynamic_cast<ViewBaseController*>(run.host.topViewController());
    ASSERT_TRUE(kline && kline != o.landscape && until(run, [] { return quiet() && engine().hasKlineBars(); }));

    // The chart's refresh ticks are the test's too (openLoaded held them): the first after the
    // restart finds it.
    const uint64_t told = engine().breaks().breaksTold();
    testing_support::MarketBreak broker;
    ASSERT_TRUE(broker.restart(run, monday, true));
    // The K-line chart asks again of the new connection; the quote it brings is Monday's.
    const auto newQuote = [&] { return engine().stk_dynamic && engine().stk_dynamic->getNewPriceStringEx() == expected.price; };
    bool dayBeforeUnderNewQuote = false;
    const auto watch = [&] {
        if (newQuote() && engine().stk_minute && int(engine().stk_minute->mins.size()) == kDayMinutes)
            dayBeforeUnderNewQuote = true;
    };
    ASSERT_TRUE(until(run, [&] {
        watch();
        if (engine().breaks().breaksTold() > told)
            return quiet() && newQuote();
        if (quiet()) {
            engine().t3 = 0;
            engine().updatehandleTimer(*engine().updatetimer3.get());
        }
        return false;
    })) << broker.errors(run);

    ui::Button* toMinutes = testing_support::buttonTitled(*kline->view(), "分时");
    ASSERT_NE(toMinutes, nullptr);
    run.host.tap(toMinutes);
    run.host.finishAnimations();
    ASSERT_EQ(run.host.topViewController(), o.landscape);
    watch();
    EXPECT_TRUE(until(run, [&] {
        watch();
        return quiet() && shown(c, o) == expected;
    })) << "shows " << shown(c, o) << "\nfresh " << expected << "\n" << broker.errors(run);
    EXPECT_FALSE(dayBeforeUnderNewQuote) << "Friday's minutes held under Monday's quote";
    engine().cur_sessionid = 0;
    fnd::Dates::pin(pinned);
}

namespace {

enum class Road { Tab, Swipe, Return, Turn };

struct RoadCase {
    const char* name;
    Road road;
    bool open;  // the device's clock passes the session's open before the broker turns
    // A tick brings the new day's quote before the road; else the minutes are outlived by the
    // clock alone, no quote since, when the road is taken.
    bool quoted { true };
};

// The device's clock to `moment`; with `quoted`, the ticks of both pages given there and
// answered, as the screen goes on.
testing::AssertionResult clockTo(testing_support::HeadlessLookup& run, const std::string& moment, bool quoted,
                                 const std::function<void()>& tickKline)
{
    fnd::Dates::pin(*fnd::Dates::parseMoment(moment));
    if (!quoted)
        return testing::AssertionSuccess();
    tickTimer2();
    tickKline();
    if (!until(run, quiet))
        return testing::AssertionFailure() << run.sim.errors();
    return testing::AssertionSuccess();
}

void PrintTo(const RoadCase& r, std::ostream* out) { *out << r.name; }

class FuturesRoads : public testing::TestWithParam<RoadCase> {};

void tickKlinePage()
{
    DataEngine& e = engine();
    e.t3 = 0;
    e.updatehandleTimer(*e.updatetimer3.get());
}

// Turned to landscape on the K线 page: the landscape K-line chart, then its 分时. True when the
// landscape intraday chart `Landscape` is then on top.
template <class Landscape>
bool turnToLandscapeMinutes(testing_support::HeadlessLookup& run, ui::ViewController* portrait)
{
    run.host.rotate(ui::InterfaceOrientationLandscapeRight);
    run.host.finishAnimations();
    auto* kline = dynamic_cast<ViewBaseController*>(run.host.topViewController());
    if (!kline || kline == portrait)
        return false;
    ui::Button* toMinutes = testing_support::buttonTitled(*kline->view(), "分时");
    if (!toMinutes)
        return false;
    run.host.tap(toMinutes);
    run.host.finishAnimations();
    return dynamic_cast<Landscape*>(run.host.topViewController()) != nullptr;
}

// The ranking menu over `screen` (registered as `id`), then back to it.
bool leaveAndReturn(testing_support::HeadlessLookup& run, ui::ViewController* screen, int id)
{
    QelViewControllerMgr::Instance().switchCurView(screens::kRankMenu, 0);
    run.host.finishAnimations();
    if (run.host.topViewController() == screen)
        return false;
    QelViewControllerMgr::Instance().popViewEx(true, id);
    run.host.finishAnimations();
    return run.host.topViewController() == screen;
}

} // namespace

// 38 on its K线 page over Monday's open while the broker still serves Friday's close, then turns
// its day on the open connection; the K-line page's tick brings the new day's quote. The intraday
// page, reached by each road, never draws Friday's minutes under it, at any frame.
TEST_P(FuturesRoads, TheIntradayPageNeverDrawsTheDayBeforeUnderTheNewQuote)
{
    const RoadCase& road = GetParam();
    const Case c { "Futures", "IF2612", Page::Futures };
    const double pinned = fnd::Dates::now();
    Shown expected;
    fnd::Dates::pin(*fnd::Dates::parseMoment(std::string(kNextDay) + " 09:31:00"));
    ASSERT_TRUE(freshLookup(c, { "--trading-day", kNextDay, "--session-minute", "1" }, expected));

    fnd::Dates::pin(*fnd::Dates::parseMoment(std::string(kNextDay) + " 09:29:30"));
    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code,
                                        withSession({ "--session-minute", "241", "--day-turn-at", "241" }));
    Opened o;
    ASSERT_TRUE(openLoaded(run, c, o)) << run.sim.errors();
    const Shown friday = shown(c, o);
    ASSERT_NE(friday.price, expected.price);
    FuturesMinuteViewController* s = o.futures;
    s->didSelectItem(*s->mToolbar, *s->mToolbar->items()[1]);
    run.host.finishAnimations();
    ASSERT_TRUE(until(run, [] { return quiet() && engine().hasKlineBars(); })) << run.sim.errors();

    // The device's open, which a tick tells; or not yet, the broker's turn told by nothing else
    // than its quote.
    ASSERT_TRUE(clockTo(run, std::string(kNextDay) + (road.open ? " 09:30:05" : " 09:29:40"), road.quoted, tickKlinePage));
    // The broker turns its day on the connection; the K-line page's tick brings its quote.
    ASSERT_TRUE(run.sim.stepMinute());
    ASSERT_EQ(run.sim.minute(), 1);
    const auto newQuote = [&] {
        return engine().securitydynamiclist && engine().securitydynamiclist->getNewPriceStringEx() == expected.price;
    };
    if (road.quoted) {
        tickKlinePage();
        ASSERT_TRUE(until(run, [&] { return quiet() && newQuote(); })) << run.sim.errors();
    }

    bool dayBefore = false;
    const auto watch = [&] {
        const SecurityMinVal* series = engine().securityminvallist.get();
        const bool onView = (run.host.topViewController() == s && s->curPage == 0 && s->fminuteView->window())
            || dynamic_cast<FutureMinuteHViewController*>(run.host.topViewController());
        if (onView && newQuote() && series && !series->minvallist.empty()
            && series->minvallist.back().dtime == friday.lastMinute)
            dayBefore = true;
    };
    switch (road.road) {
    case Road::Tab:
        s->didSelectItem(*s->mToolbar, *s->mToolbar->items()[0]);
        break;
    case Road::Swipe:
        s->mScrollView->setContentOffset({ 0, 0 }, false);
        s->scrollViewDidEndDecelerating(*s->mScrollView);
        break;
    case Road::Turn:
        ASSERT_TRUE(turnToLandscapeMinutes<FutureMinuteHViewController>(run, s));
        break;
    case Road::Return:
        // Another screen over it, then back: the page it left was the intraday one.
        engine().nFuturesMinViewPageNumber = 0;
        ASSERT_TRUE(leaveAndReturn(run, s, screens::kFuturesChart));
        ASSERT_EQ(s->curPage, 0);
        break;
    }
    watch();
    EXPECT_TRUE(until(run, [&] {
        run.host.step();
        watch();
        return quiet() && shown(c, o) == expected;
    }, 10)) << "shows " << shown(c, o) << "\nfresh " << expected;
    EXPECT_FALSE(dayBefore) << "Friday's minutes drawn under Monday's quote";
    engine().cur_sessionid = 0;
    fnd::Dates::pin(pinned);
}

INSTANTIATE_TEST_SUITE_P(Roads, FuturesRoads,
                         testing::Values(RoadCase { "Tab", Road::Tab, true }, RoadCase { "Swipe", Road::Swipe, true },
                                         RoadCase { "Return", Road::Return, true }, RoadCase { "Turn", Road::Turn, true },
                                         RoadCase { "TabBeforeTheOpen", Road::Tab, false },
                                         RoadCase { "SwipeBeforeTheOpen", Road::Swipe, false },
                                         RoadCase { "ReturnBeforeTheOpen", Road::Return, false },
                                         RoadCase { "TurnBeforeTheOpen", Road::Turn, false },
                                         RoadCase { "TabOutlivedNoQuoteYet", Road::Tab, true, false },
                                         RoadCase { "SwipeOutlivedNoQuoteYet", Road::Swipe, true, false },
                                         RoadCase { "ReturnOutlivedNoQuoteYet", Road::Return, true, false },
                                         RoadCase { "TurnOutlivedNoQuoteYet", Road::Turn, true, false }),
                         [](const testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

namespace {

struct StockRoadCase {
    const char* name;
    Case screen;
    Road road;
    bool open;  // the device's clock passes the session's open before the broker turns
    bool quoted { true };  // as RoadCase's
};

void PrintTo(const StockRoadCase& r, std::ostream* out) { *out << r.name; }

class StockRoads : public testing::TestWithParam<StockRoadCase> {};

// What the intraday chart shows of the day: the quote and the minutes.
bool sameDay(const Shown& a, const Shown& b)
{
    return a.price == b.price && a.minutes == b.minutes && a.lastMinute == b.lastMinute;
}

} // namespace

// 12 and 13 on their K线 page over Monday's open (or before it) while the broker still serves
// Friday's close, then turns its day on the open connection; the K-line page's tick brings the
// new day's quote. The intraday chart, reached by a swipe, a return from another screen or the
// phone turned (the landscape K-line chart, then its 分时), never draws Friday's minutes under
// it, at any frame, and shows the new day as a fresh lookup does without a tick.
TEST_P(StockRoads, TheIntradayChartNeverDrawsTheDayBeforeUnderTheNewQuote)
{
    const StockRoadCase& road = GetParam();
    const Case& c = road.screen;
    const bool index = c.page == Page::IndexChart;
    const double pinned = fnd::Dates::now();
    Shown expected;
    fnd::Dates::pin(*fnd::Dates::parseMoment(std::string(kNextDay) + " 09:31:00"));
    ASSERT_TRUE(freshLookup(c, { "--trading-day", kNextDay, "--session-minute", "1" }, expected));

    fnd::Dates::pin(*fnd::Dates::parseMoment(std::string(kNextDay) + " 09:29:30"));
    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code,
                                        withSession({ "--session-minute", "241", "--day-turn-at", "241" }));
    Opened o;
    ASSERT_TRUE(openLoaded(run, c, o)) << run.sim.errors();
    const Shown friday = shown(c, o);
    ASSERT_NE(friday.price, expected.price);
    ViewBaseController* screen = index ? static_cast<ViewBaseController*>(o.index) : o.stock;
    ui::ScrollView* pages = index ? o.index->mScrollView : o.stock->mScrollView;
    const auto page = [&] { return index ? o.index->curPage : o.stock->curPage; };
    const auto swipeTo = [&](int to) {
        pages->setContentOffset({ to * pages->frame().width(), 0 }, false);
        if (index)
            o.index->scrollViewDidEndDecelerating(*pages);
        else
            o.stock->scrollViewDidEndDecelerating(*pages);
    };
    swipeTo(1);
    ASSERT_EQ(page(), 1);
    ASSERT_TRUE(until(run, [] { return quiet() && engine().hasKlineBars(); })) << run.sim.errors();

    ASSERT_TRUE(clockTo(run, std::string(kNextDay) + (road.open ? " 09:30:05" : " 09:29:40"), road.quoted, tickKlinePage));
    ASSERT_TRUE(run.sim.stepMinute());
    ASSERT_EQ(run.sim.minute(), 1);
    const auto newQuote = [&] { return engine().stk_dynamic && engine().stk_dynamic->getNewPriceStringEx() == expected.price; };
    if (road.quoted) {
        tickKlinePage();
        ASSERT_TRUE(until(run, [&] { return quiet() && newQuote(); })) << run.sim.errors();
    }

    bool dayBefore = false;
    const auto watch = [&] {
        ui::ViewController* top = run.host.topViewController();
        const bool onView = (top == screen && page() == 0) || dynamic_cast<MinuteHorizontalViewController*>(top);
        const StkMinute* held = engine().stk_minute.get();
        if (onView && newQuote() && held && !held->mins.empty() && held->mins.back().time == friday.lastMinute)
            dayBefore = true;
    };
    switch (road.road) {
    case Road::Swipe:
        swipeTo(0);
        break;
    case Road::Return:
        // The page it was left on: the intraday one.
        engine().nMinViewPageNumber = 0;
        ASSERT_TRUE(leaveAndReturn(run, screen, index ? screens::kIndex : screens::kStock));
        ASSERT_EQ(page(), 0);
        break;
    case Road::Turn:
        ASSERT_TRUE(turnToLandscapeMinutes<MinuteHorizontalViewController>(run, screen));
        break;
    case Road::Tab:
        FAIL() << "the stock screens' pages have no tabs";
    }
    watch();
    EXPECT_TRUE(until(run, [&] {
        run.host.step();
        watch();
        return quiet() && sameDay(shown(c, o), expected);
    }, 10)) << "shows " << shown(c, o) << "\nfresh " << expected;
    EXPECT_FALSE(dayBefore) << "Friday's minutes drawn under Monday's quote";
    engine().cur_sessionid = 0;
    fnd::Dates::pin(pinned);
}

namespace {

const Case kStock { "Stock", "SH600103", Page::Chart };
const Case kIndex { "Index", "SZ399001", Page::IndexChart };

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Roads, StockRoads,
    testing::Values(StockRoadCase { "StockSwipe", kStock, Road::Swipe, true },
                    StockRoadCase { "StockReturn", kStock, Road::Return, true },
                    StockRoadCase { "StockTurn", kStock, Road::Turn, true },
                    StockRoadCase { "StockSwipeBeforeTheOpen", kStock, Road::Swipe, false },
                    StockRoadCase { "StockReturnBeforeTheOpen", kStock, Road::Return, false },
                    StockRoadCase { "StockTurnBeforeTheOpen", kStock, Road::Turn, false },
                    StockRoadCase { "IndexSwipe", kIndex, Road::Swipe, true },
                    StockRoadCase { "IndexReturn", kIndex, Road::Return, true },
                    StockRoadCase { "IndexSwipeBeforeTheOpen", kIndex, Road::Swipe, false },
                    StockRoadCase { "IndexReturnBeforeTheOpen", kIndex, Road::Return, false },
                    StockRoadCase { "StockSwipeOutlivedNoQuoteYet", kStock, Road::Swipe, true, false },
                    StockRoadCase { "StockReturnOutlivedNoQuoteYet", kStock, Road::Return, true, false },
                    StockRoadCase { "StockTurnOutlivedNoQuoteYet", kStock, Road::Turn, true, false },
                    StockRoadCase { "IndexSwipeOutlivedNoQuoteYet", kIndex, Road::Swipe, true, false },
                    StockRoadCase { "IndexReturnOutlivedNoQuoteYet", kIndex, Road::Return, true, false }),
    [](const testing::TestParamInfo<StockRoadCase>& info) { return std::string(info.param.name); });

namespace {

// How much of its day the screen holds when the broker turns it on the open connection: all of
// it, the turn at the close; a day under way, the turn at minute 156; the close's minute missing.
struct HeldAtTurn {
    const char* name;
    const char* minute;  // qel-sim's session minute as the screen loads
    const char* turnAt;
};

// A screen and the series its lower pane shows (the capital-flow pane: DDX, 单数差, 买卖量).
struct SeriesScreen {
    Case screen;
    int pane;
};

// How the screen meets the broker's new day: on the connection open, on a new connection after
// the broker started again on the next day, or on waking while the broker turned its day.
enum class TurnMet { OnTheConnection, RestartNextDay, Wake };

const char* nameOf(TurnMet met)
{
    switch (met) {
    case TurnMet::OnTheConnection:
        return "OnTheConnection";
    case TurnMet::RestartNextDay:
        return "RestartNextDay";
    case TurnMet::Wake:
        return "Wake";
    }
    return "";
}

void PrintTo(const SeriesScreen& s, std::ostream* out) { *out << s.screen.name << s.pane; }
void PrintTo(const HeldAtTurn& h, std::ostream* out) { *out << h.name; }

class TurnOnTheConnection : public testing::TestWithParam<std::tuple<SeriesScreen, HeldAtTurn, TurnMet>> {};

// The capital-flow pane cycled by taps to `pane`, its series waited for.
bool paneOn(testing_support::HeadlessLookup& run, Level2MinView& chart, int pane)
{
    const gfx::Rect area = chart.convertRectTo(chart.rtL2tech, nullptr);
    while (chart.techtype != pane) {
        run.host.tap({ area.midX(), area.midY() });
        if (!until(run, [&] { return quiet() && !chart.isbusy; }))
            return false;
    }
    return chart.heldMinutes(pane) > 0;
}

// What of the day before a screen may draw: a minute series (the chart's, the pane's) longer than
// the new day's, the stock's order book and the contract's previous settlement of the day before.
struct DayBefore {
    int minutes;
    int32_t settlement;
};

} // namespace

// The broker turns its day on the open connection while the device's clock stays inside the
// session (13:20): whatever the screen held of its day, from the first tick that brings the new
// day's quote no pass leaves a bar of the day before (the chart's minutes, the capital-flow
// pane's series) or its settlement under that quote, and the screen shows the new day as a
// fresh lookup does, told as one break.
TEST_P(TurnOnTheConnection, NoBarOfTheDayBeforeUnderTheNewQuote)
{
    const auto& [screen, held, met] = GetParam();
    const Case& c = screen.screen;
    const bool contract = futures(c.page);
    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 13:20:00"));
    Shown expected;
    int expectedMinutes = 0;
    int32_t expectedSettlement = 0;
    {
        testing_support::HeadlessLookup fresh(QEL_SIM_PATH, c.code, withSession({ "--trading-day", kNextDay, "--session-minute", "1" }));
        Opened o;
        ASSERT_TRUE(openLoaded(fresh, c, o)) << fresh.sim.errors();
        expected = shown(c, o);
        // The minutes a fresh lookup holds, drawn or not (the ten-level page draws them beside its
        // book).
        expectedMinutes = contract ? expected.minutes : engine().stk_minute ? int(engine().stk_minute->mins.size()) : 0;
        if (contract && engine().securitystaticlist)
            expectedSettlement = engine().securitystaticlist->reference();
        engine().cur_sessionid = 0;
    }

    testing_support::HeadlessLookup run(QEL_SIM_PATH, c.code,
                                        withSession({ "--session-minute", held.minute, "--day-turn-at", held.turnAt }));
    Opened o;
    ASSERT_TRUE(openLoaded(run, c, o)) << run.sim.errors();
    if (o.capital) {
        ASSERT_TRUE(paneOn(run, *o.capital, screen.pane)) << run.sim.errors();
    }
    // A tick of the day held, as the screen goes on.
    tickTimer2();
    ASSERT_TRUE(until(run, quiet)) << run.sim.errors();
    const Shown before = shown(c, o);
    ASSERT_NE(before.price, expected.price);
    DayBefore old { contract ? before.minutes : int(engine().stk_minute ? engine().stk_minute->mins.size() : 0),
                    contract && engine().securitystaticlist ? engine().securitystaticlist->reference() : 0 };
    ASSERT_GT(old.minutes, expectedMinutes);

    const uint64_t told = engine().breaks().breaksTold();
    testing_support::MarketBreak broker;
    if (met == TurnMet::RestartNextDay) {
        ASSERT_TRUE(broker.restart(run, { "--trading-day", kNextDay, "--session-minute", "1" }, true));
    } else {
        const int day = run.sim.day();
        for (int steps = 0; run.sim.day() == day; ++steps)
            ASSERT_TRUE(steps < 300 && run.sim.stepMinute()) << "qel-sim's day did not turn\n" << run.sim.errors();
        if (met == TurnMet::Wake)
            base::NotificationCenter::defaultCenter().post(base::kWokeNotification, &base::RunLoop::main(), 600.0);
    }

    const auto newQuote = [&] {
        return contract ? engine().securitydynamiclist && engine().securitydynamiclist->getNewPriceStringEx() == expected.price
                        : engine().stk_dynamic && engine().stk_dynamic->getNewPriceStringEx() == expected.price;
    };
    std::string dayBefore;
    const auto watch = [&] {
        if (!newQuote() || !dayBefore.empty())
            return;
        const int minutes = contract ? (engine().securityminvallist ? int(engine().securityminvallist->minvallist.size()) : 0)
                                     : (engine().stk_minute ? int(engine().stk_minute->mins.size()) : 0);
        if (minutes > expectedMinutes)
            dayBefore = std::to_string(minutes) + " minutes";
        if (o.capital && o.capital->heldMinutes(screen.pane) > expected.minutes)
            dayBefore = std::to_string(o.capital->heldMinutes(screen.pane)) + " minutes of the pane's series";
        if ((c.page == Page::Chart || c.page == Page::Level2Book) && !before.book.empty() && before.book != expected.book
            && shown(c, o).book == before.book)
            dayBefore = "the order book of the day before";
        if (contract && engine().securitystaticlist && old.settlement != expectedSettlement
            && engine().securitystaticlist->reference() == old.settlement && engine().securitydynamiclist)
            dayBefore = "the settlement of the day before";
    };
    // The ticks, each once the last batch is answered, until the new day shows.
    EXPECT_TRUE(testing_support::settles(run, [&] {
        run.host.step();
        watch();
        return newQuote() && sameDay(shown(c, o), expected)
            && (!o.capital || o.capital->heldMinutes(screen.pane) == expected.minutes);
    }, [&] {
        tickTimer2();
        run.host.step();
        watch();
    })) << "shows " << shown(c, o) << "\nfresh " << expected << "\n" << broker.errors(run);
    EXPECT_EQ(dayBefore, "") << "drawn under the new day's quote";
    EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "the broker's new day told once";
    if (contract && engine().securitystaticlist) {
        EXPECT_EQ(engine().securitystaticlist->reference(), expectedSettlement) << "前结 of the new day";
    }
    engine().cur_sessionid = 0;
    fnd::Dates::pin(pinned);
}

INSTANTIATE_TEST_SUITE_P(
    HeldDays, TurnOnTheConnection,
    testing::Combine(testing::Values(SeriesScreen { { "Futures", "IF2612", Page::Futures }, 0 },
                                     SeriesScreen { { "FuturesLandscape", "IF2612", Page::FuturesLandscape }, 0 },
                                     SeriesScreen { { "Stock", "SH600103", Page::Chart }, 0 },
                                     SeriesScreen { { "Level2Book", "SH600103", Page::Level2Book }, 0 },
                                     SeriesScreen { { "Index", "SZ399001", Page::IndexChart }, 0 },
                                     SeriesScreen { { "CapitalFlowDDX", "SH600103", Page::CapitalFlow }, Level2MinView::kDDX },
                                     SeriesScreen { { "CapitalFlowOrderCounts", "SH600103", Page::CapitalFlow },
                                                    Level2MinView::kVolDiff },
                                     SeriesScreen { { "CapitalFlowVolumes", "SH600103", Page::CapitalFlow },
                                                    Level2MinView::kBuySellVol }),
                     testing::Values(HeldAtTurn { "Complete", "241", "241" }, HeldAtTurn { "Incomplete", "150", "156" },
                                     HeldAtTurn { "OneMinuteShort", "240", "241" }),
                     testing::Values(TurnMet::OnTheConnection, TurnMet::RestartNextDay, TurnMet::Wake)),
    [](const testing::TestParamInfo<std::tuple<SeriesScreen, HeldAtTurn, TurnMet>>& info) {
        return std::string(std::get<0>(info.param).screen.name) + "_" + std::get<1>(info.param).name + "_"
            + nameOf(std::get<2>(info.param));
    });
