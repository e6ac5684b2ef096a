#pragma once

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Foundation/Dates.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Screens left open against qel-sim across a break in the broker's service, for the tables that
// hold what such a screen shows once it is over against what a fresh lookup shows at the
// broker's moment after it. The test program defines QEL_SIM_PATH.
namespace testing_support {

// The Monday after qel-sim's default Friday, half an hour in; the device's clock in that minute.
inline constexpr const char* kNextDay = "2026-12-14";
inline constexpr const char* kNextDayMinute = "30";
inline constexpr const char* kNextDayMoment = "2026-12-14 09:59:30";

// Every answer the engine asked for is in: nothing waits to go out or is on its way out (the busy
// flag alone clears once the socket has sent what it was handed), no kind asked is unanswered,
// and no K-line ask is out (one waiting its turn waits for one that is).
inline bool quiet()
{
    const DataEngine& e = DataEngine::Instance();
    return !e.isbusy && e.outbox().requestQueue().empty() && e.requestObserver.empty() && e.klineAnswersAwaited() == 0;
}

// An alert shown, for a failure's message.
inline std::string alertText(const ui::HeadlessHost::ShownAlert& alert)
{
    return "the alert \"" + alert.title + "\": " + alert.message;
}

// The program's loop until done holds. An alert is no part of it: one shown fails the case and
// ends the wait, the alert left on show.
inline bool until(HeadlessLookup& run, const std::function<bool()>& done, double seconds = kPatienceSeconds)
{
    std::string alert;
    const bool held = base::RunLoop::main().runUntil([&] {
        run.host.finishAnimations();
        if (const auto shown = run.host.alerts(); !shown.empty()) {
            alert = alertText(shown.front());
            return true;
        }
        return done();
    }, seconds);
    if (!alert.empty()) {
        ADD_FAILURE() << "nobody expected " << alert;
        return false;
    }
    return held;
}

// How long the program runs on after a verdict first held before it is looked at again: a late
// answer comes within it (qel-sim answers on loopback in milliseconds).
inline constexpr double kAMomentSeconds = 1;

// The verdict `done`, looked at whenever every answer asked is in, `tick` (if any) given each
// time until it holds; then the program runs on a moment, `tick` given once more, and on until
// everything asked since is in and no break is still to be told (a silent login's answer, or
// its wait given up a request's lifetime after it went, tells one): the verdict must hold again
// then. A late answer that overwrites what was shown, or a second break, fails it.
inline testing::AssertionResult settles(HeadlessLookup& run, const std::function<bool()>& done,
                                        const std::function<void()>& tick = {})
{
    const bool held = until(run, [&] {
        if (!quiet())
            return false;
        if (done())
            return true;
        if (tick)
            tick();
        return false;
    });
    if (!held)
        return testing::AssertionFailure() << "the verdict did not hold within " << kPatienceSeconds << " s";
    const double from = base::RunLoop::main().now();
    if (tick)
        tick();
    if (!until(run, [&] {
            return base::RunLoop::main().now() >= from + kAMomentSeconds && quiet() && !DataEngine::Instance().breaks().breakDue();
        }, engine_limits::kRequestLifetime + kPatienceSeconds))
        return testing::AssertionFailure() << "answers still awaited, or a break still to be told, after the verdict held";
    if (!done())
        return testing::AssertionFailure() << "the verdict held once every answer was in, and no more a moment later";
    return testing::AssertionSuccess();
}

// After a break is taken: `tick` (none for a sleep, whose wake tells it) whenever the engine is
// quiet until the broker is heard again and the break told (`told`: the count before), then none
// until everything asked since is in and no break is still to be told, a moment on.
inline testing::AssertionResult breakAnswered(HeadlessLookup& run, uint64_t told, const std::function<void()>& tick)
{
    const DataEngine& e = DataEngine::Instance();
    if (!until(run, [&] {
            if (!quiet())
                return false;
            if (e.breaks().breaksTold() > told)
                return true;
            if (tick)
                tick();
            return false;
        }))
        return testing::AssertionFailure() << "no break told within " << kPatienceSeconds << " s";
    const double from = base::RunLoop::main().now();
    if (!until(run, [&] {
            return base::RunLoop::main().now() >= from + kAMomentSeconds && quiet() && !e.breaks().breakDue();
        }, engine_limits::kRequestLifetime + kPatienceSeconds))
        return testing::AssertionFailure() << "answers still awaited, or a break still to be told";
    return testing::AssertionSuccess();
}

// qel-sim's arguments with the Level-2 session it opens at its start (77), which the tests give
// the program as its own.
inline std::vector<std::string> withSession(std::vector<std::string> arguments)
{
    arguments.insert(arguments.end(), { "--level2-session", "77" });
    return arguments;
}

enum class Break {
    CutWithAlert,           // qel-sim away until the network alert, then back on its ports
    RestartForgetsSession,  // qel-sim started again on its ports, its sessions forgotten
    Sleep,                  // the device asleep while qel-sim's clock goes on
    DayTurnOnTheConnection, // qel-sim's clock over the night on the connection open
};

struct BreakCase {
    const char* name;
    Break kind;
    std::vector<std::string> before, after;  // qel-sim's clock before and after the break

    bool keepsSession() const { return kind != Break::RestartForgetsSession; }
};

inline void PrintTo(const BreakCase& b, std::ostream* out)
{
    *out << b.name;
}

// The breaks of the chart and screen tables, from minute 100 of qel-sim's Friday: a cut and a
// restart that forgot the sessions, each over on the next trading day, and a sleep of 15 minutes.
inline const BreakCase kCut { "CutWithAlert", Break::CutWithAlert, { "--session-minute", "100" },
                              { "--trading-day", kNextDay, "--session-minute", kNextDayMinute } };
inline const BreakCase kRestart { "RestartForgetsSession", Break::RestartForgetsSession, { "--session-minute", "100" },
                                  { "--trading-day", kNextDay, "--session-minute", kNextDayMinute } };
inline const BreakCase kSleep { "Sleep", Break::Sleep, { "--session-minute", "100" }, { "--session-minute", "115" } };
// qel-sim's day turned on the open connection at its close, over to the next trading day.
inline const BreakCase kDayTurn { "DayTurnOnTheConnection", Break::DayTurnOnTheConnection,
                                  { "--day-turn-at", "241", "--session-minute", "241" },
                                  { "--trading-day", kNextDay, "--session-minute", kNextDayMinute } };

// The engine's own refresh timers out of the way: the test gives the ticks.
inline void holdRefreshTimers()
{
    DataEngine& e = DataEngine::Instance();
    for (base::TimerHandle* timer : { &e.updatetimer1, &e.updatetimer2, &e.updatetimer3, &e.updatetimer4,
                                      &e.updatetimer5, &e.updatetimer6 })
        e.changeTimertime(timer->get(), 3600);
}

// A break taken, and the qel-sim that serves once it is over: the run's own, or the one started
// again where it listened.
class MarketBreak {
public:
    // What each kind of break does to qel-sim and to the program. `tick` is the test's refresh,
    // given whenever the engine is quiet while the program has yet to miss the broker.
    testing::AssertionResult take(HeadlessLookup& run, const BreakCase& b, const std::function<void()>& tick)
    {
        switch (b.kind) {
        case Break::CutWithAlert: {
            testing::AssertionResult back = restart(run, b.after, b.keepsSession(), [&] {
                // The ticks ask of a broker away until the alert says so.
                return base::RunLoop::main().runUntil([&] {
                    if (!run.host.alerts().empty())
                        return true;
                    if (quiet())
                        tick();
                    return false;
                }, kPatienceSeconds);
            });
            return back;
        }
        case Break::RestartForgetsSession:
            return restart(run, b.after, b.keepsSession());
        case Break::DayTurnOnTheConnection:
            // Over the night to the next day's minute (the rows of this kind go to kNextDay), the
            // device's clock with it.
            for (int turned = 0; turned < 2 || run.sim.minute() < std::stoi(b.after.back()); ++turned)
                if (!run.sim.stepMinute())
                    return testing::AssertionFailure() << "qel-sim's clock did not step\n" << run.sim.errors();
            fnd::Dates::pin(*fnd::Dates::parseMoment(kNextDayMoment));
            return testing::AssertionSuccess();
        case Break::Sleep:
            while (run.sim.minute() < std::stoi(b.after.back()))
                if (!run.sim.stepMinute())
                    return testing::AssertionFailure() << "qel-sim's clock did not step\n" << run.sim.errors();
            base::NotificationCenter::defaultCenter().post(base::kWokeNotification, &base::RunLoop::main(), 600.0);
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "no such break";
    }

    // qel-sim stopped and started again on its ports with the clock `after`, the session 77 kept
    // or forgotten; `away` runs between (false: the break failed there) and brings the network
    // alert. Without it the alert may come all the same: while qel-sim starts again (seconds
    // under load) the program may dial it in vain twice. The user closes it.
    testing::AssertionResult restart(HeadlessLookup& run, const std::vector<std::string>& after, bool keepSession,
                                     const std::function<bool()>& away = {})
    {
        const int market = run.sim.port("market");
        const std::vector<std::string> arguments = keepSession ? withSession(run.samePorts(after)) : run.samePorts(after);
        if (const int code = run.sim.stop(); code != 0)
            return testing::AssertionFailure() << "qel-sim stopped with " << code << "\n" << run.sim.errors();
        if (away && !away())
            return testing::AssertionFailure() << "the network alert";
        m_next.emplace(QEL_SIM_PATH, m_folder, arguments);
        if (m_next->port("market") != market)
            return testing::AssertionFailure() << "qel-sim is not back on its ports\n" << m_next->errors();
        return closeNetworkAlert(run, bool(away));
    }

    // The network alert of the broker's absence, closed as the user closes it, once the program
    // has taken what its connection told it while qel-sim was away; `shown`: it must have come.
    // Any other alert fails the break.
    static testing::AssertionResult closeNetworkAlert(HeadlessLookup& run, bool shown)
    {
        bool told = false;
        base::RunLoop::main().post([&] { told = true; });
        if (!base::RunLoop::main().runUntil([&] { return told; }, kAtOnceSeconds))
            return testing::AssertionFailure() << "the program's loop stood";
        const auto alerts = run.host.alerts();
        if (alerts.empty() && !shown)
            return testing::AssertionSuccess();
        if (alerts.size() != 1 || alerts.front().title != "提示" || alerts.front().message.find("网络") == std::string::npos)
            return testing::AssertionFailure() << "not the network alert alone: "
                                               << (alerts.empty() ? "none" : alertText(alerts.front()));
        run.host.pressAlertButton(0);
        return testing::AssertionSuccess();
    }

    // The serving qel-sim's clock a minute on.
    bool stepMinute(HeadlessLookup& run) { return m_next ? m_next->stepMinute() : run.sim.stepMinute(); }

    // What the serving qel-sim said, for a failure's message.
    std::string errors(const HeadlessLookup& run) const { return m_next ? m_next->errors() : run.sim.errors(); }

private:
    TempDir m_folder;
    std::optional<SimProcess> m_next;
};

} // namespace testing_support
