/*
 * Drives one thread's work in passes: runPass() drains the posts, fires the due timers, drains
 * again and calls the pass observers, and the run functions repeat it with waitForWork() between.
 * The posts and the wake hook are shared under m_mutex, while timers and pass observers have no
 * lock and belong to the loop's thread. A stop request stays in m_stop until a run function takes
 * it, so one made before run() ends that run at once.
 */
#include "Core/RunLoop.h"

#include "Core/Clock.h"
#include "Core/NotificationCenter.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace base {

namespace {
constexpr double kMinimumInterval = 0.0001;
}

RunLoop& RunLoop::main()
{
    // Never destroyed: a socket thread may still post while the program's statics go at exit.
    alignas(RunLoop) static unsigned char storage[sizeof(RunLoop)];
    static RunLoop* loop = ::new (storage) RunLoop();
    return *loop;
}

RunLoop::RunLoop() : m_clock(&SteadyClock::shared()) {}

RunLoop::RunLoop(Clock& clock) : m_clock(&clock) {}

void RunLoop::setClock(Clock& clock)
{
    m_clock = &clock;
}

double RunLoop::now() const
{
    return clock().now();
}

TimerPtr RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback)
{
    // The minimum also lets a pass end: a timer scheduled with 0 from a callback at 1000.0 is due
    // at 1000.0001, after that pass's passTime, and so waits for the next pass.
    interval = std::max(interval, kMinimumInterval);
    auto timer = std::make_shared<Timer>(interval, repeats, now() + interval, ++m_sequence,
                                         std::move(callback));
    m_timers.push_back(timer);
    return timer;
}

TimerPtr RunLoop::afterDelay(double delay, std::function<void()> work)
{
    return scheduleTimer(delay, false, [work = std::move(work)](Timer&) { work(); });
}

void RunLoop::post(std::function<void()> work)
{
    // Copied under the lock and called after it is released, so the hook may itself call post() or
    // setWakeHook() without locking m_mutex twice.
    std::function<void()> hook;
    {
        std::lock_guard lock(m_mutex);
        m_posts.push_back(std::move(work));
        hook = m_wakeHook;
    }
    m_wake.notify_one();
    if (hook)
        hook();
}

int RunLoop::addPassObserver(std::function<void()> observer)
{
    m_passObservers.emplace_back(m_nextObserverToken, std::move(observer));
    return m_nextObserverToken++;
}

void RunLoop::removePassObserver(int token)
{
    std::erase_if(m_passObservers, [token](const auto& entry) { return entry.first == token; });
}

void RunLoop::setWakeHook(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_wakeHook = std::move(hook);
}

bool RunLoop::drainPosts()
{
    // One batch per call, so work that posts more work cannot starve the timers.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_posts);
    }
    for (auto& work : batch)
        work();
    return !batch.empty();
}

// Scans the whole list, which is in no order of date, and skips timers that were invalidated but
// not yet pruned. Equal dates go to the lower identity. The pointer is borrowed from m_timers.
Timer* RunLoop::nextTimer() const
{
    Timer* best = nullptr;
    for (const auto& timer : m_timers) {
        if (!timer->isValid())
            continue;
        if (!best || timer->fireDate() < best->fireDate()
            || (timer->fireDate() == best->fireDate() && timer->identity() < best->identity()))
            best = timer.get();
    }
    return best;
}

void RunLoop::prune()
{
    std::erase_if(m_timers, [](const TimerPtr& timer) { return !timer->isValid(); });
}

bool RunLoop::runPass()
{
    bool didWork = drainPosts();
    // Read once, so that slow callbacks cannot keep making further timers due within this pass.
    // With the earliest timer due at 1000, a pass at 1031 posts the notification with 31.0, and
    // one at exactly 1030 does not.
    const double passTime = now();
    if (const Timer* first = nextTimer(); first && passTime - first->fireDate() > kSleepNoticed)
        NotificationCenter::defaultCenter().post(kWokeNotification, this, passTime - first->fireDate());
    // Each due timer fires once a pass: a repeating one moves past passTime when it fires.
    while (Timer* timer = nextTimer()) {
        if (timer->fireDate() > passTime)
            break;
        // Holds the timer through its callback, which may call reset() and empty m_timers.
        TimerPtr keep = *std::find_if(m_timers.begin(), m_timers.end(),
                                      [timer](const TimerPtr& t) { return t.get() == timer; });
        keep->fireScheduled(passTime);
        didWork = true;
    }
    prune();
    // What came in while the timers ran (an answer from a socket thread) is taken before the
    // observers draw: a frame never holds up an answer that is already here.
    didWork |= drainPosts();
    // Iterates over a copy, since an observer may add or remove observers. One removed by an
    // earlier observer is still called in this pass.
    auto observers = m_passObservers;
    for (auto& [token, observer] : observers)
        observer();
    return didWork;
}

bool RunLoop::runOnce()
{
    return runPass();
}

void RunLoop::runFor(double seconds)
{
    const double end = now() + std::max(seconds, 0.0);
    if (clock().isManual()) {
        auto& manual = static_cast<ManualClock&>(clock());
        // Runs first at the present time, because posted work may schedule timers that fall within
        // the span.
        runPass();
        while (Timer* timer = nextTimer()) {
            if (timer->fireDate() > end)
                break;
            // Steps to each due time, so that a callback sees its own moment in now(). From 1000
            // with 10 seconds and timers at 1003 and 1006, passes run at 1000, 1003, 1006 and
            // 1010.
            manual.set(timer->fireDate());
            runPass();
        }
        manual.set(end);
        runPass();
        return;
    }
    while (!m_stop) {
        runPass();
        double left = end - now();
        if (left <= 0)
            break;
        double next = secondsToNextTimer();
        // A negative next means there is no timer, so the wait takes all the time left.
        waitForWork(next >= 0 ? std::min(next, left) : left);
    }
    m_stop = false;
}

void RunLoop::passAsleep(double seconds)
{
    if (!clock().isManual())
        return;
    auto& manual = static_cast<ManualClock&>(clock());
    // Jumps in one step, unlike runFor(): after 60 seconds asleep a timer that was due in 5 is
    // found 55 late, which is enough for the wake notification.
    manual.set(manual.now() + std::max(seconds, 0.0));
    runPass();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout)
{
    using namespace std::chrono;
    // Measured in real time even on a manual clock, which would not move by itself and so would
    // never reach the deadline.
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeout));
    while (!m_stop) {
        runPass();
        if (done()) {
            m_stop = false;
            return true;
        }
        double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            break;
        double wait = left;
        if (!clock().isManual()) {
            double next = secondsToNextTimer();
            if (next >= 0)
                wait = std::min(wait, next);
        }
        // done() may depend on something that changes without a post, so it is asked again at
        // least every 50 milliseconds.
        waitForWork(std::min(wait, 0.05));
    }
    m_stop = false;
    return done();
}

void RunLoop::run()
{
    while (!m_stop) {
        runPass();
        if (m_stop)
            break;
        // Waiting brings no timer nearer on a manual clock, so there the sleep is left to a post
        // or a stop to end.
        double next = clock().isManual() ? -1 : secondsToNextTimer();
        waitForWork(next >= 0 ? next : 3600.0);
    }
    m_stop = false;
}

void RunLoop::runPostsUntil(const std::function<bool()>& done)
{
    while (!m_stop && !done()) {
        if (!drainPosts())
            waitForWork(3600.0);
    }
}

bool RunLoop::runPostsUntil(const std::function<bool()>& done, double deadline)
{
    while (!m_stop && !done()) {
        const double left = deadline - now();
        if (left <= 0)
            return false;
        // A manual clock moves only by posted work, which wakes the wait.
        if (!drainPosts())
            waitForWork(clock().isManual() ? 3600.0 : left);
    }
    return done();
}

void RunLoop::stop()
{
    m_stop = true;
    // The hook is called in place, not copied: a thread that stops the loop for want of memory
    // has none for a copy.
    std::lock_guard lock(m_mutex);
    // Notified under the mutex, after m_stop is set: a waiter that still saw it false is already
    // asleep by now, so the wake-up cannot fall between its check and its sleep. The hook runs
    // with the mutex held and must not call post(), stop() or setWakeHook().
    m_wake.notify_all();
    if (m_wakeHook)
        m_wakeHook();
}

void RunLoop::waitForWork(double seconds)
{
    // The condition is checked before sleeping, so work posted since the last drain returns at
    // once.
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)),
                    [this] { return !m_posts.empty() || m_stop; });
}

double RunLoop::secondsToNextTimer() const
{
    Timer* timer = nextTimer();
    if (!timer)
        return -1;
    return std::max(0.0, timer->fireDate() - now());
}

size_t RunLoop::timerCount() const
{
    return std::count_if(m_timers.begin(), m_timers.end(), [](const TimerPtr& t) { return t->isValid(); });
}

void RunLoop::reset()
{
    // Invalidated as well as dropped, because callers may still hold a TimerPtr. Pass observers,
    // the clock and the wake hook stay as they are.
    for (auto& timer : m_timers)
        timer->invalidate();
    m_timers.clear();
    std::lock_guard lock(m_mutex);
    m_posts.clear();
    m_stop = false;
}

} // namespace base
