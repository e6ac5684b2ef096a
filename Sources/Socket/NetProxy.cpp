#include "Socket/NetProxy.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Foundation/ProxySettings.h"
#include "Foundation/Text.h"
#include "Socket/Base64.h"
#include "Socket/HttpProxyReply.h"
#include "Socket/NetAskPrivate.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace netsock;

namespace {

constexpr int kWaitMs = 100;
constexpr size_t kRequestSize = 4096;
constexpr size_t kCredentialsSize = 512;

using Deadline = std::chrono::steady_clock::time_point;

void wipe(void* data, size_t size)
{
    if (data && size)
        explicit_bzero(data, size);
}

void wipe(std::string& secret)
{
    wipe(secret.data(), secret.size());
    secret.clear();
}

// The proxy record. The credentials never leave it but for the handshake, and are wiped with it.
struct ProxyInfo {
    std::string host;
    char user[kNetProxyTextMax + 1] {};
    char password[kNetProxyTextMax + 1] {};
    int port { 0 };
    uint8_t bAuth { 0 };
    uint8_t type { NET_PROXY_NONE };

    ProxyInfo() = default;
    ProxyInfo(const ProxyInfo&) = delete;
    ProxyInfo& operator=(const ProxyInfo&) = delete;
    ~ProxyInfo()
    {
        wipe(user, sizeof user);
        wipe(password, sizeof password);
    }
};

struct ProxyState {
    // Changed under the layer's mutex and only while no thread runs; the thread reads it freely.
    std::unique_ptr<ProxyInfo> gpProxyInfo;
    NetProxyQuery query;  // main thread
};

// Never destroyed, like the rest of the layer: a detached thread may still be ending at exit.
ProxyState& proxyState()
{
    alignas(ProxyState) static unsigned char storage[sizeof(ProxyState)];
    static ProxyState* s = ::new (storage) ProxyState();
    return *s;
}

// The system's HTTP proxy as the settings name it. The password is wiped with it.
struct SystemProxy {
    bool enabled { false };
    std::string host;
    int64_t port { 0 };
    bool bAuth { false };
    std::string user;
    std::string password;

    SystemProxy() = default;
    SystemProxy(const SystemProxy&) = delete;
    SystemProxy& operator=(const SystemProxy&) = delete;
    ~SystemProxy() { wipe(password); }
};

void readDictionary(const fnd::plist::Value& settings, SystemProxy& out)
{
    out.enabled = settings.dict() && settings.getBool("HTTPEnable");
    if (!out.enabled)
        return;
    out.host = settings.getString("HTTPProxy");
    out.port = settings.getInt("HTTPPort", 0);
    out.bAuth = settings.getBool("HTTPProxyAuthenticated", false);
    out.user = settings.getString("HTTPProxyUsername");
    out.password = settings.getString("HTTPProxyPassword");
}

// Straight from the platform's settings rather than through a dictionary, so that the password
// leaves no copy behind.
void readPlatform(SystemProxy& out)
{
    fnd::ProxySettings settings = fnd::ProxySettings::fromEnvironment();
    out.enabled = settings.http.enabled;
    out.host = settings.http.host;
    out.port = settings.http.port;
    out.bAuth = settings.http.authenticated;
    out.user = settings.http.user;
    out.password = settings.http.password;
    wipe(settings.http.password);
    wipe(settings.socks.password);
}

int addProxyInfoLocked(const char* host, uint16_t port, uint8_t bAuth, const char* user, const char* password,
                       uint8_t type)
{
    ProxyState& p = proxyState();
    if (p.gpProxyInfo)
        return 0;
    size_t hostLength = host ? std::strlen(host) : 0;
    if (hostLength == 0 || hostLength > kNetProxyTextMax) {
        QEL_TRACE("proxy host refused, length %zu", hostLength);
        return 0;
    }
    // A cut user name or password would only fail at the proxy: refuse them whole.
    if ((user && std::strlen(user) > kNetProxyTextMax) || (password && std::strlen(password) > kNetProxyTextMax)) {
        QEL_TRACE("proxy credentials refused: too long");
        return 0;
    }
    auto record = std::make_unique<ProxyInfo>();
    record->host.assign(host, hostLength);
    fnd::safeCopy(record->user, user ? user : "", fnd::Charset::UTF8);
    fnd::safeCopy(record->password, password ? password : "", fnd::Charset::UTF8);
    record->port = port;
    record->bAuth = bAuth ? 1 : 0;
    record->type = type;
    p.gpProxyInfo = std::move(record);
    return 1;
}

// Targets come from the server list, itself an answer of a server: nothing but host-name
// characters may reach the request line.
bool isPlainHost(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (char ch : host) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-'
            || ch == '.' || ch == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool expired(Deadline deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

// Sends the bytes whole, waiting for the socket between tries; stops at the deadline or when
// the thread is told to end. The number of bytes sent.
int Send(int fd, const char* data, int length, Deadline deadline)
{
    int sent = 0;
    while (sent < length && started() && !expired(deadline)) {
        ssize_t n = ::send(fd, data + sent, size_t(length - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += int(n);
        } else if (n < 0 && wouldBlock(errno)) {
            CanWrite(fd, 0, kWaitMs);
        } else {
            if (n < 0)
                traceTryError(__func__, __LINE__, errno);
            break;
        }
    }
    return sent;
}

// One receive of up to capacity bytes, waiting at most once: the count, 0 when the peer closed
// or on an error, -1 when nothing arrived.
int RecvUnknowLen(int fd, uint8_t* buffer, int capacity, int seconds, int milliseconds)
{
    if (capacity <= 0)
        return -1;
    for (int pass = 0; pass < 2; ++pass) {
        ssize_t n = ::recv(fd, buffer, size_t(capacity), 0);
        if (n >= 0)
            return int(n);
        if (!wouldBlock(errno)) {
            traceTryError(__func__, __LINE__, errno);
            return 0;
        }
        if (pass == 0 && CanRead(fd, seconds, milliseconds) <= 0)
            break;
    }
    return -1;
}

// The proxy's status line for the log: printable characters only, at most 120.
std::string printable(std::string_view line)
{
    std::string out(line.substr(0, 120));
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '?';
    return out;
}

// One dial: the thread's own attempts, 200 ms apart, are the retries.
int ConnectProxyServer(const ProxyInfo& proxy)
{
    NET_TRY_TRACE("connect proxy");
    int fd = Connect(proxy.host, uint16_t(proxy.port), netPacing().connectTimeoutSec);
    NET_TRY_TRACE("ConnectProxyServer fd:%d", fd);
    return fd;
}

// The CONNECT request into out; its length, or -1 when it does not fit. The credentials and
// their Base64 are wiped before returning; the caller wipes out.
int buildHttpRequest(const ProxyInfo& proxy, const std::string& addr, uint16_t port,
                     std::array<char, kRequestSize>& out)
{
    int length;
    if (proxy.bAuth) {
        std::array<char, kCredentialsSize> credentials;
        int size = std::snprintf(credentials.data(), credentials.size(), "%s:%s", proxy.user, proxy.password);
        std::string base64;
        if (size > 0 && size_t(size) < credentials.size())
            Curl_base64_encode(credentials.data(), size_t(size), base64);
        wipe(credentials.data(), credentials.size());
        if (base64.empty())
            return -1;
        length = std::snprintf(out.data(), out.size(), "CONNECT %s:%d HTTP/1.0\r\nProxy-Authorization: Basic %s\r\n\r\n",
                               addr.c_str(), int(port), base64.c_str());
        wipe(base64);
    } else {
        // The Host line names the tunnel's far end, as HTTP asks of a CONNECT.
        length = std::snprintf(out.data(), out.size(), "CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n\r\n", addr.c_str(),
                               int(port), addr.c_str(), int(port));
    }
    return length > 0 && size_t(length) < out.size() ? length : -1;
}

int ConnectHttp11(const ProxyInfo& proxy, const std::string& addr, uint16_t port, std::vector<uint8_t>& early,
                  base::ProxyFault& fault)
{
    if (!isPlainHost(addr)) {
        NET_TRY_TRACE("http11 target refused: not a host name");
        return -1;
    }
    int fd = ConnectProxyServer(proxy);
    if (fd < 0) {
        fault = base::ProxyFault::Unreached;
        return -1;
    }
    auto fail = [&](const char* text) {
        if (text)
            NET_TRY_TRACE("%s", text);
        ::close(fd);
        return -1;
    };

    // Non-blocking, with one deadline for the whole exchange, so that a proxy that never
    // answers cannot hold the thread.
    SetNoBlockMode(fd, true);
    Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(netPacing().handshakeTimeoutMs);

    std::array<char, kRequestSize> request;
    int length = buildHttpRequest(proxy, addr, port, request);
    int sent = length > 0 ? Send(fd, request.data(), length, deadline) : 0;
    wipe(request.data(), request.size());
    if (!started())
        return fail(nullptr);
    if (length > 0 && sent != length && expired(deadline))
        fault = base::ProxyFault::Hung;
    if (length <= 0 || sent != length)
        return fail("http11往代理服务器发送数据失败！");

    HttpProxyReply reply;
    while (reply.state() == HttpProxyReply::State::Reading) {
        if (!started())
            return fail(nullptr);
        if (expired(deadline)) {
            fault = base::ProxyFault::Hung;
            return fail("http11代理服务器返回数据错误！");
        }
        int n = RecvUnknowLen(fd, reply.space(), int(reply.room()), 0, kWaitMs);
        if (n == 0)
            return fail("http11代理服务器返回数据错误！");
        if (n > 0)
            reply.received(size_t(n));
    }
    if (reply.state() == HttpProxyReply::State::TooLong)
        return fail("http11代理服务器返回数据错误！");
    NET_TRY_TRACE("%s", printable(reply.statusLine()).c_str());
    if (reply.state() != HttpProxyReply::State::Accepted)
        return fail(nullptr);
    early.assign(reply.rest().begin(), reply.rest().end());
    return fd;
}

} // namespace

namespace netsock {

void clearProxyInfoLocked()
{
    proxyState().gpProxyInfo.reset();
}

void setProxyInfoLocked()
{
    clearProxyInfoLocked();
    ProxyState& p = proxyState();
    SystemProxy proxy;
    if (p.query)
        readDictionary(p.query(), proxy);
    else
        readPlatform(proxy);
    if (!proxy.enabled)
        return;
    if (proxy.port < 0 || proxy.port > 65535) {
        QEL_TRACE("proxy port refused:%lld", static_cast<long long>(proxy.port));
    } else if (!proxy.host.empty()
               && addProxyInfoLocked(proxy.host.c_str(), uint16_t(proxy.port), proxy.bAuth, proxy.user.c_str(),
                                     proxy.password.c_str(), NET_PROXY_HTTP11)) {
        QEL_TRACE("proxy %s:%d%s", proxy.host.c_str(), int(proxy.port), proxy.bAuth ? " (authenticated)" : "");
    }
}

int ConnectServer(const std::string& addr, uint16_t port, std::vector<uint8_t>& early, base::ProxyFault& fault)
{
    early.clear();
    fault = base::ProxyFault::None;
    const ProxyInfo* proxy = proxyState().gpProxyInfo.get();
    if (!proxy || proxy->type == NET_PROXY_NONE) {
        NET_TRY_TRACE("Connect Server do not use proxy");
        return Connect(addr, port, netPacing().connectTimeoutSec);
    }
    if (proxy->type == NET_PROXY_HTTP11) {
        NET_TRY_TRACE("Connect Server use proxy");
        return ConnectHttp11(*proxy, addr, port, early, fault);
    }
    QEL_TRACE("proxy type %d unknown", proxy->type);
    return -1;
}

} // namespace netsock

void setProxySettingsQuery(NetProxyQuery query)
{
    std::lock_guard lock(mutex());
    proxyState().query = std::move(query);
}

void setProxyInfo()
{
    std::lock_guard lock(mutex());
    if (!hasContextLocked())
        setProxyInfoLocked();
}

int AddProxyInfo(const char* host, uint16_t port, uint8_t bAuth, const char* user, const char* password, uint8_t type)
{
    std::lock_guard lock(mutex());
    if (hasContextLocked())
        return 0;
    return addProxyInfoLocked(host, port, bAuth, user, password, type);
}

void clearProxyInfo()
{
    std::lock_guard lock(mutex());
    if (!hasContextLocked())
        clearProxyInfoLocked();
}

uint8_t getProxyType()
{
    std::lock_guard lock(mutex());
    const ProxyInfo* proxy = proxyState().gpProxyInfo.get();
    return proxy ? proxy->type : uint8_t(NET_PROXY_NONE);
}

int getProxyPort()
{
    std::lock_guard lock(mutex());
    const ProxyInfo* proxy = proxyState().gpProxyInfo.get();
    return proxy ? proxy->port : 0;
}
