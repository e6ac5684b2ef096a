#include "Socket/Socket.h"

#include "Core/Log.h"
#include "Core/SocketThread.h"
#include "Socket/NetAskPrivate.h"
#include "Socket/SendRing.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRecvBufferSize = 16384;
constexpr int kConnectAttempts = 10;
// Host-name lookup needs far more than the phone's 32 KB on Linux.
constexpr size_t kThreadStack = 256 * 1024;

struct ServerEntry {
    std::string addr;
    uint16_t port;
};

// The send context: fixed from creation except the ring, which is under the layer's mutex.
struct NetAskData {
    NetCallback callback { nullptr };
    std::string serverAddr;
    uint16_t serverPort { 0 };
    SendRing ring;
};

struct NetState {
    std::mutex gMutexNetAsk;
    std::atomic<uint8_t> gbStart { 0 };
    std::unique_ptr<NetAskData> gpNetAskData;  // under the mutex; released only by its thread
    bool hasServerList { false };
    std::vector<ServerEntry> gpServerInfoList;  // main thread only
    std::minstd_rand random;
    bool seeded { false };
    base::SocketThread thread;
    // The shipped pacing until a test sets its own.
    std::atomic<int> idleSpanMs { NetPacing {}.idleSpanMs };
    std::atomic<int> retryPauseMs { NetPacing {}.retryPauseMs };
    std::atomic<int> connectTimeoutSec { NetPacing {}.connectTimeoutSec };
    std::atomic<int> handshakeTimeoutMs { NetPacing {}.handshakeTimeoutMs };
    std::atomic<int> redialFirstMs { NetPacing {}.redialFirstMs };
    std::atomic<int> redialMostMs { NetPacing {}.redialMostMs };
    // The engine awaits an answer to a request it handed (within its lifetime): no idle close.
    std::atomic<bool> answersAwaited { false };
    // Connections in a row that ended before anything came from them, and when the next dial may
    // be made: kept across threads, as the engine starts a new one after each failure.
    std::atomic<int> unheard { 0 };
    std::atomic<int64_t> redialAtMs { 0 };  // steady clock
    base::log::TryLog tries;
    NetResolver resolver;  // under the mutex
};

// Never destroyed: a detached thread may still be ending while the process exits.
NetState& state()
{
    alignas(NetState) static unsigned char storage[sizeof(NetState)];
    static NetState* s = ::new (storage) NetState();
    return *s;
}

} // namespace

namespace netsock {

void traceError(const char* function, int line, int code)
{
    base::log::trace(__FILE__, function, line, "(error code:%d -%s)", code, std::strerror(code));
}

base::log::TryLog& tryLog()
{
    return state().tries;
}

void traceTryError(const char* function, int line, int code)
{
    if (tryLog().shows())
        traceError(function, line, code);
}

bool wouldBlock(int code)
{
    return code == EAGAIN || code == EWOULDBLOCK || code == EINTR;
}

static bool keepGoing()
{
    return started();
}

// Waits for the socket, or for a stop: an ending thread is not held by a wait.
int CanRead(int fd, int seconds, int milliseconds)
{
    return state().thread.waitReady(fd, POLLIN, seconds * 1000 + milliseconds, keepGoing);
}

int CanWrite(int fd, int seconds, int milliseconds)
{
    return state().thread.waitReady(fd, POLLOUT, seconds * 1000 + milliseconds, keepGoing);
}

bool SetNoBlockMode(int fd, bool on)
{
    int flags = ::fcntl(fd, F_GETFL, 0);
    bool was = flags >= 0 && (flags & O_NONBLOCK);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
    return was;
}

static bool ConnectTimeOut(int fd, const sockaddr* addr, socklen_t length, int timeout)
{
    bool wasNonBlocking = SetNoBlockMode(fd, true);
    bool connected = false;
    if (::connect(fd, addr, length) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        traceTryError(__func__, __LINE__, errno);
        if (CanWrite(fd, timeout > 0 ? timeout : 5, 0) > 0) {
            // Writable also means refused: the pending error tells which.
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                connected = true;
            else if (error)
                traceTryError(__func__, __LINE__, error);
        }
    } else {
        traceTryError(__func__, __LINE__, errno);
    }
    if (!wasNonBlocking)
        SetNoBlockMode(fd, false);
    return connected;
}

static int connectAddress(const sockaddr_in& addr, int timeout)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        NET_TRY_TRACE("fd < 0");
        return -1;
    }
    NET_TRY_TRACE("fd:%d", fd);
    bool ok = timeout > 0 ? ConnectTimeOut(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr, timeout)
                          : ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

static std::vector<uint32_t> systemLookup(const std::string& host)
{
    std::vector<uint32_t> addresses;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return addresses;
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    for (addrinfo* ai = found; ai; ai = ai->ai_next)
        if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in))
            addresses.push_back(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr);
    return addresses;
}

static std::vector<uint32_t> lookUp(const std::string& host)
{
    NetResolver resolver;
    {
        std::lock_guard lock(state().gMutexNetAsk);
        resolver = state().resolver;
    }
    return resolver ? resolver(host) : systemLookup(host);
}

int Connect(const std::string& host, uint16_t port, int timeout)
{
    NET_TRY_TRACE("connect");
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) == 1)
        return connectAddress(addr, timeout);

    for (uint32_t address : lookUp(host)) {
        if (!started())
            break;
        addr.sin_addr.s_addr = address;
        int fd = connectAddress(addr, timeout);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

std::mutex& mutex()
{
    return state().gMutexNetAsk;
}

bool started()
{
    return state().gbStart.load() == 1;
}

bool hasContextLocked()
{
    return state().gpNetAskData != nullptr;
}

} // namespace netsock

namespace {

using namespace netsock;

using Steady = std::chrono::steady_clock;

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count();
}

// A connection ended: one that brought nothing counts as a failed attempt and puts the next dial
// off; the run is logged once, at its start.
void connectionEnded(NetState& s, bool heard)
{
    if (heard)
        return;
    const int failures = ++s.unheard;
    const int delay = redialDelayMs(failures, netPacing());
    s.redialAtMs.store(steadyMs() + delay);
    if (failures == 1)
        QEL_TRACE("connection closed before any data, redialling after %d ms and longer", delay);
}

void heardFrom(NetState& s)
{
    const int failures = s.unheard.exchange(0);
    s.redialAtMs.store(0);
    if (failures > 0)
        QEL_TRACE("server answers again after %d connections closed unheard", failures);
}

void notify(const NetAskData& context, uint32_t code)
{
    if (context.callback)
        context.callback(nullptr, code);
}

// Received bytes go to the engine only while the layer runs: once an end has begun nothing more
// reaches it.
bool deliver(const NetAskData& context, const uint8_t* data, size_t length)
{
    if (!started())
        return false;
    if (context.callback)
        context.callback(data, static_cast<uint32_t>(length));
    return true;
}

// The packet the thread is sending, taken from the ring, with how much of it went out.
struct CurrentPacket {
    fnd::SecretBytes bytes;  // wiped once sent: a login's password passes here
    size_t sent { 0 };
    bool taken { false };
};

// One write opportunity: the drop rule, the take from the ring, one send. False when the
// connection failed.
bool sendStep(NetState& s, NetAskData& context, int fd, CurrentPacket& current)
{
    {
        std::lock_guard lock(s.gMutexNetAsk);
        if (current.taken && SendRing::dropsUnstarted(current.sent, context.ring.count()))
            current.taken = false;
        if (!current.taken) {
            current.taken = context.ring.take(current.bytes);
            current.sent = 0;
        }
    }
    if (!current.taken)
        return true;
    QEL_TRACE("send begin");
    ssize_t n = ::send(fd, current.bytes.data() + current.sent, current.bytes.size() - current.sent, MSG_NOSIGNAL);
    int error = errno;
    QEL_TRACE("send end :%d", int(n));
    if (n >= 0) {
        current.sent += static_cast<size_t>(n);
        if (current.sent >= current.bytes.size()) {
            current.taken = false;
            current.sent = 0;
            fnd::wipe(current.bytes);
        }
        return true;
    }
    if (wouldBlock(error))
        return true;
    traceError(__func__, __LINE__, error);
    QEL_TRACE("send fail NET_NOTIFY_CONTIMEOUT");
    notify(context, NET_NOTIFY_CONLOST);
    current.sent = 0;  // the packet goes again whole on the next connection
    return false;
}

// The thread sleeps in one wait on its socket and its wake-up: data, a queued packet, a stop or
// the idle deadline end it; nothing wakes it on a period. The idle close is the engine's word on
// what is out (netIdleCloses): a connection that owes an answer is waited for, and the engine cuts
// it once that answer's lifetime is over.
void* NetThreadProc(void*)
{
    QEL_TRACE("Thread begin");
    // Only the broken pipe matters to a socket; the other signals keep their own meaning here.
    std::signal(SIGPIPE, SIG_IGN);

    NetState& s = state();
    NetAskData* context;
    {
        std::lock_guard lock(s.gMutexNetAsk);
        context = s.gpNetAskData.get();
    }
    std::vector<uint8_t> recvBuffer(kRecvBufferSize);
    std::vector<uint8_t> early;  // what a proxy sent behind its reply
    CurrentPacket current;
    int fd = -1;
    int strikes = 0;
    Steady::time_point idleDeadline;
    Steady::time_point lastHeard;
    auto idleSpan = [&s] { return std::chrono::milliseconds(s.idleSpanMs.load()); };

    bool heard = false;  // something came on the current connection
    while (context && started()) {
        if (fd < 0) {
            // A server that drops connections as they are made is not dialled again at once.
            const int64_t wait = s.redialAtMs.load() - steadyMs();
            if (wait > 0)
                s.thread.pause(int(std::min<int64_t>(wait, INT_MAX)), keepGoing);
            if (!started())
                break;
            heard = false;
            // A stop ends the attempts too, so that an ending thread neither dials on nor
            // reports a failure nobody waits for.
            base::ProxyFault fault = base::ProxyFault::None;
            for (int i = 0; i < kConnectAttempts && started(); ++i) {
                fd = ConnectServer(context->serverAddr, context->serverPort, early, fault);
                if (fd >= 0) {
                    QEL_TRACE("connect ok i:%d", i);
                    s.tries.succeeded();
                    break;
                }
                if (s.tries.failed())
                    QEL_TRACE("connection attempts keep failing; not logged again until one succeeds");
                // A hung proxy would hold every further attempt for a whole handshake: it is told
                // now, as a server that does not answer is once the attempts are spent.
                if (fault == base::ProxyFault::Hung) {
                    QEL_TRACE("proxy silent through the handshake; attempts end");
                    break;
                }
                s.thread.pause(s.retryPauseMs.load(), keepGoing);
            }
            if (fd < 0 && !started())
                break;
            if (fd < 0) {
                // Told once, when the attempts are spent: the engine starts the next thread.
                QEL_TRACE("connect NET_NOTIFY_DONOTCON");
                notify(*context, fault == base::ProxyFault::Unreached ? NET_NOTIFY_PROXYFAIL : NET_NOTIFY_DONOTCON);
                break;
            }
            SetNoBlockMode(fd, true);
            lastHeard = Steady::now();
            idleDeadline = lastHeard + idleSpan();
            current.sent = 0;
            if (!early.empty()) {
                heard = true;
                heardFrom(s);
                if (!deliver(*context, early.data(), early.size()))
                    break;
                early.clear();
                strikes = 0;
            }
        }

        bool wantWrite;
        {
            std::lock_guard lock(s.gMutexNetAsk);
            wantWrite = current.taken || context->ring.count() > 0;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(idleDeadline - Steady::now()).count();
        short revents = 0;
        s.thread.wait(fd, short(POLLIN | (wantWrite ? POLLOUT : 0)), left > 0 ? int(left) : 0, &revents);
        if (!started())
            break;

        // An error or hang-up counts as readable: the receive reports it.
        if (revents & (POLLIN | POLLHUP | POLLERR)) {
            QEL_TRACE("recv begin");
            ssize_t n = ::recv(fd, recvBuffer.data(), recvBuffer.size(), 0);
            int error = errno;
            QEL_TRACE("recv end len = %d", int(n));
            if (n > 0) {
                // The server answers: that is settled before anyone hears the bytes, so that
                // whoever acts on them (or a thread started after an end that cuts the delivery
                // short) never sees the back-off of a server that answered.
                if (!heard)
                    heardFrom(s);
                heard = true;
                if (!deliver(*context, recvBuffer.data(), size_t(n)))
                    break;
                lastHeard = Steady::now();
                idleDeadline = lastHeard + idleSpan();
                strikes = 0;
            } else if (n == 0 || !wouldBlock(error)) {
                if (n < 0)
                    traceError(__func__, __LINE__, error);
                connectionEnded(s, heard);
                notify(*context, NET_NOTIFY_CONLOST);
                ::close(fd);
                fd = -1;
                continue;
            }
        }

        if (wantWrite && (revents & POLLOUT) && !sendStep(s, *context, fd, current)) {
            connectionEnded(s, heard);
            ::close(fd);
            fd = -1;
            continue;
        }

        if (Steady::now() >= idleDeadline) {
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - lastHeard).count();
            if (!netIdleCloses(quiet, s.idleSpanMs.load(), s.answersAwaited.load())) {
                // An answer is owed within its lifetime: looked at again a span on.
                idleDeadline = Steady::now() + idleSpan();
                continue;
            }
            ::close(fd);
            fd = -1;
            bool waiting;
            {
                std::lock_guard lock(s.gMutexNetAsk);
                waiting = current.taken || context->ring.count() > 0;
            }
            // A packet still to go is no idleness: the thread dials again for it rather than end
            // and drop a packet it took.
            if (++strikes >= 2 && !waiting) {
                notify(*context, NET_NOTIFY_CONTIMEOUT);
                break;
            }
        }
    }

    if (fd >= 0)
        ::close(fd);
    {
        std::lock_guard lock(s.gMutexNetAsk);
        s.gpNetAskData.reset();
        clearProxyInfoLocked();
        s.gbStart.store(0);
    }
    QEL_TRACE("Thread end");
    return nullptr;
}

} // namespace

int InitialInstance(const char* serverAddr, uint16_t port, NetCallback callback, uint8_t useGivenAddr)
{
    QEL_TRACE("InitialInstance begin");
    NetState& s = state();
    std::string host;
    if (useGivenAddr) {
        host = serverAddr ? serverAddr : "";
    } else {
        int index = getCurSerInfoIndex();
        if (index < 0) {
            QEL_TRACE("get server list error");
            return 0;
        }
        host = s.gpServerInfoList[index].addr;
        port = s.gpServerInfoList[index].port;
        QEL_TRACE("index:%d connect server addr:%s port:%d", index, host.c_str(), port);
    }
    if (host.empty() || host.size() > kNetHostMax) {
        QEL_TRACE("get server list error");
        return 0;
    }

    std::lock_guard lock(s.gMutexNetAsk);
    if (s.gpNetAskData)
        return 0;
    setProxyInfoLocked();
    auto context = std::make_unique<NetAskData>();
    context->callback = callback;
    context->serverAddr = std::move(host);
    context->serverPort = port;
    s.gpNetAskData = std::move(context);
    s.gbStart.store(1);

    size_t stack = kThreadStack < size_t(PTHREAD_STACK_MIN) ? size_t(PTHREAD_STACK_MIN) : kThreadStack;
    if (!s.thread.start(NetThreadProc, nullptr, stack, "qel-market")) {
        QEL_TRACE("pthread create error");
        s.gpNetAskData.reset();
        clearProxyInfoLocked();
        s.gbStart.store(0);
        return 0;
    }
    QEL_TRACE("pthread create ok");
    return 1;
}

void EndInstance()
{
    NetState& s = state();
    s.gbStart.store(0);
    s.thread.wake();
}

bool WaitEndInstance(int timeoutMs)
{
    return state().thread.join(timeoutMs);
}

int SendNetAsk(const uint8_t* data, int size)
{
    NetState& s = state();
    std::lock_guard lock(s.gMutexNetAsk);
    if (!s.gpNetAskData) {
        QEL_TRACE("sendNetAsk1");
        return 0;
    }
    if (!data || size <= 0) {
        QEL_TRACE("sendNetAsk2");
        return 0;
    }
    if (s.gpNetAskData->ring.count() == SendRing::kSlots)
        QEL_TRACE("sendNetAsk3");
    s.gpNetAskData->ring.push(data, size);
    s.thread.wake();
    return 1;
}

void CancleNetData()
{
    NetState& s = state();
    std::lock_guard lock(s.gMutexNetAsk);
    if (s.gpNetAskData) {
        s.gpNetAskData->ring.clear();
        s.thread.wake();
    }
}

int getAskNum()
{
    NetState& s = state();
    std::lock_guard lock(s.gMutexNetAsk);
    return s.gpNetAskData ? s.gpNetAskData->ring.count() : 0;
}

uint8_t getThreadStatus()
{
    return state().gbStart.load();
}

int AddServerInfo(const char* serverAddr, uint16_t port)
{
    NetState& s = state();
    if (!serverAddr)
        return 0;
    size_t length = std::strlen(serverAddr);
    // A host name cut short would name another host: refuse it whole.
    if (length == 0 || length > kNetHostMax) {
        QEL_TRACE("server address refused, length %zu", length);
        return 0;
    }
    if (int(s.gpServerInfoList.size()) >= kNetServerMax)
        return 0;
    s.hasServerList = true;
    s.gpServerInfoList.push_back(ServerEntry { serverAddr, port });
    QEL_TRACE("cur server count:%d", int(s.gpServerInfoList.size()));
    return 1;
}

int ClearServerInfo()
{
    NetState& s = state();
    s.gpServerInfoList.clear();
    s.hasServerList = false;
    return 0;
}

int getCurSerInfoIndex()
{
    NetState& s = state();
    if (!s.hasServerList || s.gpServerInfoList.empty())
        return -1;
    if (!s.seeded) {
        s.random.seed(static_cast<unsigned>(std::time(nullptr)));
        s.seeded = true;
    }
    return static_cast<int>(s.random() % s.gpServerInfoList.size());
}

int getServerCount()
{
    return static_cast<int>(state().gpServerInfoList.size());
}

std::string getServerAddr()
{
    NetState& s = state();
    std::lock_guard lock(s.gMutexNetAsk);
    return s.gpNetAskData ? s.gpNetAskData->serverAddr : std::string();
}

uint16_t getServerPort()
{
    NetState& s = state();
    std::lock_guard lock(s.gMutexNetAsk);
    return s.gpNetAskData ? s.gpNetAskData->serverPort : 0;
}

void setNetResolver(NetResolver resolver)
{
    NetState& s = state();
    std::lock_guard lock(s.gMutexNetAsk);
    s.resolver = std::move(resolver);
}

base::SocketThread::Waits netThreadWaits()
{
    return state().thread.waits();
}

void setNetPacing(const NetPacing& pacing)
{
    NetState& s = state();
    s.idleSpanMs.store(pacing.idleSpanMs);
    s.retryPauseMs.store(pacing.retryPauseMs);
    s.connectTimeoutSec.store(pacing.connectTimeoutSec);
    s.handshakeTimeoutMs.store(pacing.handshakeTimeoutMs);
    s.redialFirstMs.store(pacing.redialFirstMs);
    s.redialMostMs.store(pacing.redialMostMs);
    // New pacing starts with a clean record of failures.
    s.unheard.store(0);
    s.redialAtMs.store(0);
    s.tries.succeeded();
}

NetPacing netPacing()
{
    NetState& s = state();
    return NetPacing { s.idleSpanMs.load(),        s.retryPauseMs.load(),  s.connectTimeoutSec.load(),
                       s.handshakeTimeoutMs.load(), s.redialFirstMs.load(), s.redialMostMs.load() };
}

int redialDelayMs(int failures, const NetPacing& pacing)
{
    if (failures < 1)
        return 0;
    int64_t delay = pacing.redialFirstMs;
    for (int i = 1; i < failures && delay < pacing.redialMostMs; ++i)
        delay *= 2;
    return int(std::clamp<int64_t>(delay, 0, pacing.redialMostMs));
}

void SetAnswersAwaited(bool awaited)
{
    state().answersAwaited.store(awaited);
}

int netUnheardConnections()
{
    return state().unheard.load();
}

const NetSocketCalls& defaultNetSocketCalls()
{
    static const NetSocketCalls calls {
        InitialInstance, EndInstance, SendNetAsk, CancleNetData, getAskNum, getThreadStatus,
        getServerAddr, getServerPort,
        WaitEndInstance,
        [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); },
        SetAnswersAwaited,
    };
    return calls;
}
