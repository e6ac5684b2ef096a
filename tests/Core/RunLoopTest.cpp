/*
 * Drives timers, posts, pass observers and stops through a run loop, mostly on a manual clock that
 * the loop moves forward itself, so an hour of timers needs no real waiting. The fixture collects
 * names in fired, and the tests compare order and counts once the loop call returns. Callbacks run
 * on the thread that runs the loop, so plain locals do even where another thread posts. The last
 * two tests use a loop on real time.
 */
#include "Core/Clock.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

using base::ManualClock;
using base::RunLoop;
using base::Timer;

namespace {

struct ManualLoop : ::testing::Test {
    // Declared before loop, which is constructed from it: members are initialised in order of
    // declaration.
    ManualClock clock { 100.0 };
    RunLoop loop { clock };
    std::vector<std::string> fired;

    void record(double interval, bool repeats, std::string name)
    {
        // The name is captured by value because the callback runs after record() has returned. The
        // returned timer is dropped, so the loop alone keeps it scheduled.
        loop.scheduleTimer(interval, repeats, [this, name](Timer&) { fired.push_back(name); });
    }
};

} // namespace

TEST_F(ManualLoop, DueTimersFireInTimeOrderWithTheClockAtTheirDate)
{
    std::vector<double> times;
    // Due at 102.3 and 104.6; the next date, 106.9, lies past the end at 105.
    loop.scheduleTimer(2.3, true, [&](Timer&) { times.push_back(clock.now() - 100.0); });
    record(5.0, false, "once");
    record(1.0, false, "first");
    loop.runFor(5.0);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 2.3, 1e-9);
    EXPECT_NEAR(times[1], 4.6, 1e-9);
    EXPECT_EQ(fired, (std::vector<std::string> { "first", "once" }));
    EXPECT_DOUBLE_EQ(clock.now(), 105.0);
}

TEST_F(ManualLoop, TimersDueAtTheSameMomentFireInOrderOfCreation)
{
    record(1.0, false, "a");
    record(1.0, false, "b");
    record(1.0, false, "c");
    loop.runFor(1.0);
    EXPECT_EQ(fired, (std::vector<std::string> { "a", "b", "c" }));
}

TEST_F(ManualLoop, OneShotFiresOnceAndRepeatingKeepsFiring)
{
    int once = 0, repeating = 0;
    auto oneShot = loop.scheduleTimer(1.0, false, [&](Timer&) { ++once; });
    auto repeat = loop.scheduleTimer(1.0, true, [&](Timer&) { ++repeating; });
    // The end is inclusive: the repeating timer is due at 101, 102 and so on to 110, which makes
    // ten.
    loop.runFor(10.0);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_EQ(repeating, 10);
    EXPECT_TRUE(repeat->isValid());
}

TEST_F(ManualLoop, TimerInvalidatedInsideAnotherCallbackNeverFires)
{
    base::TimerPtr victim;
    // victim is captured by reference since it is assigned only on the next statement. Both are
    // due at 101, and this one goes first because it was created first.
    loop.scheduleTimer(1.0, false, [&](Timer&) { victim->invalidate(); fired.push_back("killer"); });
    victim = loop.scheduleTimer(1.0, false, [&](Timer&) { fired.push_back("victim"); });
    loop.runFor(3.0);
    EXPECT_EQ(fired, (std::vector<std::string> { "killer" }));
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(ManualLoop, RepeatingTimerInvalidatingItselfStops)
{
    int count = 0;
    // The third firing comes at 1.5 s; without the invalidation ten seconds would hold twenty.
    loop.scheduleTimer(0.5, true, [&](Timer& t) { if (++count == 3) t.invalidate(); });
    loop.runFor(10.0);
    EXPECT_EQ(count, 3);
}

TEST_F(ManualLoop, ZeroIntervalIsClampedAndDoesNotSpin)
{
    int count = 0;
    loop.scheduleTimer(0.0, true, [&](Timer&) { ++count; });
    // Ten firings fit a step of 0.0001 s: the tenth falls at 0.0010 and the eleventh at 0.0011,
    // past the end.
    loop.runFor(0.00105);
    EXPECT_EQ(count, 10);
}

TEST_F(ManualLoop, HandleInvalidatesWhenItsOwnerGoes)
{
    int count = 0;
    {
        // The handle's destructor at the closing brace invalidates the timer, so the count stays
        // at the two firings of this run.
        base::TimerHandle handle = loop.scheduleTimer(1.0, true, [&](Timer&) { ++count; });
        loop.runFor(2.0);
    }
    loop.runFor(5.0);
    EXPECT_EQ(count, 2);
}

TEST_F(ManualLoop, TimerScheduledInsideACallbackCountsFromThatMoment)
{
    std::vector<double> times;
    loop.scheduleTimer(1.0, false, [&](Timer&) {
        // Scheduled when the clock reads 101, so it is due at 103, which is 3.0 after the start
        // and not 2.0.
        loop.scheduleTimer(2.0, false, [&](Timer&) { times.push_back(clock.now() - 100.0); });
    });
    loop.runFor(10.0);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_DOUBLE_EQ(times[0], 3.0);
}

TEST_F(ManualLoop, FireNowSpendsAOneShot)
{
    int count = 0;
    auto t = loop.scheduleTimer(30.0, false, [&](Timer&) { ++count; });
    // Counts one at once; the timer's own date, 130, then passes within the run without a second
    // firing.
    t->fire();
    loop.runFor(60.0);
    EXPECT_EQ(count, 1);
}

TEST_F(ManualLoop, PostsRunInOrderBeforeTimersOfTheSamePass)
{
    record(1.0, false, "timer");
    loop.post([&] { fired.push_back("post1"); });
    loop.post([&] { fired.push_back("post2"); });
    loop.runFor(1.0);
    EXPECT_EQ(fired, (std::vector<std::string> { "post1", "post2", "timer" }));
}

TEST_F(ManualLoop, PostsFromAnotherThreadArriveInOrderAndWakeABlockedLoop)
{
    std::vector<int> seen;
    std::thread producer([&] {
        // Gives the loop time to block with nothing to do, so that the first post has to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < 100; ++i)
            loop.post([&seen, i] { seen.push_back(i); });
    });
    bool done = loop.runUntil([&] { return seen.size() == 100; }, testing_support::kPatienceSeconds);
    // Joined before the assertion, which returns from the test on failure: destroying a thread
    // still joinable would terminate the process.
    producer.join();
    ASSERT_TRUE(done);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_DOUBLE_EQ(clock.now(), 100.0);  // waiting for posts does not move a manual clock
}

TEST_F(ManualLoop, PassObserversRunAfterEveryPass)
{
    int passes = 0;
    int token = loop.addPassObserver([&] { ++passes; });
    loop.runOnce();
    EXPECT_EQ(passes, 1);
    loop.removePassObserver(token);
    loop.runOnce();
    EXPECT_EQ(passes, 1);
}

// The display pass is an observer: an answer a socket thread hands over while the timers of a
// pass run is taken before that pass draws, and what the answer itself posts waits its turn, so a
// stream of answers cannot hold the frame off for ever.
TEST_F(ManualLoop, WorkPostedWhileAFrameIsDueIsTakenBeforeTheFrame)
{
    std::vector<std::string> order;
    loop.addPassObserver([&] { order.push_back("frame"); });
    loop.scheduleTimer(1.0, false, [&](Timer&) {
        order.push_back("timer");
        std::thread socket([&] {
            loop.post([&] {
                order.push_back("answer");
                loop.post([&] { order.push_back("follow-up"); });
            });
        });
        // Joining inside the callback guarantees that the answer is queued before the timers of
        // this pass are finished.
        socket.join();
    });
    clock.set(101.0);
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<std::string> { "timer", "answer", "frame" }));
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<std::string> { "timer", "answer", "frame", "follow-up", "frame" }));
}

// Before the first layout a start takes only what the socket threads hand over, until a thread
// of its own says it is done by posting.
TEST_F(ManualLoop, PostsOnlyRunUntilTheConditionPostedFromAnotherThreadHolds)
{
    record(1.0, false, "timer");
    clock.set(101.0);
    int passes = 0;
    loop.addPassObserver([&] { ++passes; });
    std::atomic<bool> over { false };
    std::promise<void> answered;
    std::future<void> handled = answered.get_future();
    std::thread worker([&] {
        loop.post([&] {
            fired.push_back("answer");
            answered.set_value();
        });
        // Holds the worker until the loop has run the answer, so the condition cannot become true
        // before it.
        handled.wait();
        over = true;
        // An empty post, there only to wake the loop so that it looks at the condition again. It
        // must follow the store to over, or the loop could find it still false and go back to
        // waiting.
        loop.post([] {});
    });
    loop.runPostsUntil([&] { return over.load(); });
    worker.join();
    EXPECT_EQ(fired, std::vector<std::string> { "answer" });
    EXPECT_EQ(passes, 0) << "no timer, no observer";
    loop.runOnce();
    EXPECT_EQ(fired, (std::vector<std::string> { "answer", "timer" }));
    EXPECT_EQ(passes, 1);
}

TEST_F(ManualLoop, StopEndsTheWaitForPostsAndIsLeftForRun)
{
    record(1.0, false, "timer");
    clock.set(101.0);
    loop.post([&] { loop.stop(); });
    // The condition never holds, so only the posted stop can end this call. The stop is not used
    // up by it: run() then returns at once, leaving the overdue timer unfired.
    loop.runPostsUntil([] { return false; });
    loop.run();
    EXPECT_TRUE(fired.empty()) << "run() takes the stop before its first pass";
}

// A stopped process or a machine asleep runs nothing while its clock goes on: the first pass
// after says so once, before the overdue timers fire (once each); time passing on the loop's own
// schedule, however long, says nothing.
TEST_F(ManualLoop, ASleepIsToldOnceBeforeTheOverdueTimersFire)
{
    std::vector<double> slept;
    int ticksAtWake = -1;
    int ticks = 0;
    loop.scheduleTimer(1.0, true, [&](Timer&) { ++ticks; });
    base::NotificationCenter::defaultCenter().addObserver(this, base::kWokeNotification,
        [&](const base::Notification& n) {
            // The default center is shared by the whole process, so notices about other loops are
            // passed over.
            if (n.object != &loop)
                return;
            slept.push_back(std::any_cast<double>(n.userInfo));
            ticksAtWake = ticks;
        });
    loop.runFor(3600.0);
    EXPECT_TRUE(slept.empty());
    EXPECT_EQ(ticks, 3600);

    loop.passAsleep(720.0);
    // Removed before the assertions, since a failed ASSERT leaves the test and the callback refers
    // to its locals.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_EQ(slept.size(), 1u);
    // The 720 s asleep less the 1 s the loop would have waited for its next tick anyway.
    EXPECT_NEAR(slept[0], 719.0, 1e-6);
    EXPECT_EQ(ticksAtWake, 3600);
    // One firing for the whole gap, not one for each of the 720 intervals missed.
    EXPECT_EQ(ticks, 3601);

    // A pause shorter than the mark is an ordinary late pass.
    ticks = 0;
    loop.passAsleep(base::kSleepNoticed);
    EXPECT_EQ(ticks, 1);
}

TEST(RealLoop, StopFromAnotherThreadEndsRun)
{
    RunLoop loop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Stopping from a post makes stop() run on the loop's own thread, and the post wakes the
        // loop if it is blocked.
        loop.post([&] { loop.stop(); });
    });
    loop.run();
    stopper.join();
    // Getting here is the check: had the stop been lost, run() would not return.
    SUCCEED();
}

TEST(RealLoop, TimerFiresAfterItsIntervalOfRealTime)
{
    RunLoop loop;
    bool fired = false;
    double start = loop.now();
    loop.scheduleTimer(0.05, false, [&](Timer&) { fired = true; });
    ASSERT_TRUE(loop.runUntil([&] { return fired; }, testing_support::kPatienceSeconds));
    // The start is read before the timer is scheduled, so the elapsed time cannot be shorter than
    // the interval; a busy machine may make it longer, hence no upper bound.
    EXPECT_GE(loop.now() - start, 0.05);
}
