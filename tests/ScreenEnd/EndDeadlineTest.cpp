#include "ProgramEnd.h"

#include "Core/RunLoop.h"
#include "tests/Support/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <system_error>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

// The end's watch: an end that makes no progress for a span (a library holds it up, the process
// does not run) ends the process anyway, with the end's status once the user data is saved and
// with 1 before; a slow end that goes on is waited for, up to the last span; an end that finishes
// is left alone. Spans are passed by hand, the process's processor time is a number of the test's,
// and the process's own end is replaced by a record.

namespace end_deadline {

class EndDeadline : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramEnd::resetForTests();
        ProgramEnd::setDeadlineExitForTests([this](int status) { exitStatus.store(status); });
        ProgramEnd::setRunTimeForTests([this] { return ran.load(); });
        ASSERT_TRUE(ProgramEnd::catchStopSignals());
    }
    void TearDown() override
    {
        ProgramEnd::ended();
        ProgramEnd::resetForTests();
        base::RunLoop::main().reset();
        // The programs later cases start would inherit the blocked signals.
        sigset_t set;
        sigemptyset(&set);
        for (int signal : { SIGINT, SIGTERM, SIGHUP })
            sigaddset(&set, signal);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
    bool ended() { return testing_support::waitFor([this] { return exitStatus.load() != kNone; }, 60); }
    // A hang-up begins the end; main has yet to get to the save.
    void hangUp()
    {
        ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
        ASSERT_TRUE(testing_support::waitFor([] {
            base::RunLoop::main().runOnce();
            return base::RunLoop::main().takeStopRequest();
        }, 60)) << "the signal asked the main loop to stop";
    }
    // A span in which the process ran `seconds` of processor time.
    void span(double seconds)
    {
        ran.store(ran.load() + seconds);
        ProgramEnd::passDeadlineForTests();
    }

    static constexpr int kNone = -100;
    std::atomic<int> exitStatus { kNone };
    std::atomic<double> ran { 0 };
};

TEST_F(EndDeadline, StuckAfterTheSaveEndsWithTheEndsStatus)
{
    EXPECT_EQ(ProgramEnd::finish(ProgramEnd::kDisplayLost, nullptr), ProgramEnd::kDisplayLost);
    span(0);
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus.load(), ProgramEnd::kDisplayLost);
}

TEST_F(EndDeadline, StuckBeforeTheSaveEndsWithAFailure)
{
    ASSERT_NO_FATAL_FAILURE(hangUp());
    span(0.001);
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus.load(), 1);
}

// However long it takes on a busy machine, an end that goes on saves and ends by itself.
TEST_F(EndDeadline, ASlowEndIsWaitedForThroughItsSave)
{
    ASSERT_NO_FATAL_FAILURE(hangUp());
    span(0.5);
    EXPECT_EQ(exitStatus.load(), kNone);
    EXPECT_EQ(ProgramEnd::finish(0, nullptr), 0);
    span(0.5);
    EXPECT_EQ(exitStatus.load(), kNone);
    ProgramEnd::ended();
    EXPECT_EQ(exitStatus.load(), kNone);
}

// An end that runs on and on (a loop that never lets go) ends after the last span.
TEST_F(EndDeadline, AnEndRunningPastTheLastSpanEnds)
{
    ASSERT_NO_FATAL_FAILURE(hangUp());
    span(1);
    span(1);
    EXPECT_EQ(exitStatus.load(), kNone);
    span(1);
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus.load(), 1);
}

TEST_F(EndDeadline, AnEndInTimeIsLeftAlone)
{
    EXPECT_EQ(ProgramEnd::finish(0, nullptr), 0);
    ProgramEnd::ended();
    ProgramEnd::passDeadlineForTests();
    EXPECT_EQ(exitStatus.load(), kNone);
}

} // namespace end_deadline

namespace end_guard {

// A block or a thread the system cannot give, thrown out of the program's loop, ends the loop
// with the out-of-resources status, so that the ordered end still runs.
TEST(RunGuarded, WhatTheSystemCannotGiveEndsTheLoopWithItsStatus)
{
    struct Case {
        const char* name;
        std::function<int()> run;
        int status;
    } cases[] = {
        { "ends normally", [] { return 3; }, 3 },
        { "no memory", []() -> int { throw std::bad_alloc(); }, ProgramEnd::kOutOfResources },
        { "no thread",
          []() -> int { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
          ProgramEnd::kOutOfResources },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramEnd::runGuarded(c.run), c.status) << c.name;
}

} // namespace end_guard
