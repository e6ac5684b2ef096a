#pragma once

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Foundation/Dates.h"
#include "Market/DataProvider/DataEngine.h"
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

// Nothing the engine asked is still unanswered.
inline bool quiet()
{
    return !DataEngine::Instance().isbusy;
}

// The program's loop until done holds, each alert put away by its first button on the way.
inline bool until(HeadlessLookup& run, const std::function<bool()>& done, double seconds = kPatienceSeconds)
{
    return base::RunLoop::main().runUntil([&] {
        while (!run.host.alerts().empty())
            run.host.pressAlertButton(0);
        run.host.finishAnimations();
        return done();
    }, seconds);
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

// A break taken, and the qel-sim that serves once it is over: the run's own, or the one started
// again where it listened.
class MarketBreak {
public:
    // What each kind of break does to qel-sim and to the program. `tick` is the test's refresh,
    // given whenever the engine is quiet while the program has yet to miss the broker.
    testing::AssertionResult take(HeadlessLookup& run, const BreakCase& b, const std::function<void()>& tick)
    {
        switch (b.kind) {
        case Break::CutWithAlert:
            return restart(run, b.after, b.keepsSession(), [&] {
                // The ticks ask of a broker away until the alert says so.
                return base::RunLoop::main().runUntil([&] {
                    if (!run.host.alerts().empty())
                        return true;
                    if (quiet())
                        tick();
                    return false;
                }, kPatienceSeconds);
            });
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
    // or forgotten; `away` runs between (false: the break failed there).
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
        return testing::AssertionSuccess();
    }

    // What the serving qel-sim said, for a failure's message.
    std::string errors(const HeadlessLookup& run) const { return m_next ? m_next->errors() : run.sim.errors(); }

private:
    TempDir m_folder;
    std::optional<SimProcess> m_next;
};

} // namespace testing_support
