/*
 * Runs one worker thread at a time and lets it sleep in poll() on its socket together with an
 * eventfd that wake() writes to. The eventfd keeps a count, so a wake-up sent before the worker
 * sleeps still ends its next wait, and several merge into one. Whoever wakes the thread must
 * therefore set what it should notice first. waitReady() and pause() are built on wait(), which
 * also counts how each wait ended.
 */
#include "Core/SocketThread.h"

#include "Core/ThreadFailure.h"
#include "Core/ThreadStart.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace base {

namespace {

using Steady = std::chrono::steady_clock;

int msUntil(Steady::time_point deadline)
{
    // Rounded up: 0.4 milliseconds left gives 1, where 0 would end the wait before its deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
    return left > 0 ? int(left) : 0;
}

} // namespace

// Non-blocking, so that drain() returns when no wake-up is pending and wake() does not hang on a
// full counter.
SocketThread::SocketThread() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SocketThread::~SocketThread()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool SocketThread::start(void* (*body)(void*), void* arg, size_t stackSize, const char* name)
{
    // Waits without limit, so the previous thread must already have been asked to end.
    join(-1);
    // A wake-up meant for the previous thread would only cost the new one a pass.
    drain();
    pthread_attr_t attr;
    if (!threadStartsAllowed() || pthread_attr_init(&attr) != 0)
        return false;
    m_body = body;
    m_arg = arg;
    m_name = name;
    bool ok = pthread_attr_setstacksize(&attr, stackSize) == 0
        && pthread_create(&m_thread, &attr, &SocketThread::run, this) == 0;
    pthread_attr_destroy(&attr);
    // join() relies on this, as m_thread names no thread when creation failed.
    m_joinable = ok;
    return ok;
}

void* SocketThread::run(void* self)
{
    auto& thread = *static_cast<SocketThread*>(self);
    // Named before its first step, so that whatever it does is seen as its.
    pthread_setname_np(pthread_self(), thread.m_name);
    guardWork([&thread] { thread.m_body(thread.m_arg); });
    return nullptr;
}

void SocketThread::wake()
{
    uint64_t one = 1;
    // A full counter already means "wake up".
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

void SocketThread::drain()
{
    uint64_t count;
    [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &count, sizeof count);
}

SocketThread::Wait SocketThread::wait(int fd, short events, int timeoutMs, short* revents)
{
    // The wake-up descriptor comes first, so that a negative fd is left out just by passing a
    // count of 1.
    pollfd fds[2] { { m_wakeFd, POLLIN, 0 }, { fd, events, 0 } };
    const nfds_t count = fd >= 0 ? 2 : 1;
    if (revents)
        *revents = 0;
    int n;
    // A signal only repeats the wait, at most twice more.
    for (int tries = 0;; ++tries) {
        n = ::poll(fds, count, timeoutMs < 0 ? -1 : timeoutMs);
        if (n >= 0 || errno != EINTR || tries == 2)
            break;
    }
    if (n < 0)
        return Wait::Failed;
    // poll() reports errors and hang-ups unasked, so Ready may mean a broken socket; revents tells
    // which.
    if (count == 2 && fds[1].revents) {
        if (revents)
            *revents = fds[1].revents;
        // A wake-up that came with the socket's events stays for the next wait: taken here, a
        // stop asked during a connect would be lost and the thread would sleep on.
        m_ready.fetch_add(1, std::memory_order_relaxed);
        return Wait::Ready;
    }
    if (fds[0].revents) {
        drain();
        m_woken.fetch_add(1, std::memory_order_relaxed);
        return Wait::Woken;
    }
    m_timedOut.fetch_add(1, std::memory_order_relaxed);
    return Wait::TimedOut;
}

int SocketThread::waitReady(int fd, short events, int timeoutMs, bool (*keepGoing)())
{
    // A fixed deadline keeps wake-ups from lengthening the wait: with 1000 ms and a wake-up after
    // 300, the next round gets 700. A negative time-out counts as 0 here, unlike in wait().
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (!keepGoing())
            return 0;
        switch (wait(fd, events, msUntil(deadline))) {
        case Wait::Ready:
            return 1;
        case Wait::Failed:
            return -1;
        case Wait::TimedOut:
            return 0;
        case Wait::Woken:
            if (msUntil(deadline) == 0)
                return 0;
            break;
        }
    }
}

void SocketThread::pause(int timeoutMs, bool (*keepGoing)())
{
    waitReady(-1, 0, timeoutMs, keepGoing);
}

SocketThread::Waits SocketThread::waits() const
{
    return Waits { m_ready.load(std::memory_order_relaxed), m_woken.load(std::memory_order_relaxed),
                   m_timedOut.load(std::memory_order_relaxed) };
}

bool SocketThread::join(int timeoutMs)
{
    if (!m_joinable)
        return true;
    int result;
    if (timeoutMs < 0) {
        result = pthread_join(m_thread, nullptr);
    } else {
        timespec until;
        // pthread_timedjoin_np takes an absolute time on the real-time clock, not a duration.
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += timeoutMs / 1000;
        until.tv_nsec += long(timeoutMs % 1000) * 1000000L;
        // The nanoseconds must stay below one second: 1500 ms from 10.7 s gives 11 s and
        // 1200000000 ns, carried to 12.2 s.
        if (until.tv_nsec >= 1000000000L) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        result = pthread_timedjoin_np(m_thread, nullptr, &until);
    }
    // After a time-out the thread stays joinable, so a later join() can try again.
    if (result == 0)
        m_joinable = false;
    return !m_joinable;
}

} // namespace base
