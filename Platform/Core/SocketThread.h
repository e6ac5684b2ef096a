#pragma once

#include <atomic>
#include <cstddef>
#include <pthread.h>

namespace base {

// How a connection attempt through a proxy failed, as both socket layers tell it: the proxy not
// reached, or reached and silent through the whole handshake (hung: every further attempt would
// wait as long). Any other failure is None, like a refused connect.
enum class ProxyFault { None, Unreached, Hung };

// How long both socket layers give a proxy's handshake (a CONNECT exchange, a SOCKS5 greeting and
// request) before the proxy is hung.
inline constexpr int kProxyHandshakeMs = 10000;

// A socket layer's worker thread that sleeps until it has something to do: it blocks on its
// socket and a wake-up descriptor together, and whoever queues a packet, cancels the queue or
// asks the thread to stop calls wake(). The thread is joinable, so that its owner can wait for it
// to let go before anything it uses goes away. Owned by its layer for the life of the process;
// start() and join() belong to one controlling thread (the main thread).
class SocketThread {
public:
    enum class Wait { Ready, Woken, TimedOut, Failed };
    // How the thread's waits have ended so far: a thread that is only ever woken by its
    // time-outs shows in these, however fast the machine.
    struct Waits {
        long ready { 0 };
        long woken { 0 };
        long timedOut { 0 };
    };

    SocketThread();
    ~SocketThread();
    SocketThread(const SocketThread&) = delete;
    SocketThread& operator=(const SocketThread&) = delete;

    // Joins the previous thread (it has ended or is ending), then runs body(arg) on a new thread
    // with the given stack and name (a literal of at most 15 characters). False when it could not
    // be made. Memory or a thread the body could not have is handed over to the main thread
    // (ThreadFailure.h), which ends the program with it.
    bool start(void* (*body)(void*), void* arg, size_t stackSize, const char* name);
    // Any thread.
    void wake();

    // On the thread: blocks until fd (ignored when negative) shows one of events, a wake-up
    // arrives or timeoutMs passes (negative: no limit). revents receives the socket's events.
    // A wake-up is taken only when it alone ends the wait; with the socket ready it is left
    // for the next wait.
    Wait wait(int fd, short events, int timeoutMs, short* revents = nullptr);
    // The waits of a connect or a handshake: a wake-up ends them only when keepGoing() no longer
    // holds. 1 ready, 0 timed out or stopped, -1 failed.
    int waitReady(int fd, short events, int timeoutMs, bool (*keepGoing)());
    // Sleeps timeoutMs unless keepGoing() stops holding first.
    void pause(int timeoutMs, bool (*keepGoing)());

    // Waits up to timeoutMs for the last started thread to return and joins it. True when no
    // thread of this owner is left running.
    bool join(int timeoutMs);

    // Any thread.
    Waits waits() const;

private:
    static void* run(void* self);
    void drain();

    int m_wakeFd { -1 };
    // What the running thread runs; set before it starts.
    void* (*m_body)(void*) { nullptr };
    void* m_arg { nullptr };
    const char* m_name { "" };
    pthread_t m_thread {};
    bool m_joinable { false };
    std::atomic<long> m_ready { 0 };
    std::atomic<long> m_woken { 0 };
    std::atomic<long> m_timedOut { 0 };
};

} // namespace base
