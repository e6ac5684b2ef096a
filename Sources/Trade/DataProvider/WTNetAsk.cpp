#include "Trade/DataProvider/WTNetAskPrivate.h"

#include "Core/Log.h"
#include "Core/SocketThread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <new>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<bool> WT_gbStart { false };

namespace {

struct WT_ServerInfo {
    std::string seraddress;
    uint16_t port { 0 };
};

// The layer's state is never destroyed: nothing at exit may pull it from under a thread.
struct WT_Module {
    std::mutex WT_gMutexNetAsk;
    std::vector<WT_ServerInfo> WT_gpServerInfoList;
    std::unique_ptr<WT_NetAskData> WT_gpNetAskData;
    std::unique_ptr<WT_ProxyInfo> WT_gpProxyInfo;
    WT_Timing WT_gTiming;
    base::SocketThread thread;
    std::atomic<uint64_t> connectionSerial { 1 };
    // The engine awaits a reply on the connection: it is not closed for idleness meanwhile.
    std::atomic<bool> holdOpen { false };
    // When the last hold ended (steady clock ticks), 0 before any: the idle span counts from then too.
    std::atomic<std::chrono::steady_clock::rep> holdEnded { 0 };
    // Tags of packets dropped unsent, for the engine.
    std::vector<uint64_t> unsent;
    // The lines of connection attempts: the first ten of a run of failures are logged.
    base::log::TryLog tries;
};

constexpr size_t kUnsentKept = 64;

WT_Module& M()
{
    alignas(WT_Module) static unsigned char storage[sizeof(WT_Module)];
    static WT_Module* module = ::new (storage) WT_Module();
    return *module;
}

bool keepGoing()
{
    return WT_gbStart.load();
}

// The thread's stack. The connection's own work fits in 32 KB, but name resolution and the
// sanitizers' instrumentation do not, so the stack is a little larger than that.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kStackSize = 1024 * 1024;
#else
constexpr size_t kStackSize = 256 * 1024;
#endif

void ignoreSigpipe()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, nullptr);
    });
}

int WT_ConnectServer(WT_NetAskData& ctx, std::vector<uint8_t>& surplus, base::ProxyFault& fault)
{
    fault = base::ProxyFault::None;
    if (!ctx.hasProxy || ctx.proxy.type == WT_PROXY_NONE) {
        WT_TRY_TRACE("WT_Connect Server do not use proxy");
        return WT_Connect(ctx.serverAddr, ctx.port, ctx.timing.connectTimeoutMs);
    }
    WT_TRY_TRACE("WT_Connect Server use proxy");
    return WT_ConnectViaProxy(ctx, surplus, fault);
}

// Under the mutex: what has not begun to go out never will; its tag is kept for the engine. A
// packet partly written is lost with the connection, its outcome unknown. True when a patient
// packet was dropped unsent: its sender will offer it again.
bool dropUnsentLocked(WT_NetAskData& ctx)
{
    std::vector<uint64_t>& unsent = M().unsent;
    bool patient = false;
    for (int i = 0; i < ctx.ringCount; ++i) {
        WT_Packet& slot = ctx.ring[size_t((ctx.ringHead + i) % WT_RING_SLOTS)];
        unsent.push_back(slot.tag);
        patient = patient || slot.patient;
        slot = {};
    }
    ctx.ringCount = 0;
    ctx.ringHead = 0;
    if (ctx.hasTaken && ctx.takenOffset == 0) {
        unsent.push_back(ctx.taken.tag);
        patient = patient || ctx.taken.patient;
    }
    ctx.taken = {};
    ctx.takenOffset = 0;
    ctx.hasTaken = false;
    ctx.held = false;
    // Nobody may be taking them (a layer used without the engine): the newest are enough.
    if (unsent.size() > kUnsentKept)
        unsent.erase(unsent.begin(), unsent.end() - long(kUnsentKept));
    return patient;
}

// A connection has ended: its waiting packets are dropped and the end counted together, so a
// packet is either dropped with this connection or handed over after the count was raised. True
// when a patient packet was dropped.
bool connectionEnd(WT_NetAskData& ctx, int code)
{
    bool patient = false;
    {
        std::lock_guard lock(M().WT_gMutexNetAsk);
        patient = dropUnsentLocked(ctx);
        ++M().connectionSerial;
    }
    if (ctx.callback)
        ctx.callback(nullptr, code);
    return patient;
}

// A packet whose sender waits for a connection is in the ring or under way.
bool patientWaiting(const WT_NetAskData& ctx)
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    if (ctx.hasTaken && ctx.taken.patient)
        return true;
    for (int i = 0; i < ctx.ringCount; ++i)
        if (ctx.ring[size_t((ctx.ringHead + i) % WT_RING_SLOTS)].patient)
            return true;
    return false;
}

// Received bytes reach the engine only while the layer runs: once an end has begun nothing
// more does.
bool deliver(WT_NetAskData& ctx, const char* data, int length)
{
    if (!WT_gbStart.load())
        return false;
    if (ctx.callback)
        ctx.callback(data, length);
    return true;
}

// One write opportunity: the take from the ring, one send. The send is
// non-blocking and made under the mutex, so that a packet is never both withdrawn and written;
// so is the stamp's word on whether the packet's time is over, asked just before its first byte.
// False when the connection failed.
bool sendStep(WT_NetAskData& ctx, int fd)
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    if (!WT_gbStart.load())
        return true;
    if (!ctx.hasTaken && ctx.ringCount > 0) {
        ctx.taken = std::move(ctx.ring[size_t(ctx.ringHead)]);
        ctx.ring[size_t(ctx.ringHead)] = {};
        ctx.ringHead = (ctx.ringHead + 1) % WT_RING_SLOTS;
        --ctx.ringCount;
        ctx.takenOffset = 0;
        ctx.hasTaken = true;
    }
    if (!ctx.hasTaken)
        return true;
    fnd::SecretBytes& bytes = ctx.taken.bytes;
    const bool first = ctx.takenOffset == 0;
    if (first && ctx.taken.stamp && !ctx.taken.stamp->prepare(bytes)) {
        // A sleep outlasted it: its sender takes it back, as it would have had it been awake.
        QEL_TRACE("WT_packet past its time, held unsent");
        ctx.held = true;
        return true;
    }
    ssize_t n = ::send(fd, bytes.data() + ctx.takenOffset, bytes.size() - ctx.takenOffset, MSG_NOSIGNAL);
    if (n > 0 && first && ctx.taken.stamp)
        ctx.taken.stamp->wentOut();
    if (n >= 0) {
        ctx.takenOffset += size_t(n);
        if (ctx.takenOffset >= bytes.size()) {
            ctx.taken = {};
            ctx.takenOffset = 0;
            ctx.hasTaken = false;
        }
        return true;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

bool somethingToSend(const WT_NetAskData& ctx)
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    return ctx.hasTaken || ctx.ringCount > 0;
}

// Something to write, unless the packet in front is held for its time being over: the thread
// then waits for data or a change, not for a writable socket it would find again at once.
bool readyToWrite(const WT_NetAskData& ctx)
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    return (ctx.hasTaken || ctx.ringCount > 0) && !ctx.held;
}

// The back-off ends early for a packet queued meanwhile: the user's request dials at once. Only
// the back-off: the plain delay after a refused connect is always kept, so that a server
// restarting (hanging up, then refusing for a second or two) is not dialled ten times at once.
bool keepBackingOff()
{
    if (!WT_gbStart.load())
        return false;
    std::lock_guard lock(M().WT_gMutexNetAsk);
    const WT_NetAskData* ctx = M().WT_gpNetAskData.get();
    return ctx && ctx->ringCount == 0;
}

// The pause before the next attempt: the plain delay after refused connects, doubled for each
// connection that closed before anything came back, so a server that accepts and hangs up at
// once is dialled a few times a minute.
int retryPause(const WT_Timing& t, int empties)
{
    if (empties == 0)
        return t.retryDelayMs;
    const int64_t pause = int64_t(t.retryDelayMs) << std::min(empties, 24);
    return int(std::min<int64_t>(pause, t.backoffCapMs));
}

// The thread sleeps in one wait on its socket and its wake-up: data, a queued packet, a stop or
// the idle deadline end it; nothing wakes it on a period.
void* WT_NetThreadProc(void* arg)
{
    using Steady = std::chrono::steady_clock;
    WT_NetAskData& ctx = *static_cast<WT_NetAskData*>(arg);
    ignoreSigpipe();
    std::vector<char> buffer(WT_RECV_BUFFER);
    QEL_TRACE("WT_Thread begin");

    const WT_Timing& t = ctx.timing;
    const auto idleSpan = std::chrono::milliseconds(t.idleSpanMs);
    base::SocketThread& thread = M().thread;
    int fd = -1;
    int idleCloses = 0;
    // Attempts failed in a row (refused connects and connections that closed before anything
    // came back), and of those the empty connections.
    int failed = 0;
    int empties = 0;
    // The last failed attempt was a refused connect (not a connection closed unheard), and of
    // those one whose proxy could not be reached.
    bool refused = false;
    base::ProxyFault fault = base::ProxyFault::None;
    bool received = false;
    // The last end dropped a patient packet, which its sender offers again; and whether this run
    // of failures has gone past its attempts for one (logged once).
    bool patientDropped = false;
    bool dialingOn = false;
    Steady::time_point idleDeadline;

    // A reply given up on may still come: the quiet before a hold does not count, only the span
    // since it ended.
    auto afterHold = [&] {
        if (const Steady::rep ended = M().holdEnded.load(); ended > 0)
            idleDeadline = std::max(idleDeadline, Steady::time_point(Steady::duration(ended)) + idleSpan);
    };

    // The connection was lost: told, and with nothing received on it, one more failed attempt.
    // False when that run of failures ends the thread.
    auto lost = [&] {
        WT_closeSocket(fd);
        if (received) {
            patientDropped = connectionEnd(ctx, WT_NET_NOTIFY_CONLOST);
            return true;
        }
        if (empties++ == 0)
            base::log::system("WT_connection closed before any reply; dialling again after a growing pause");
        ++failed;
        refused = false;
        patientDropped = connectionEnd(ctx, empties == 1 ? WT_NET_NOTIFY_CONLOST : WT_NET_NOTIFY_NOREPLY);
        return failed < t.connectAttempts || patientDropped || patientWaiting(ctx);
    };

    while (WT_gbStart.load()) {
        if (fd < 0) {
            std::vector<uint8_t> surplus;
            while (WT_gbStart.load()) {
                if (failed >= t.connectAttempts) {
                    // Out of attempts, the thread dials on at the patient pace while its sender
                    // waits for a connection; one it has just lost a packet to gets a pause to
                    // offer it again.
                    if (!patientDropped && !patientWaiting(ctx))
                        break;
                    if (!dialingOn)
                        base::log::system("WT_connect failed %d times; dialling every %d ms while an instruction waits",
                                          failed, t.patientDelayMs);
                    dialingOn = true;
                    patientDropped = false;
                    thread.pause(t.patientDelayMs, keepGoing);
                    // Taken back meanwhile: one last attempt for whatever else waits.
                    if (!somethingToSend(ctx))
                        break;
                } else if (failed > 0) {
                    int pause = retryPause(t, empties);
                    if (refused) {
                        thread.pause(t.retryDelayMs, keepGoing);
                        pause -= t.retryDelayMs;
                    }
                    if (pause > 0)
                        thread.pause(pause, empties > 0 ? keepBackingOff : keepGoing);
                }
                if (!WT_gbStart.load())
                    break;
                fd = WT_ConnectServer(ctx, surplus, fault);
                if (fd >= 0) {
                    M().tries.succeeded();
                    break;
                }
                if (M().tries.failed())
                    QEL_TRACE("WT_connection attempts keep failing; not logged again until one succeeds");
                ++failed;
                refused = true;
                // A hung proxy would hold every further attempt for a whole handshake, a waiting
                // instruction's too: it is told now, as a server that does not answer is once the
                // attempts are spent.
                if (fault == base::ProxyFault::Hung) {
                    QEL_TRACE("WT_proxy silent through the handshake; attempts end");
                    failed = std::max(failed, t.connectAttempts);
                    break;
                }
            }
            if (fd < 0)
                break;
            WT_SetNoBlockMode(fd);
            idleDeadline = Steady::now() + idleSpan;
            received = false;
            if (dialingOn)
                base::log::system("WT_connect ok after %d failed attempts", failed);
            dialingOn = false;
            QEL_TRACE("WT_connect ok i:%d", failed);
            if (!surplus.empty()) {
                if (!deliver(ctx, reinterpret_cast<const char*>(surplus.data()), int(surplus.size())))
                    break;
                received = true;
                failed = empties = 0;
                idleCloses = 0;
            }
        }

        const bool wantWrite = readyToWrite(ctx);
        afterHold();
        // Held open, only data, a packet, a stop or the end of the hold wake the thread.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(idleDeadline - Steady::now()).count();
        const int timeout = M().holdOpen.load() ? -1 : left > 0 ? int(left) : 0;
        short revents = 0;
        thread.wait(fd, short(POLLIN | (wantWrite ? POLLOUT : 0)), timeout, &revents);
        if (!WT_gbStart.load())
            break;

        // An error or hang-up counts as readable: the receive reports it.
        if (revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                if (!deliver(ctx, buffer.data(), int(n)))
                    break;
                if (empties > 0)
                    base::log::system("WT_connection answers again");
                idleDeadline = Steady::now() + idleSpan;
                idleCloses = 0;
                received = true;
                failed = empties = 0;
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                if (!lost())
                    break;
                continue;
            }
        }

        if (wantWrite && (revents & POLLOUT) && !sendStep(ctx, fd)) {
            if (!lost())
                break;
            continue;
        }

        afterHold();
        if (!M().holdOpen.load() && Steady::now() >= idleDeadline) {
            WT_closeSocket(fd);
            // A packet that could not go out in a whole idle span goes with the connection, told
            // unsent: nothing is carried over to the next connection.
            if (++idleCloses > 1) {
                QEL_TRACE("WT_send fail NET_NOTIFY_CONTIMEOUT");
                connectionEnd(ctx, WT_NET_NOTIFY_CONTIMEOUT);
                break;
            }
            // Replies still owed on the closed connection will not come on the next one.
            connectionEnd(ctx, WT_NET_NOTIFY_IDLECLOSE);
        }
    }

    if (fd < 0 && failed >= t.connectAttempts && WT_gbStart.load()) {
        QEL_TRACE("WT_connect NET_NOTIFY_DONOTCON");
        connectionEnd(ctx, refused && fault == base::ProxyFault::Unreached ? WT_NET_NOTIFY_PROXYFAIL : WT_NET_NOTIFY_DONOTCON);
    }
    WT_closeSocket(fd);
    {
        std::lock_guard lock(M().WT_gMutexNetAsk);
        dropUnsentLocked(ctx);
        // Cleared under the lock, so that a thread started right after this one is not ended by it.
        WT_gbStart = false;
        M().WT_gpNetAskData.reset();
        M().WT_gpProxyInfo.reset();
    }
    QEL_TRACE("WT_Thread end");
    return nullptr;
}

} // namespace

void WT_ProxyInfo::wipe()
{
    if (!user.empty())
        explicit_bzero(user.data(), user.size());
    if (!password.empty())
        explicit_bzero(password.data(), password.size());
    user.clear();
    password.clear();
}

base::log::TryLog& WT_tryLog()
{
    return M().tries;
}

int64_t WT_nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int WT_SetNoBlockMode(int fd)
{
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return -1;
    return ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

int WT_CanRead(int fd, int seconds, int milliseconds)
{
    return M().thread.waitReady(fd, POLLIN, seconds * 1000 + milliseconds, keepGoing);
}

int WT_CanWrite(int fd, int seconds, int milliseconds)
{
    return M().thread.waitReady(fd, POLLOUT, seconds * 1000 + milliseconds, keepGoing);
}

void WT_closeSocket(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

namespace {

// Non-blocking connect of one address, waiting in short slices so that an end request is seen.
int WT_ConnectTimeOut(const sockaddr* address, socklen_t length, int family, int timeoutMs)
{
    int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return -1;
    WT_SetNoBlockMode(fd);
    if (::connect(fd, address, length) == 0)
        return fd;
    if (errno != EINPROGRESS) {
        int code = errno;
        WT_TRY_TRACE("(WT_error code:%d -%s)", code, std::strerror(code));
        ::close(fd);
        return -1;
    }
    int64_t deadline = WT_nowMs() + (timeoutMs > 0 ? timeoutMs : 10000);
    while (WT_gbStart.load()) {
        int64_t left = deadline - WT_nowMs();
        if (left <= 0)
            break;
        int ready = WT_CanWrite(fd, 0, int(std::min<int64_t>(left, 100)));
        if (ready < 0)
            break;
        if (ready > 0) {
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                return fd;
            break;
        }
    }
    ::close(fd);
    return -1;
}

} // namespace

int WT_Connect(const std::string& host, uint16_t port, int timeoutMs)
{
    if (host.empty())
        return -1;
    sockaddr_in direct {};
    if (::inet_pton(AF_INET, host.c_str(), &direct.sin_addr) == 1) {
        direct.sin_family = AF_INET;
        direct.sin_port = htons(port);
        return WT_ConnectTimeOut(reinterpret_cast<sockaddr*>(&direct), sizeof direct, AF_INET, timeoutMs);
    }
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0 && WT_gbStart.load(); a = a->ai_next)
        fd = WT_ConnectTimeOut(a->ai_addr, a->ai_addrlen, a->ai_family, timeoutMs);
    ::freeaddrinfo(found);
    return fd;
}

bool WT_Send(int fd, const void* data, size_t size, int64_t deadlineMs)
{
    const auto* p = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = ::send(fd, p + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        int64_t left = deadlineMs - WT_nowMs();
        if (left <= 0 || !WT_gbStart.load() || WT_CanWrite(fd, 0, int(std::min<int64_t>(left, 100))) < 0)
            return false;
    }
    return true;
}

bool WT_Recv(int fd, void* data, size_t size, int64_t deadlineMs)
{
    auto* p = static_cast<uint8_t*>(data);
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::recv(fd, p + got, size - got, 0);
        if (n > 0) {
            got += size_t(n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
        int64_t left = deadlineMs - WT_nowMs();
        if (left <= 0 || !WT_gbStart.load() || WT_CanRead(fd, 0, int(std::min<int64_t>(left, 100))) < 0)
            return false;
    }
    return true;
}

int WT_AddServerInfo(const char* address, int port)
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    if (int(M().WT_gpServerInfoList.size()) >= WT_MAX_SERVERS)
        return 0;
    M().WT_gpServerInfoList.push_back({ address ? address : "", uint16_t(port) });
    QEL_TRACE("WT_cur server count:%d", int(M().WT_gpServerInfoList.size()));
    return 1;
}

void WT_ClearServerInfo()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    M().WT_gpServerInfoList.clear();
}

int WT_getServerCount()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    return int(M().WT_gpServerInfoList.size());
}

int WT_getCurSerInfoIndex()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    if (M().WT_gpServerInfoList.empty())
        return -1;
    static std::mt19937 generator { std::random_device {}() };
    return int(generator() % M().WT_gpServerInfoList.size());
}

int WT_InitialInstance(const char* address, int port, WT_NetCallback callback, int useGiven)
{
    std::string server;
    uint16_t serverPort = 0;
    int index = -1;
    if (useGiven && address && *address) {
        server = address;
        serverPort = uint16_t(port);
    } else {
        index = WT_getCurSerInfoIndex();
        std::lock_guard lock(M().WT_gMutexNetAsk);
        if (index < 0 || index >= int(M().WT_gpServerInfoList.size())) {
            QEL_TRACE("WT_get server list error");
            return 0;
        }
        server = M().WT_gpServerInfoList[size_t(index)].seraddress;
        serverPort = M().WT_gpServerInfoList[size_t(index)].port;
    }
    // The trade server's address only in the debug log: it names the user's broker.
    QEL_TRACE("WT_index:%d connect server", index);
    base::log::debug("WT_index:%d connect server addr:%s port:%d", index, server.c_str(), int(serverPort));

    std::lock_guard lock(M().WT_gMutexNetAsk);
    if (M().WT_gpNetAskData)
        return 0;
    // The proxy record is read afresh for every thread; the thread keeps its own copy.
    WT_setProxyInfoLocked();

    auto ctx = std::make_unique<WT_NetAskData>();
    ctx->callback = std::move(callback);
    ctx->serverAddr = server;
    ctx->port = serverPort;
    in_addr dotted {};
    if (::inet_pton(AF_INET, server.c_str(), &dotted) == 1)
        ctx->targetIPv4 = dotted.s_addr;
    ctx->timing = M().WT_gTiming;
    if (M().WT_gpProxyInfo) {
        ctx->hasProxy = true;
        ctx->proxy = *M().WT_gpProxyInfo;
    }
    WT_gbStart = true;

    M().WT_gpNetAskData = std::move(ctx);
    if (!M().thread.start(WT_NetThreadProc, M().WT_gpNetAskData.get(), kStackSize, "qel-trade")) {
        M().WT_gpNetAskData.reset();
        WT_gbStart = false;
        QEL_TRACE("WT_pthread create error");
        return 0;
    }
    QEL_TRACE("WT_pthread create ok");
    return 1;
}

void WT_EndInstance()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    // What waits goes now, counted with the end, rather than whenever the thread notices. With no
    // thread there is no connection to end: one that ended by itself counted its own end.
    if (WT_NetAskData* ctx = M().WT_gpNetAskData.get()) {
        dropUnsentLocked(*ctx);
        ++M().connectionSerial;
    }
    WT_gbStart = false;
    M().thread.wake();
}

bool WT_WaitEndInstance(int timeoutMs)
{
    return M().thread.join(timeoutMs);
}

int WT_SendNetAsk(const void* data, int size, uint64_t tag, uint64_t* serial, bool patient,
                  std::shared_ptr<WT_SendStamp> stamp)
{
    if (!data || size <= 0)
        return 0;
    std::lock_guard lock(M().WT_gMutexNetAsk);
    WT_NetAskData* ctx = M().WT_gpNetAskData.get();
    // A thread asked to end sends nothing more: the packet would only be dropped.
    if (!ctx || !WT_gbStart.load())
        return 0;
    if (ctx->ringCount >= WT_RING_SLOTS) {
        WT_Packet& oldest = ctx->ring[size_t(ctx->ringHead)];
        M().unsent.push_back(oldest.tag);
        oldest = {};
        ctx->ringHead = (ctx->ringHead + 1) % WT_RING_SLOTS;
        --ctx->ringCount;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    WT_Packet& slot = ctx->ring[size_t((ctx->ringHead + ctx->ringCount) % WT_RING_SLOTS)];
    slot.bytes.assign(p, p + size);
    slot.tag = tag;
    slot.patient = patient;
    slot.stamp = std::move(stamp);
    ++ctx->ringCount;
    ctx->held = false;
    if (serial)
        *serial = M().connectionSerial.load();
    M().thread.wake();
    // Packet bytes are never written out: they carry passwords and keys.
    QEL_TRACE("WT_send length: %d", size);
    return 1;
}

std::vector<uint64_t> WT_CancleNetData(const std::function<bool(uint64_t)>& keep)
{
    std::vector<uint64_t> dropped;
    std::lock_guard lock(M().WT_gMutexNetAsk);
    WT_NetAskData* ctx = M().WT_gpNetAskData.get();
    if (!ctx)
        return dropped;
    std::array<WT_Packet, WT_RING_SLOTS> kept;
    int count = 0;
    for (int i = 0; i < ctx->ringCount; ++i) {
        WT_Packet& slot = ctx->ring[size_t((ctx->ringHead + i) % WT_RING_SLOTS)];
        if (keep && keep(slot.tag))
            kept[size_t(count++)] = std::move(slot);
        else
            dropped.push_back(slot.tag);
        slot = {};
    }
    ctx->ring = std::move(kept);
    ctx->ringCount = count;
    ctx->ringHead = 0;
    ctx->held = false;
    M().thread.wake();
    return dropped;
}

bool WT_WithdrawNetAsk(uint64_t tag)
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    std::vector<uint64_t>& unsent = M().unsent;
    if (auto it = std::find(unsent.begin(), unsent.end(), tag); it != unsent.end()) {
        unsent.erase(it);
        return true;
    }
    WT_NetAskData* ctx = M().WT_gpNetAskData.get();
    if (!ctx)
        return false;
    if (ctx->hasTaken && ctx->taken.tag == tag) {
        if (ctx->takenOffset > 0)
            return false;
        ctx->taken = {};
        ctx->hasTaken = false;
        // What waited behind it, if it was held, goes now.
        ctx->held = false;
        M().thread.wake();
        return true;
    }
    for (int i = 0; i < ctx->ringCount; ++i) {
        if (ctx->ring[size_t((ctx->ringHead + i) % WT_RING_SLOTS)].tag != tag)
            continue;
        // The packets behind it move up one slot, in order.
        for (int j = i; j + 1 < ctx->ringCount; ++j)
            ctx->ring[size_t((ctx->ringHead + j) % WT_RING_SLOTS)] =
                std::move(ctx->ring[size_t((ctx->ringHead + j + 1) % WT_RING_SLOTS)]);
        ctx->ring[size_t((ctx->ringHead + ctx->ringCount - 1) % WT_RING_SLOTS)] = {};
        --ctx->ringCount;
        return true;
    }
    return false;
}

void WT_deadlinesMoved()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    if (WT_NetAskData* ctx = M().WT_gpNetAskData.get(); ctx && ctx->held) {
        ctx->held = false;
        M().thread.wake();
    }
}

std::vector<uint64_t> WT_takeUnsent()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    std::vector<uint64_t> taken;
    taken.swap(M().unsent);
    return taken;
}

void WT_holdOpen(bool hold)
{
    if (M().holdOpen.exchange(hold) == hold)
        return;
    if (!hold)
        M().holdEnded = std::chrono::steady_clock::now().time_since_epoch().count();
    M().thread.wake();
}

uint64_t WT_getConnectionSerial()
{
    return M().connectionSerial.load();
}

int WT_getAskNum()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    return M().WT_gpNetAskData ? M().WT_gpNetAskData->ringCount : 0;
}

int WT_getThreadStatus()
{
    return WT_gbStart.load() ? 1 : 0;
}

std::string WT_getServerAddr()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    return M().WT_gpNetAskData ? M().WT_gpNetAskData->serverAddr : std::string();
}

int WT_getServerPort()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    return M().WT_gpNetAskData ? M().WT_gpNetAskData->port : 0;
}

void WT_setTiming(const WT_Timing& timing)
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    M().WT_gTiming = timing;
    M().tries.succeeded();
}

WT_Timing WT_getTiming()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    return M().WT_gTiming;
}

base::SocketThread::Waits WT_threadWaits()
{
    return M().thread.waits();
}

// The proxy record lives here with the rest of the module state; WTProxy.cpp fills it.
std::unique_ptr<WT_ProxyInfo>& WT_proxyRecord()
{
    return M().WT_gpProxyInfo;
}

std::mutex& WT_mutex()
{
    return M().WT_gMutexNetAsk;
}
