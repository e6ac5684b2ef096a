#include "Trade/DataProvider/WTNetAskPrivate.h"

#include "Core/Log.h"
#include "Core/SocketThread.h"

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
};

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

int WT_ConnectServer(WT_NetAskData& ctx, std::vector<uint8_t>& surplus)
{
    if (!ctx.hasProxy || ctx.proxy.type == WT_PROXY_NONE) {
        QEL_TRACE("WT_Connect Server do not use proxy");
        return WT_Connect(ctx.serverAddr, ctx.port, ctx.timing.connectTimeoutMs);
    }
    QEL_TRACE("WT_Connect Server use proxy");
    return WT_ConnectViaProxy(ctx, surplus);
}

struct TakenPacket {
    std::vector<uint8_t> bytes;
    size_t offset { 0 };
    bool taken { false };
    void drop() { bytes.clear(); offset = 0; taken = false; }
};

void notify(WT_NetAskData& ctx, int code)
{
    // A proxy that cannot be reached ended no connection.
    if (code != WT_NET_NOTIFY_PROXYFAIL)
        ++M().connectionSerial;
    if (ctx.callback)
        ctx.callback(nullptr, code);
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

// One write opportunity: the drop rule, the take from the ring, one send. False when the
// connection failed.
bool sendStep(WT_NetAskData& ctx, int fd, TakenPacket& packet)
{
    {
        std::lock_guard lock(M().WT_gMutexNetAsk);
        if (packet.taken && packet.offset == 0 && ctx.ringCount > 8)
            packet.drop();
        if (!packet.taken && ctx.ringCount > 0) {
            packet.bytes = std::move(ctx.ring[ctx.ringHead]);
            ctx.ring[ctx.ringHead] = {};
            ctx.ringHead = (ctx.ringHead + 1) % WT_RING_SLOTS;
            --ctx.ringCount;
            packet.offset = 0;
            packet.taken = true;
        }
    }
    if (!packet.taken)
        return true;
    ssize_t n = ::send(fd, packet.bytes.data() + packet.offset, packet.bytes.size() - packet.offset, MSG_NOSIGNAL);
    if (n >= 0) {
        packet.offset += size_t(n);
        if (packet.offset >= packet.bytes.size())
            packet.drop();
        return true;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return true;
    notify(ctx, WT_NET_NOTIFY_CONLOST);
    return false;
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
    Steady::time_point idleDeadline;
    TakenPacket packet;

    while (WT_gbStart.load()) {
        if (fd < 0) {
            std::vector<uint8_t> surplus;
            int failed = 0;
            while (WT_gbStart.load()) {
                fd = WT_ConnectServer(ctx, surplus);
                if (fd >= 0)
                    break;
                if (++failed >= t.connectAttempts)
                    break;
                thread.pause(t.retryDelayMs, keepGoing);
            }
            if (fd < 0) {
                if (WT_gbStart.load()) {
                    QEL_TRACE("WT_connect NET_NOTIFY_DONOTCON");
                    notify(ctx, WT_NET_NOTIFY_DONOTCON);
                }
                break;
            }
            WT_SetNoBlockMode(fd);
            idleDeadline = Steady::now() + idleSpan;
            packet.offset = 0;
            QEL_TRACE("WT_connect ok i:%d", failed);
            if (!surplus.empty()) {
                if (!deliver(ctx, reinterpret_cast<const char*>(surplus.data()), int(surplus.size())))
                    break;
                idleCloses = 0;
            }
        }

        bool wantWrite;
        {
            std::lock_guard lock(M().WT_gMutexNetAsk);
            wantWrite = packet.taken || ctx.ringCount > 0;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(idleDeadline - Steady::now()).count();
        short revents = 0;
        thread.wait(fd, short(POLLIN | (wantWrite ? POLLOUT : 0)), left > 0 ? int(left) : 0, &revents);
        if (!WT_gbStart.load())
            break;

        // An error or hang-up counts as readable: the receive reports it.
        if (revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                if (!deliver(ctx, buffer.data(), int(n)))
                    break;
                idleDeadline = Steady::now() + idleSpan;
                idleCloses = 0;
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                notify(ctx, WT_NET_NOTIFY_CONLOST);
                WT_closeSocket(fd);
                continue;
            }
        }

        if (wantWrite && (revents & POLLOUT) && !sendStep(ctx, fd, packet)) {
            WT_closeSocket(fd);
            continue;
        }

        if (Steady::now() >= idleDeadline) {
            WT_closeSocket(fd);
            bool waiting;
            {
                std::lock_guard lock(M().WT_gMutexNetAsk);
                waiting = packet.taken || ctx.ringCount > 0;
            }
            // A packet still to go is no idleness: the thread dials again for it rather than end
            // and drop a packet it took.
            if (++idleCloses > 1 && !waiting) {
                notify(ctx, WT_NET_NOTIFY_CONTIMEOUT);
                QEL_TRACE("WT_send fail NET_NOTIFY_CONTIMEOUT");
                break;
            }
            // Replies still owed on the closed connection will not come on the next one.
            notify(ctx, WT_NET_NOTIFY_IDLECLOSE);
        }
    }

    WT_closeSocket(fd);
    packet.drop();
    {
        std::lock_guard lock(M().WT_gMutexNetAsk);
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
        QEL_TRACE("(WT_error code:%d -%s)", code, std::strerror(code));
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
    ++M().connectionSerial;
    WT_gbStart = false;
    M().thread.wake();
}

bool WT_WaitEndInstance(int timeoutMs)
{
    return M().thread.join(timeoutMs);
}

int WT_SendNetAsk(const void* data, int size)
{
    if (!data || size <= 0)
        return 0;
    std::lock_guard lock(M().WT_gMutexNetAsk);
    WT_NetAskData* ctx = M().WT_gpNetAskData.get();
    if (!ctx)
        return 0;
    if (ctx->ringCount >= WT_RING_SLOTS) {
        ctx->ring[ctx->ringHead] = {};
        ctx->ringHead = (ctx->ringHead + 1) % WT_RING_SLOTS;
        --ctx->ringCount;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    ctx->ring[(ctx->ringHead + ctx->ringCount) % WT_RING_SLOTS].assign(p, p + size);
    ++ctx->ringCount;
    M().thread.wake();
    // Packet bytes are never written out: they carry passwords and keys.
    QEL_TRACE("WT_send length: %d", size);
    return 1;
}

int WT_CancleNetData()
{
    std::lock_guard lock(M().WT_gMutexNetAsk);
    WT_NetAskData* ctx = M().WT_gpNetAskData.get();
    if (!ctx)
        return 0;
    int dropped = ctx->ringCount;
    for (auto& slot : ctx->ring)
        slot = {};
    ctx->ringCount = 0;
    ctx->ringHead = 0;
    M().thread.wake();
    return dropped;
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
