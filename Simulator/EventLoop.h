#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace base {
class Clock;
}

namespace sim {

// One thread's epoll loop for the simulator: file descriptors with a handler, one-shot timers
// (scripted delays) on a base::Clock, and work deferred to the end of the current pass. A
// handler may unwatch any descriptor, its own included, and close it; an event still queued for
// a descriptor that was unwatched is dropped, even if the number was reused meanwhile.
class EventLoop {
public:
    using Handler = std::function<void(uint32_t events)>;
    using TimerId = uint64_t;

    // Timers run on the steady clock unless a test hands in a ManualClock; on a manual clock a
    // timer fires in the first pass after the clock reaches its date.
    EventLoop();
    explicit EventLoop(base::Clock& clock);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    bool ok() const { return m_epoll >= 0; }
    double now() const;
    // now() when the current pass began: everything a pass handles (the requests of one read, a
    // group pack among them) stands at one moment.
    double passStart() const { return m_passStart; }

    // events are EPOLLIN, EPOLLOUT, …; the handler gets what epoll reported (EPOLLHUP, EPOLLERR).
    bool watch(int fd, uint32_t events, Handler handler);
    bool modify(int fd, uint32_t events);
    void unwatch(int fd);

    // Runs work once, seconds from now (fractions allowed), unless cancelled first.
    TimerId after(double seconds, std::function<void()> work);
    void cancel(TimerId id);
    size_t timerCount() const { return m_timers.size(); }

    // Runs work after the events of the current pass, in the order deferred.
    void defer(std::function<void()> work);
    // Runs work at the start of every pass, once passStart() is taken and before any event or
    // timer: what stands at that moment is settled before anything is answered.
    void atPassStart(std::function<void()> work) { m_atPassStart = std::move(work); }

    // One pass: waits at most maxWait seconds (0 = poll) for events or the next timer, dispatches
    // events, fires due timers, runs deferred work. True when anything ran.
    bool runOnce(double maxWait);
    // Passes until stop().
    void run();
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }

private:
    struct Watch {
        int fd;
        std::shared_ptr<Handler> handler;
    };

    int waitMilliseconds(double maxWait) const;
    bool fireDueTimers();
    bool runDeferred();

    base::Clock* m_clock;
    int m_epoll { -1 };
    // epoll carries a registration token, never the descriptor, so stale events find nothing.
    std::unordered_map<uint64_t, Watch> m_watches;
    std::unordered_map<int, uint64_t> m_tokens;
    uint64_t m_nextToken { 1 };

    std::map<std::pair<double, TimerId>, std::function<void()>> m_timers;
    std::unordered_map<TimerId, double> m_timerDates;
    TimerId m_nextTimer { 1 };

    std::vector<std::function<void()>> m_deferred;
    std::function<void()> m_atPassStart;
    bool m_stopped { false };
    double m_passStart;
};

} // namespace sim
