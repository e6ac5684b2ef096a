/*
 * Checks the simulator's clock, the trading sessions it runs over, and the qel-sim program that
 * carries them. Some clock tests capture a local `now` by reference, so adding to that variable is
 * the passing of time and nothing sleeps; others feed a constant and move only through step(). Two
 * numberings meet here: timeOfMinute takes an index from 0, while minutesOpen and clockMinute
 * count minutes from 1, so a count of 100 shows the time of index 99, 11:09. Where a table steps
 * one shared clock, each row builds on the rows before it and their order matters. The program
 * tests start a child process and read its ports file once a port is known.
 */
#include "Foundation/Dates.h"
#include "Simulator/MarketData.h"
#include "Simulator/SessionClock.h"
#include "Simulator/TradingSession.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TradingMoment.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using sim::MarketData;
using sim::SessionClock;

// Zero seconds per minute makes the clock frozen, so only step() moves it. Started at 100 it
// ignores a million seconds of `now`; step(500) from 101 would reach 601, but minutesOpen is held
// at MarketData::kMinutes, 241.
TEST(SimSessionClock, FrozenStaysWhereItStartsAndStepsByWholeMinutes)
{
    double now = 500;
    SessionClock clock([&] { return now; }, 100, 0);
    EXPECT_TRUE(clock.frozen());
    EXPECT_EQ(clock.minutesOpen(), 100);
    now += 1e6;
    EXPECT_EQ(clock.minutesOpen(), 100);
    // A hundred minutes open are the indexes 0 to 99, and index 99 is 09:30 plus 99 minutes. The
    // time is packed as HHMMSS, hence 110900.
    EXPECT_EQ(clock.timeOfDay(), 110900);
    clock.step();
    EXPECT_EQ(clock.minutesOpen(), 101);
    EXPECT_EQ(clock.timeOfDay(), 111000);
    clock.step(500);
    EXPECT_EQ(clock.minutesOpen(), MarketData::kMinutes);
    EXPECT_EQ(clock.timeOfDay(), 150000);
}

// Five seconds make a minute here. After 2.5 s the count is unchanged but timeOfDay already shows
// 30 seconds; after 2.5 + 2.6 = 5.1 s the boundary is passed and the count is 101. A step adds to
// what time has gained instead of replacing it, which gives 102.
TEST(SimSessionClock, RunningGainsAMinuteEverySecondsPerMinuteAndAStepOnTop)
{
    double now = 500;
    SessionClock clock([&] { return now; }, 100, 5.0);
    EXPECT_EQ(clock.minutesOpen(), 100);
    now += 2.5;
    EXPECT_EQ(clock.minutesOpen(), 100);
    EXPECT_EQ(clock.timeOfDay(), 110930) << "half way through the minute";
    now += 2.6;
    EXPECT_EQ(clock.minutesOpen(), 101);
    clock.step();
    EXPECT_EQ(clock.minutesOpen(), 102);
    // Worth 2000 more minutes at this pace; the count and the time of day are both held at the
    // close.
    now += 10000;
    EXPECT_EQ(clock.minutesOpen(), MarketData::kMinutes);
    EXPECT_EQ(clock.timeOfDay(), 150000) << "the close is the day's last moment";
}

TEST(SimSessionClock, EveryMinuteOfTheDayIsARealClockTimeInTheSessions)
{
    struct Case {
        int minute;
        int32_t time;
    };
    // Lunch takes no index: minute 120 is 11:30 and minute 121 is 13:01. Indexes beyond the close
    // at 240 go on counting, so 270 is 15:30 and 300 is 16:00.
    for (Case c : { Case { 0, 930 }, Case { 99, 1109 }, Case { 120, 1130 }, Case { 121, 1301 }, Case { 240, 1500 },
                    Case { 270, 1530 }, Case { 300, 1600 } })
        EXPECT_EQ(MarketData::timeOfMinute(c.minute), c.time) << c.minute;
    int32_t before = 0;
    // The loop passes the exchange's 241 minutes on purpose, because the clock runs on beyond
    // them. Strict growth rules out a repeated minute, and the remainder below 60 rules out values
    // such as 1160, which a plain addition to 1130 would give.
    for (int m = 0; m < 330; ++m) {
        const int32_t t = MarketData::timeOfMinute(m);
        ASSERT_GT(t, before) << m;
        ASSERT_LT(t % 100, 60) << m;
        const bool morning = t >= 930 && t <= 1130, afternoon = t >= 1301;
        ASSERT_TRUE(morning || afternoon) << m << " " << t;
        before = t;
    }
}

// After the exchange's close the clock runs on to 16:00 for Hong Kong's afternoon; the exchange's
// minutes and time of day stay at its close.
TEST(SimSessionClock, RunsOnPastTheExchangesCloseToTheLastMarkets)
{
    double now = 0;
    SessionClock clock([&] { return now; }, 240, 0);
    struct Case {
        int step, clockMinute, exchangeMinutes;
        int32_t clockTime, timeOfDay;
    };
    // One clock goes through all the rows, so `step` is relative to the row before: 240, 241, 242,
    // 256, 301. The last row asks for 500 more and stays at 301. From 242 on only clockMinute and
    // its clockTime move; the exchange's two figures no longer do.
    for (Case c : { Case { 0, 240, 240, 1459, 145900 }, Case { 1, 241, 241, 1500, 150000 },
                    Case { 1, 242, 241, 1501, 150000 }, Case { 14, 256, 241, 1515, 150000 },
                    Case { 45, 301, 241, 1600, 150000 }, Case { 500, 301, 241, 1600, 150000 } }) {
        clock.step(c.step);
        SCOPED_TRACE(c.clockMinute);
        EXPECT_EQ(clock.clockMinute(), c.clockMinute);
        EXPECT_EQ(clock.minutesOpen(), c.exchangeMinutes);
        EXPECT_EQ(sim::TradingSession::clockTime(clock.clockMinute()), c.clockTime);
        EXPECT_EQ(clock.timeOfDay(), c.timeOfDay);
    }
    // This clock has 61 minutes left before 301 and is then given the seconds of 1000.
    SessionClock running([&] { return now; }, 240, 5.0);
    running.minutesOpen();
    now += 5.0 * 1000;
    EXPECT_EQ(running.clockMinute(), sim::TradingSession::kClockMinutes) << "a running clock stops at 16:00";
    EXPECT_EQ(running.timeOfDay(), 150000);
}

// Each market's day: its length, and the times of its first minute, the last of its morning, the
// first and last of its afternoon; past the day, no time.
TEST(SimTradingSession, EachMarketsDayHasItsMinutesAndTimes)
{
    using sim::Session;
    // A length counts both ends of each period. The exchange has 121 minutes from 09:30 to 11:30
    // and 120 from 13:01 to 15:00, 241 in all; Hong Kong's 151 and 150 make 301 in the same way.
    struct Case {
        Session session;
        int minutes;
        int morningLast; // the morning's last minute
        int32_t open, morningClose, afternoonFirst, close;
    } cases[] = {
        { Session::Exchange, 241, 120, 930, 1130, 1301, 1500 },
        { Session::HongKong, 301, 150, 930, 1200, 1331, 1600 },
        { Session::FinancialFutures, 271, 135, 915, 1130, 1301, 1515 },
        { Session::MetalFutures, 202, 120, 930, 1130, 1301, 1421 },
    };
    for (const Case& c : cases) {
        const sim::TradingSession& day = sim::TradingSession::of(c.session);
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(day.minutes(), c.minutes);
        EXPECT_EQ(day.timeOfMinute(0), c.open);
        EXPECT_EQ(day.timeOfMinute(c.morningLast), c.morningClose);
        EXPECT_EQ(day.timeOfMinute(c.morningLast + 1), c.afternoonFirst);
        EXPECT_EQ(day.timeOfMinute(c.minutes - 1), c.close);
        // Both calls answer for the period that holds the given index. On the exchange, periodLast
        // gives 120 for minute 0 and 240 for minute 240, and periodFirst gives 121 for minute 121.
        EXPECT_EQ(day.periodLast(0), c.morningLast);
        EXPECT_EQ(day.periodFirst(c.morningLast + 1), c.morningLast + 1);
        EXPECT_EQ(day.periodLast(c.minutes - 1), c.minutes - 1);
        // The wire's period table gives the same times (the client's expansion of it).
        ASSERT_EQ(day.periods().size(), 2u);
        EXPECT_EQ(day.periods()[0].open, c.open);
        EXPECT_EQ(day.periods()[0].close, c.morningClose);
        EXPECT_EQ(day.periods()[1].close, c.close);
    }
    EXPECT_EQ(sim::TradingSession::of(Session::Exchange).timeOfMinute(MarketData::kMinutes - 1), 1500);
}

// The minutes of each day open at a clock time: never fewer than the opening minute, held over
// the lunch, all of them after the close.
TEST(SimTradingSession, MinutesOpenAtAClockTime)
{
    using sim::Session;
    // The expected figures are counts, one more than the index of the minute at that time. At
    // 09:29 the financial futures have had 09:15 to 09:29, which is 15; at 13:31 Hong Kong has its
    // 151 morning minutes and one of the afternoon, 152.
    struct Case {
        int32_t clock;
        int exchange, hongKong, financial, metals;
    } cases[] = {
        { 900, 1, 1, 1, 1 },        // before any opening: the opening minute
        { 915, 1, 1, 1, 1 },        // the futures open
        { 929, 1, 1, 15, 1 },
        { 930, 1, 1, 16, 1 },
        { 1109, 100, 100, 115, 100 },
        { 1130, 121, 121, 136, 121 },
        { 1200, 121, 151, 136, 121 }, // lunch everywhere
        { 1300, 121, 151, 136, 121 },
        { 1301, 122, 151, 137, 122 }, // Hong Kong still at lunch
        { 1331, 152, 152, 167, 152 },
        { 1421, 202, 202, 217, 202 },
        { 1422, 203, 203, 218, 202 }, // the metals closed
        { 1500, 241, 241, 256, 202 },
        { 1515, 241, 256, 271, 202 },
        { 1600, 241, 301, 271, 202 },
        { 2359, 241, 301, 271, 202 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        EXPECT_EQ(sim::TradingSession::of(Session::Exchange).minutesAt(c.clock), c.exchange);
        EXPECT_EQ(sim::TradingSession::of(Session::HongKong).minutesAt(c.clock), c.hongKong);
        EXPECT_EQ(sim::TradingSession::of(Session::FinancialFutures).minutesAt(c.clock), c.financial);
        EXPECT_EQ(sim::TradingSession::of(Session::MetalFutures).minutesAt(c.clock), c.metals);
    }
    // On the exchange's day the clock minute is its minutes open.
    for (int k = 1; k <= MarketData::kMinutes; ++k)
        ASSERT_EQ(sim::TradingSession::of(Session::Exchange).minutesOpen(k), k) << k;
}

// Past its turn's minute the clock stands on the next weekday at minute 1, day after day.
TEST(SimSessionClock, PastTheTurnsMinuteItTurnsToTheNextTradingDay)
{
    // The last argument is the minute to turn after: 241 is still shown on the old day, and the
    // minute following it is minute 1 of the next weekday. A full day therefore takes 241 steps.
    SessionClock clock([] { return 0.0; }, 240, 0, 20261211, 241); // a Friday
    struct Case {
        int step;
        int32_t day;
        int minute;
        int32_t timeOfDay;
    } cases[] = {
        { 0, 20261211, 240, 145900 },
        { 1, 20261211, 241, 150000 },
        { 1, 20261214, 1, 93000 },     // Monday
        { 99, 20261214, 100, 110900 },
        { 141, 20261214, 241, 150000 },
        { 1, 20261215, 1, 93000 },
        { 241 * 3, 20261218, 1, 93000 }, // Friday again
        { 241, 20261221, 1, 93000 },
    };
    // The steps add up on one clock. From the 15th at minute 1, 241 * 3 steps are three whole days
    // and end on the 18th at minute 1; 241 more from that Friday pass over the weekend to Monday
    // the 21st.
    for (const Case& c : cases) {
        clock.step(c.step);
        SCOPED_TRACE(std::to_string(c.day) + " " + std::to_string(c.minute));
        EXPECT_EQ(clock.tradingDay(), c.day);
        EXPECT_EQ(clock.clockMinute(), c.minute);
        EXPECT_EQ(clock.minutesOpen(), std::min(c.minute, MarketData::kMinutes));
        EXPECT_EQ(clock.timeOfDay(), c.timeOfDay);
    }
    EXPECT_EQ(clock.moment(), *fnd::Dates::parseMoment("2026-12-21 09:30:00"));
    EXPECT_EQ(clock.secondsToTurn(), -1) << "a frozen clock turns only when stepped";

    // Turning at minute 1, every step is a day; at 301, the day runs on to 16:00 first.
    SessionClock daily([] { return 0.0; }, 1, 0, 20261211, 1);
    // The start is Friday the 11th, so the first and the last of these steps each cross a weekend.
    for (int32_t day : { 20261214, 20261215, 20261216, 20261217, 20261218, 20261221 }) {
        daily.step();
        EXPECT_EQ(daily.tradingDay(), day);
        EXPECT_EQ(daily.clockMinute(), 1);
    }
    SessionClock late([] { return 0.0; }, 300, 0, 20261211, sim::TradingSession::kClockMinutes);
    late.step();
    EXPECT_EQ(late.clockMinute(), 301);
    late.step();
    EXPECT_EQ(late.tradingDay(), 20261214);
    EXPECT_EQ(late.clockMinute(), 1);
    // Started past the turn's minute, it finishes that day first.
    SessionClock past([] { return 0.0; }, 250, 0, 20261211, 241);
    // Being beyond the turn's minute at the start does not turn the day by itself. The next step
    // does, and it lands on minute 1, with the nine minutes beyond 241 not carried over.
    EXPECT_EQ(past.clockMinute(), 250);
    past.step();
    EXPECT_EQ(past.tradingDay(), 20261214);
    EXPECT_EQ(past.clockMinute(), 1);
}

TEST(SimSessionClock, RunningItTurnsAsTheMinutesPassAndSaysWhenItWill)
{
    double now = 100;
    SessionClock clock([&] { return now; }, 240, 5.0, 20261211, 241);
    EXPECT_EQ(clock.secondsToTurn(), 10.0) << "minutes 240 and 241 to go";
    now += 9.5;
    EXPECT_EQ(clock.tradingDay(), 20261211);
    EXPECT_EQ(clock.clockMinute(), 241);
    // Brings the elapsed time to exactly 10 s, and the day turns at that instant, not after it.
    // The times used here are multiples of 0.5, which a double holds exactly, so comparing seconds
    // with EXPECT_EQ works.
    now += 0.5;
    EXPECT_EQ(clock.tradingDay(), 20261214);
    EXPECT_EQ(clock.clockMinute(), 1);
    EXPECT_EQ(clock.timeOfDay(), 93000);
    EXPECT_EQ(clock.secondsToTurn(), 241 * 5.0);
    clock.step();
    EXPECT_EQ(clock.secondsToTurn(), 240 * 5.0) << "a step brings the turn nearer";
    // A long sleep: three days at once, half way into the second minute of the fourth.
    now += 241 * 5.0 * 3 - 5.0 + 2.5;
    EXPECT_EQ(clock.tradingDay(), 20261217);
    EXPECT_EQ(clock.clockMinute(), 1);
    EXPECT_EQ(clock.timeOfDay(), 93030);
    EXPECT_EQ(clock.secondsToTurn(), 241 * 5.0 - 2.5);

    // Without a turn's minute the clock keeps its day for good: it stops at kClockMinutes, and
    // secondsToTurn gives the same -1 as for a frozen clock.
    SessionClock staying([&] { return now; }, 240, 5.0, 20261211);
    EXPECT_EQ(staying.clockMinute(), 240);
    EXPECT_EQ(staying.secondsToTurn(), -1);
    now += 1e6;
    EXPECT_EQ(staying.tradingDay(), 20261211);
    EXPECT_EQ(staying.clockMinute(), sim::TradingSession::kClockMinutes);
}

TEST(SimSessionClock, TheMomentIsTheTradingDayAtTheSessionsTime)
{
    SessionClock clock([] { return 0.0; }, 100, 0, 20270305);
    EXPECT_EQ(clock.tradingDay(), 20270305);
    EXPECT_EQ(clock.moment(), *fnd::Dates::parseMoment("2027-03-05 11:09:00"));
    // Ties three support constants together: a clock at kSessionMinute on kTradingDate has to show
    // kTradingMoment. Changing one of them alone fails here.
    SessionClock tests([] { return 0.0; }, testing_support::kSessionMinute, 0, testing_support::kTradingDate);
    EXPECT_EQ(tests.moment(), *fnd::Dates::parseMoment(testing_support::kTradingMoment))
        << "the client is pinned where qel-sim stands";
}

TEST(SimSessionClock, TheTradingDayIsTodayInBeijingOrTheLastWeekdayBeforeIt)
{
    struct Case {
        const char* moment; // Beijing time
        int32_t day;
    } cases[] = {
        { "2026-12-11 09:00:00", 20261211 }, // a Friday
        { "2026-12-12 23:59:30", 20261211 }, // Saturday
        { "2027-03-07 10:00:00", 20270305 }, // Sunday
        { "2026-12-14 00:00:00", 20261214 }, // Monday from midnight, Beijing time
        { "2028-01-02 12:00:00", 20271231 }, // a Sunday after New Year
    };
    // Weekend moments go back to Friday, never on to Monday, and the Sunday after New Year goes
    // back across the year's end to 2027-12-31.
    for (const Case& c : cases)
        EXPECT_EQ(sim::tradingDayAt(*fnd::Dates::parseMoment(c.moment)), c.day) << c.moment;
    // 16:00 UTC is Beijing's midnight.
    EXPECT_EQ(sim::tradingDayAt(*fnd::Dates::parseMoment("2026-12-13 15:59:59", 0)), 20261211);
    // One second after the line before, it is Monday in Beijing but still Sunday in UTC, so the
    // weekday has to be taken after the shift to Beijing time.
    EXPECT_EQ(sim::tradingDayAt(*fnd::Dates::parseMoment("2026-12-13 16:00:00", 0)), 20261214);
}

// The program: frozen at the tests' moment by default, the port file saying so, and SIGUSR2
// stepping it a minute at a time.
TEST(SimulatorProgramClock, PortFileGivesTheMomentAndAStepMovesItOn)
{
    // Declared before the process that uses it, so the folder is destroyed after the process
    // object.
    testing_support::TempDir folder;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder);
    ASSERT_GT(sim.port("market"), 0) << sim.errors();
    const std::string ports = testing_support::readFile(folder.file("ports"));
    // The newline on each side makes this match a whole line; a longer value or a key that merely
    // ends in "day" would not pass.
    EXPECT_NE(ports.find("\nday=" + std::to_string(testing_support::kTradingDate) + "\n"), std::string::npos) << ports;
    EXPECT_NE(ports.find("\nseconds-per-minute=0\n"), std::string::npos) << ports;
    EXPECT_EQ(sim.minute(), testing_support::kSessionMinute);
    ASSERT_TRUE(sim.stepMinute()) << sim.errors();
    EXPECT_EQ(sim.minute(), testing_support::kSessionMinute + 1);
    ASSERT_TRUE(sim.stepMinute()) << sim.errors();
    EXPECT_EQ(sim.minute(), testing_support::kSessionMinute + 2);
    EXPECT_EQ(sim.stop(), 0);
}

// Uses a leap day, 29 February 2028, which is a Tuesday and so a possible trading day. The three
// settings are matched as one string, which also fixes their order and adjacency in the ports
// file.
TEST(SimulatorProgramClock, OptionsSetTheDayTheMinuteAndThePace)
{
    testing_support::TempDir folder;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder,
                                    { "--trading-day", "2028-02-29", "--session-minute", "7", "--seconds-per-minute", "3" });
    ASSERT_GT(sim.port("market"), 0) << sim.errors();
    const std::string ports = testing_support::readFile(folder.file("ports"));
    EXPECT_NE(ports.find("\nday=20280229\nminute=7\nseconds-per-minute=3\n"), std::string::npos) << ports;
    EXPECT_EQ(sim.stop(), 0);
}

} // namespace
