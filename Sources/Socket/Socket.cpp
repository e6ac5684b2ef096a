#include "Socket/Socket.h"

#include "Core/Log.h"
#include "Socket/NetAskPrivate.h"
#include "Socket/SendRing.h"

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
constexpr int kWaitMs = 100;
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
    std::atomic<int> idlePasses { 400 };
    std::atomic<int> retryPauseMs { 200 };
    std::atomic<int> connectTimeoutSec { 10 };
    std::atomic<int> handshakeTimeoutMs { 10000 };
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

bool wouldBlock(int code)
{
    return code == EAGAIN || code == EWOULDBLOCK || code == EINTR;
}

// The wait itself; poll rather than select, so that any descriptor number is safe.
static int Select(int fd, short events, int seconds, int milliseconds)
{
    pollfd p { fd, events, 0 };
    int result = -1;
    for (int tries = 0; tries < 3; ++tries) {
        result = ::poll(&p, 1, seconds * 1000 + milliseconds);
        if (result >= 0 || errno != EINTR)
            break;
    }
    // An error or hang-up counts as ready: the next receive or send reports it.
    return result;
}

int CanRead(int fd, int seconds, int milliseconds)
{
    return Select(fd, POLLIN, seconds, milliseconds);
}

int CanWrite(int fd, int seconds, int milliseconds)
{
    return Select(fd, POLLOUT, seconds, milliseconds);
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
        traceError(__func__, __LINE__, errno);
        if (CanWrite(fd, timeout > 0 ? timeout : 5, 0) > 0) {
            // Writable also means refused: the pending error tells which.
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                connected = true;
            else if (error)
                traceError(__func__, __LINE__, error);
        }
    } else {
        traceError(__func__, __LINE__, errno);
    }
    if (!wasNonBlocking)
        SetNoBlockMode(fd, false);
    return connected;
}

static int connectAddress(const sockaddr_in& addr, int timeout)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        QEL_TRACE("fd < 0");
        return -1;
    }
    QEL_TRACE("fd:%d", fd);
    bool ok = timeout > 0 ? ConnectTimeOut(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr, timeout)
                          : ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int Connect(const std::string& host, uint16_t port, int timeout)
{
    QEL_TRACE("connect");
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) == 1)
        return connectAddress(addr, timeout);

    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return -1;
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || ai->ai_addrlen < sizeof(sockaddr_in))
            continue;
        addr.sin_addr = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr;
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

void notify(const NetAskData& context, uint32_t code)
{
    if (context.callback)
        context.callback(nullptr, code);
}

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
    std::vector<uint8_t> current;
    bool hasCurrent = false;
    size_t sent = 0;
    int fd = -1;
    int idle = 0;
    int strikes = 0;

    while (context && s.gbStart.load() == 1) {
        if (fd < 0) {
            // A stop ends the attempts too, so that an ending thread neither dials on nor
            // reports a failure nobody waits for.
            for (int i = 0; i < kConnectAttempts && s.gbStart.load() == 1; ++i) {
                fd = ConnectServer(context->serverAddr, context->serverPort, context->callback, early);
                if (fd >= 0) {
                    QEL_TRACE("connect ok i:%d", i);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(s.retryPauseMs.load()));
            }
            if (fd < 0 && s.gbStart.load() != 1)
                break;
            if (fd < 0) {
                QEL_TRACE("connect NET_NOTIFY_DONOTCON");
                notify(*context, NET_NOTIFY_DONOTCON);
                break;
            }
            SetNoBlockMode(fd, true);
            idle = 0;
            sent = 0;
            if (!early.empty()) {
                if (context->callback)
                    context->callback(early.data(), static_cast<uint32_t>(early.size()));
                early.clear();
                strikes = 0;
            }
        }

        if (CanRead(fd, 0, kWaitMs) > 0) {
            QEL_TRACE("recv begin");
            ssize_t n = ::recv(fd, recvBuffer.data(), recvBuffer.size(), 0);
            int error = errno;
            QEL_TRACE("recv end len = %d", int(n));
            if (n > 0) {
                if (context->callback)
                    context->callback(recvBuffer.data(), static_cast<uint32_t>(n));
                idle = 0;
                strikes = 0;
            } else if (n == 0 || !wouldBlock(error)) {
                if (n < 0)
                    traceError(__func__, __LINE__, error);
                notify(*context, NET_NOTIFY_CONLOST);
                ::close(fd);
                fd = -1;
            }
        }

        int waiting;
        {
            std::lock_guard lock(s.gMutexNetAsk);
            waiting = context->ring.count();
        }
        if ((waiting > 0 || hasCurrent) && fd >= 0 && CanWrite(fd, 0, kWaitMs) > 0) {
            {
                std::lock_guard lock(s.gMutexNetAsk);
                if (hasCurrent && SendRing::dropsUnstarted(sent, context->ring.count()))
                    hasCurrent = false;
                if (!hasCurrent) {
                    hasCurrent = context->ring.take(current);
                    sent = 0;
                }
            }
            if (hasCurrent) {
                QEL_TRACE("send begin");
                ssize_t n = ::send(fd, current.data() + sent, current.size() - sent, MSG_NOSIGNAL);
                int error = errno;
                QEL_TRACE("send end :%d", int(n));
                if (n >= 0) {
                    sent += static_cast<size_t>(n);
                    if (sent >= current.size()) {
                        hasCurrent = false;
                        sent = 0;
                        current.clear();
                    }
                } else if (!wouldBlock(error)) {
                    traceError(__func__, __LINE__, error);
                    QEL_TRACE("send fail NET_NOTIFY_CONTIMEOUT");
                    notify(*context, NET_NOTIFY_CONLOST);
                    ::close(fd);
                    fd = -1;
                    sent = 0;  // the packet goes again whole on the next connection
                }
            }
        }

        ++idle;
        if (fd >= 0 && idle > s.idlePasses.load()) {
            ::close(fd);
            fd = -1;
            if (++strikes >= 2) {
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

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    size_t stack = kThreadStack < size_t(PTHREAD_STACK_MIN) ? size_t(PTHREAD_STACK_MIN) : kThreadStack;
    pthread_t thread;
    int result = -1;
    if (pthread_attr_setstacksize(&attr, stack) != 0) {
        QEL_TRACE("pthread_attr_setstacksize error");
    } else {
        result = pthread_create(&thread, &attr, NetThreadProc, nullptr);
        if (result != 0)
            QEL_TRACE("pthread create error");
    }
    pthread_attr_destroy(&attr);
    if (result != 0) {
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
    state().gbStart.store(0);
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
    return 1;
}

void CancleNetData()
{
    NetState& s = state();
    std::lock_guard lock(s.gMutexNetAsk);
    if (s.gpNetAskData)
        s.gpNetAskData->ring.clear();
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

void setNetPacing(const NetPacing& pacing)
{
    NetState& s = state();
    s.idlePasses.store(pacing.idlePasses);
    s.retryPauseMs.store(pacing.retryPauseMs);
    s.connectTimeoutSec.store(pacing.connectTimeoutSec);
    s.handshakeTimeoutMs.store(pacing.handshakeTimeoutMs);
}

NetPacing netPacing()
{
    NetState& s = state();
    return NetPacing { s.idlePasses.load(), s.retryPauseMs.load(), s.connectTimeoutSec.load(),
                       s.handshakeTimeoutMs.load() };
}

const NetSocketCalls& defaultNetSocketCalls()
{
    static const NetSocketCalls calls {
        InitialInstance, EndInstance, SendNetAsk, CancleNetData, getAskNum, getThreadStatus,
        getServerAddr, getServerPort,
        [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); },
    };
    return calls;
}
