#pragma once

#include "Core/Timer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace base {

class Clock;

// Posted (NotificationCenter, synchronously on the loop's thread, the loop as its object and the
// seconds it slept as a double in userInfo) when a pass finds a timer overdue by more than
// kSleepNoticed: the process was stopped or the machine slept, and whatever was shown before may
// be long out of date. It comes before the overdue timers fire.
inline constexpr const char* kWokeNotification = "RunLoopWokeNotification";
inline constexpr double kSleepNoticed = 30.0;

// The main thread's loop: posted work in FIFO order (from any thread) and timers (main thread
// only), on a Clock that tests replace with a ManualClock. On a manual clock time moves only in
// runFor(), which fires every timer due on the way in time order.
class RunLoop {
public:
    static RunLoop& main();

    RunLoop();
    explicit RunLoop(Clock& clock);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // now() may be asked on any thread: a clock replaced must outlive what other threads still ask.
    void setClock(Clock& clock);
    Clock& clock() const { return *m_clock.load(); }
    double now() const;

    // Intervals of zero or less are clamped to a tenth of a millisecond.
    TimerPtr scheduleTimer(double interval, bool repeats, Timer::Callback callback);
    TimerPtr afterDelay(double delay, std::function<void()> work);

    // Any thread. Wakes a waiting loop.
    void post(std::function<void()> work);

    // Called after every pass, once posted work and due timers have run (the display pass).
    int addPassObserver(std::function<void()> observer);
    void removePassObserver(int token);
    // Called from post() on the posting thread, for a host that waits on its own events.
    void setWakeHook(std::function<void()> hook);

    // Runs what is ready now without waiting; true when anything ran.
    bool runOnce();
    void runFor(double seconds);
    // Tests: on a manual clock, time moves on by `seconds` while nothing runs, as for a stopped
    // process or a machine asleep, then one pass runs (overdue timers fire once).
    void passAsleep(double seconds);
    // Runs until done() holds or timeout seconds of real time pass; on a manual clock timers
    // fire only when already due, and the wait is for posted work.
    bool runUntil(const std::function<bool()>& done, double timeout);
    void run();
    // Runs posted work only (no timers, no pass observers) until done() holds or stop() is asked
    // for, which it leaves for run() to take; whatever makes done() hold must post after it.
    void runPostsUntil(const std::function<bool()>& done);
    // The same until deadline on this loop's clock too (a manual clock moved by posted work):
    // whether done() held.
    bool runPostsUntil(const std::function<bool()>& done, double deadline);
    // Any thread. Wakes a waiting loop, a host's too.
    void stop();
    // For a host that runs the loop pass by pass: whether stop() was asked for since the last
    // call (the request is taken).
    bool takeStopRequest() { return m_stop.exchange(false); }

    // Seconds until the earliest valid timer is due (0 when overdue), or -1 when there is none.
    double secondsToNextTimer() const;
    size_t timerCount() const;
    // Drops every timer and posted work (between tests).
    void reset();

private:
    bool runPass();
    bool drainPosts();
    Timer* nextTimer() const;
    void waitForWork(double seconds);
    void prune();

    std::atomic<Clock*> m_clock;
    std::vector<TimerPtr> m_timers;
    uint64_t m_sequence { 0 };
    std::vector<std::pair<int, std::function<void()>>> m_passObservers;
    int m_nextObserverToken { 1 };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_posts;
    std::function<void()> m_wakeHook;
    std::atomic<bool> m_stop { false };
};

} // namespace base
