#include "Core/SocketThread.h"
#include "Core/ThreadStart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Wait = base::SocketThread::Wait;
using Clock = std::chrono::steady_clock;

// A connected pair whose first end is always writable.
struct SocketPair {
    int fd[2] { -1, -1 };
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
    ~SocketPair()
    {
        ::close(fd[0]);
        ::close(fd[1]);
    }
};

// Longer than any test waits: a wait that ends on this time-out shows in its outcome.
constexpr int kLong = 60000;

std::atomic<bool> g_going { true };
bool going() { return g_going.load(); }

// These run on the calling thread: the waits are the thread's own calls, and nothing in them
// depends on which thread makes them.
TEST(SocketThread, AWakeUpAloneEndsTheWaitAndIsTaken)
{
    base::SocketThread thread;
    thread.wake();
    EXPECT_EQ(thread.wait(-1, 0, kLong), Wait::Woken);
    EXPECT_EQ(thread.wait(-1, 0, 0), Wait::TimedOut);
}

TEST(SocketThread, CountsHowItsWaitsEnded)
{
    base::SocketThread thread;
    SocketPair pair;
    thread.wake();
    thread.wait(-1, 0, kLong);
    thread.wait(pair.fd[0], POLLOUT, kLong);
    thread.wait(-1, 0, 0);
    thread.wait(-1, 0, 0);
    const base::SocketThread::Waits waits = thread.waits();
    EXPECT_EQ(waits.woken, 1);
    EXPECT_EQ(waits.ready, 1);
    EXPECT_EQ(waits.timedOut, 2);
}

// A stop asked while a connect waits for its socket: the wake-up comes with the socket's
// readiness and must still end the wait that follows the connect, not sleep through it.
TEST(SocketThread, AWakeUpThatCameWithTheSocketIsLeftForTheNextWait)
{
    base::SocketThread thread;
    SocketPair pair;
    thread.wake();
    short revents = 0;
    EXPECT_EQ(thread.wait(pair.fd[0], POLLOUT, kLong, &revents), Wait::Ready);
    EXPECT_TRUE(revents & POLLOUT);
    EXPECT_EQ(thread.wait(pair.fd[0], POLLIN, kLong), Wait::Woken);
    EXPECT_EQ(thread.wait(pair.fd[0], POLLIN, 0), Wait::TimedOut);
}

TEST(SocketThread, AConnectWaitReturnsReadyAndKeepsTheStopForTheLoop)
{
    base::SocketThread thread;
    SocketPair pair;
    g_going = true;
    thread.wake();
    EXPECT_EQ(thread.waitReady(pair.fd[0], POLLOUT, kLong, going), 1);
    g_going = false;
    EXPECT_EQ(thread.wait(pair.fd[0], POLLIN, kLong), Wait::Woken);
    EXPECT_EQ(thread.waitReady(pair.fd[0], POLLOUT, kLong, going), 0);  // stopped: no wait at all
    g_going = true;
}

TEST(SocketThread, PauseEndsEarlyOnlyWhenTheWakeUpStopsIt)
{
    base::SocketThread thread;
    g_going = true;
    thread.wake();
    auto start = Clock::now();
    thread.pause(50, going);  // a wake-up that stops nothing: the pause runs its time
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(45));
    g_going = false;
    const base::SocketThread::Waits before = thread.waits();
    thread.pause(kLong, going);
    const base::SocketThread::Waits after = thread.waits();
    EXPECT_EQ(after.timedOut, before.timedOut) << "a stopped pause waits out no time";
    g_going = true;
}

} // namespace

// No thread to be had: start says so (the layer reports no connection) and a later start works.
TEST(SocketThread, AStartTheSystemRefusesIsReportedAndTheNextOneWorks)
{
    base::SocketThread thread;
    static std::atomic<int> ran { 0 };
    auto body = [](void*) -> void* {
        ++ran;
        return nullptr;
    };
    {
        base::ThreadStartsFailForTests noThreads;
        EXPECT_FALSE(thread.start(body, nullptr, 64 << 10, "qel-test"));
        EXPECT_TRUE(thread.join(0));
    }
    EXPECT_TRUE(thread.start(body, nullptr, 64 << 10, "qel-test"));
    EXPECT_TRUE(thread.join(60000));
    EXPECT_EQ(ran.load(), 1);
}

// The threads the program runs at most are asked for all at once before the libraries that abort
// without them: given, they are all let go again; refused, the reason is said.
TEST(ThreadsAvailable, AskedAllAtOnceAndLetGo)
{
    std::string why;
    EXPECT_TRUE(base::threadsAvailable(12, why)) << why;
    EXPECT_TRUE(why.empty());
    {
        base::ThreadStartsFailForTests noThreads;
        EXPECT_FALSE(base::threadsAvailable(12, why));
        EXPECT_FALSE(why.empty());
    }
}
