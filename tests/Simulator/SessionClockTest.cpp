#include "Foundation/Dates.h"
#include "Simulator/MarketData.h"
#include "Simulator/SessionClock.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TradingMoment.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using sim::MarketData;
using sim::SessionClock;

TEST(SimSessionClock, FrozenStaysWhereItStartsAndStepsByWholeMinutes)
{
    double now = 500;
    SessionClock clock([&] { return now; }, 100, 0);
    EXPECT_TRUE(clock.frozen());
    EXPECT_EQ(clock.minutesOpen(), 100);
    now += 1e6;
    EXPECT_EQ(clock.minutesOpen(), 100);
    EXPECT_EQ(clock.timeOfDay(), 110900);
    clock.step();
    EXPECT_EQ(clock.minutesOpen(), 101);
    EXPECT_EQ(clock.timeOfDay(), 111000);
    clock.step(500);
    EXPECT_EQ(clock.minutesOpen(), MarketData::kMinutes);
    EXPECT_EQ(clock.timeOfDay(), 150000);
}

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
    for (Case c : { Case { 0, 930 }, Case { 99, 1109 }, Case { 120, 1130 }, Case { 121, 1301 }, Case { 240, 1500 },
                    Case { 270, 1530 }, Case { 300, 1600 } })
        EXPECT_EQ(MarketData::timeOfMinute(c.minute), c.time) << c.minute;
    int32_t before = 0;
    for (int m = 0; m < 330; ++m) {
        const int32_t t = MarketData::timeOfMinute(m);
        ASSERT_GT(t, before) << m;
        ASSERT_LT(t % 100, 60) << m;
        const bool morning = t >= 930 && t <= 1130, afternoon = t >= 1301;
        ASSERT_TRUE(morning || afternoon) << m << " " << t;
        before = t;
    }
}

TEST(SimSessionClock, TheMomentIsTheTradingDayAtTheSessionsTime)
{
    SessionClock clock([] { return 0.0; }, 100, 0, 20270305);
    EXPECT_EQ(clock.tradingDay(), 20270305);
    EXPECT_EQ(clock.moment(), *fnd::Dates::parseMoment("2027-03-05 11:09:00"));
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
    for (const Case& c : cases)
        EXPECT_EQ(sim::tradingDayAt(*fnd::Dates::parseMoment(c.moment)), c.day) << c.moment;
    // 16:00 UTC is Beijing's midnight.
    EXPECT_EQ(sim::tradingDayAt(*fnd::Dates::parseMoment("2026-12-13 15:59:59", 0)), 20261211);
    EXPECT_EQ(sim::tradingDayAt(*fnd::Dates::parseMoment("2026-12-13 16:00:00", 0)), 20261214);
}

// The program: frozen at the tests' moment by default, the port file saying so, and SIGUSR2
// stepping it a minute at a time.
TEST(SimulatorProgramClock, PortFileGivesTheMomentAndAStepMovesItOn)
{
    testing_support::TempDir folder;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder);
    ASSERT_GT(sim.port("market"), 0) << sim.errors();
    const std::string ports = testing_support::readFile(folder.file("ports"));
    EXPECT_NE(ports.find("\nday=" + std::to_string(testing_support::kTradingDate) + "\n"), std::string::npos) << ports;
    EXPECT_NE(ports.find("\nseconds-per-minute=0\n"), std::string::npos) << ports;
    EXPECT_EQ(sim.minute(), testing_support::kSessionMinute);
    ASSERT_TRUE(sim.stepMinute()) << sim.errors();
    EXPECT_EQ(sim.minute(), testing_support::kSessionMinute + 1);
    ASSERT_TRUE(sim.stepMinute()) << sim.errors();
    EXPECT_EQ(sim.minute(), testing_support::kSessionMinute + 2);
    EXPECT_EQ(sim.stop(), 0);
}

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
