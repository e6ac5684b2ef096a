/*
 * Runs descriptor handlers, timers and deferred work on one thread, in passes. A pass waits in
 * epoll, notes its start time, calls the pass-start hook, then the handlers of ready descriptors,
 * then due timers and last the deferred work. Descriptors are kept in two maps, fd to token and
 * token to handler, and timers in two more, by date and by id; each pair has to change together.
 */
#include "Simulator/EventLoop.h"

#include "Core/Clock.h"
#include "Core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/epoll.h>
#include <unistd.h>

namespace sim {

EventLoop::EventLoop() : EventLoop(base::SteadyClock::shared()) {}

EventLoop::EventLoop(base::Clock& clock) : m_clock(&clock), m_passStart(clock.now())
{
    // Without an epoll descriptor watch() refuses every fd, and a pass runs only timers and
    // deferred work.
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0)
        QEL_TRACE("epoll_create1: %s", std::strerror(errno));
}

EventLoop::~EventLoop()
{
    if (m_epoll >= 0)
        ::close(m_epoll);
}

double EventLoop::now() const
{
    return m_clock->now();
}

bool EventLoop::watch(int fd, uint32_t events, Handler handler)
{
    // One registration per descriptor: a second watch() fails until unwatch() is called.
    if (m_epoll < 0 || fd < 0 || m_tokens.count(fd))
        return false;
    uint64_t token = m_nextToken++;
    epoll_event event {};
    event.events = events;
    event.data.u64 = token;
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
        QEL_TRACE("epoll_ctl add %d: %s", fd, std::strerror(errno));
        return false;
    }
    // Recorded only after epoll took the descriptor, so a failed add leaves both maps as they
    // were.
    m_tokens[fd] = token;
    m_watches[token] = Watch { fd, std::make_shared<Handler>(std::move(handler)) };
    return true;
}

bool EventLoop::modify(int fd, uint32_t events)
{
    auto found = m_tokens.find(fd);
    if (found == m_tokens.end())
        return false;
    epoll_event event {};
    event.events = events;
    event.data.u64 = found->second;
    return epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event) == 0;
}

void EventLoop::unwatch(int fd)
{
    auto found = m_tokens.find(fd);
    if (found == m_tokens.end())
        return;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_watches.erase(found->second);
    m_tokens.erase(found);
}

EventLoop::TimerId EventLoop::after(double seconds, std::function<void()> work)
{
    double date = now() + (seconds > 0 ? seconds : 0);
    TimerId id = m_nextTimer++;
    // The id in the key keeps timers of equal date apart and fires them in the order they were
    // made.
    m_timers.emplace(std::make_pair(date, id), std::move(work));
    m_timerDates[id] = date;
    return id;
}

void EventLoop::cancel(TimerId id)
{
    auto found = m_timerDates.find(id);
    if (found == m_timerDates.end())
        return;
    m_timers.erase(std::make_pair(found->second, id));
    m_timerDates.erase(found);
}

void EventLoop::defer(std::function<void()> work)
{
    m_deferred.push_back(std::move(work));
}

int EventLoop::waitMilliseconds(double maxWait) const
{
    if (!m_deferred.empty() || maxWait <= 0)
        return 0;
    double wait = maxWait;
    double untilTimer = m_timers.empty() ? wait : m_timers.begin()->first.first - now();
    if (untilTimer <= 0)
        return 0;
    // A manual clock does not move while we sleep, so its timers do not shorten the wait.
    if (!m_clock->isManual())
        wait = std::min(wait, untilTimer);
    // Rounded up: with 0.4 ms to go, truncation would give 0 and the loop would spin until the
    // timer is due. The cap keeps the value within an int.
    return int(std::min(std::ceil(wait * 1000.0), 1e9));
}

bool EventLoop::runOnce(double maxWait)
{
    bool ran = false;
    if (m_epoll >= 0) {
        epoll_event events[64];
        int n = epoll_wait(m_epoll, events, 64, waitMilliseconds(maxWait));
        m_passStart = now();
        if (m_atPassStart)
            m_atPassStart();
        if (n < 0 && errno != EINTR)
            QEL_TRACE("epoll_wait: %s", std::strerror(errno));
        for (int i = 0; i < n; ++i) {
            auto found = m_watches.find(events[i].data.u64);
            if (found == m_watches.end())
                continue;
            // The handler may unwatch itself; keep it alive until it returns.
            std::shared_ptr<Handler> handler = found->second.handler;
            (*handler)(events[i].events);
            ran = true;
        }
    }
    ran |= fireDueTimers();
    ran |= runDeferred();
    return ran;
}

void EventLoop::run()
{
    // Cleared here, so a stop() made before run() has no effect; one made during a pass ends the
    // loop after that pass.
    m_stopped = false;
    while (!m_stopped)
        runOnce(3600.0);
}

bool EventLoop::fireDueTimers()
{
    double time = now();
    // Only what is due at the start: work that schedules at zero delay runs in the next pass.
    std::vector<std::pair<double, TimerId>> due;
    for (const auto& timer : m_timers) {
        if (timer.first.first > time)
            break;
        due.push_back(timer.first);
    }
    for (const auto& key : due) {
        auto found = m_timers.find(key);
        if (found == m_timers.end())
            continue; // cancelled by an earlier one
        std::function<void()> work = std::move(found->second);
        // Removed from both maps before it runs, so the work can cancel its own id or start new
        // timers without touching the entry in use.
        m_timers.erase(found);
        m_timerDates.erase(key.second);
        work();
    }
    return !due.empty();
}

bool EventLoop::runDeferred()
{
    bool ran = false;
    while (!m_deferred.empty()) {
        std::vector<std::function<void()>> batch;
        // Swapped out because work may defer more while the batch runs. The outer loop picks that
        // up in the same pass, so work that defers itself again each time would keep the pass from
        // ending.
        batch.swap(m_deferred);
        for (auto& work : batch)
            work();
        ran = true;
    }
    return ran;
}

} // namespace sim
