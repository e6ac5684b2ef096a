/*
 * Dials a proxy, negotiates a tunnel through it to the trade server, and keeps the single proxy
 * record that describes the configured proxy. Access to that record is guarded by WT_mutex: the
 * functions named Locked expect the caller to hold it, the public ones take it themselves.
 * WT_ConnectViaProxy works from ctx.proxy instead, dials, then picks the HTTP, SOCKS4 or SOCKS5
 * handshake by type. Each handshake spends one deadline over all its sends and reads. The SOCKS
 * replies are read to their exact length, while the HTTP reply may bring early trade data along,
 * which is handed back in surplus.
 */
#include "Trade/DataProvider/WTNetAskPrivate.h"

#include "Core/Log.h"
#include "Foundation/ProxySettings.h"
#include "Trade/DataProvider/TradeText.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// The first record wins: with one already held this returns 0 and changes nothing, so a different
// proxy needs a reset first. Null texts are stored as empty ones. The caller holds WT_mutex.
int addProxyInfoLocked(const char* host, int port, int authenticated, const char* user,
                       const char* password, int type)
{
    auto& record = WT_proxyRecord();
    if (record)
        return 0;
    record = std::make_unique<WT_ProxyInfo>();
    record->host = host ? host : "";
    record->port = uint16_t(port);
    record->authenticated = authenticated != 0;
    record->user = user ? user : "";
    record->password = password ? password : "";
    record->type = type;
    return 1;
}

// Host part of an authority: IPv6 literals need their brackets.
std::string authority(const std::string& host, int port)
{
    std::string text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return text + ":" + std::to_string(port);
}

// Twelve bytes are the least that can hold a version, a space and a code: "HTTP/1.1 200 OK"
// passes, "HTTP/1.1 407" does not.
bool statusIs200(const char* reply, size_t size)
{
    if (size < 12)
        return false;
    if (std::memcmp(reply, "HTTP/1.0 ", 9) != 0 && std::memcmp(reply, "HTTP/1.1 ", 9) != 0)
        return false;
    if (std::memcmp(reply + 9, "200", 3) != 0)
        return false;
    // The code must end here, so "2000" is not taken for 200. A reply of exactly 12 bytes has no
    // further byte to look at.
    return size == 12 || reply[12] == ' ' || reply[12] == '\r';
}

// On success the caller must use up surplus before it reads from fd, since those bytes have
// already left the socket.
bool WT_ConnectHttp11(int fd, WT_NetAskData& ctx, std::vector<uint8_t>& surplus)
{
    const WT_ProxyInfo& proxy = ctx.proxy;
    std::string target = authority(ctx.serverAddr, ctx.port);
    std::string request;
    if (proxy.authenticated) {
        // Basic authentication joins user and password with a colon and encodes the result: "a:b"
        // goes out as "YTpi". Both intermediate texts are wiped once the request holds them.
        std::string credentials = proxy.user + ":" + proxy.password;
        std::string encoded = WT_Curl_base64_encode(credentials);
        request = "CONNECT " + target + " HTTP/1.0\r\nProxy-Authorization: Basic " + encoded + "\r\n\r\n";
        wipeSecret(credentials);
        wipeSecret(encoded);
    } else {
        // The Host line names the tunnel's target, as HTTP asks of a CONNECT.
        request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n";
    }

    int64_t deadline = WT_nowMs() + ctx.timing.handshakeTimeoutMs;
    bool sent = WT_Send(fd, request.data(), request.size(), deadline);
    // Wiped before the result is looked at, so a failed send leaves no credentials in the request
    // either.
    wipeSecret(request);
    if (!sent) {
        WT_TRY_TRACE("http11往代理服务器发送数据失败！");
        return false;
    }

    // The reply is read up to its blank line however it is split; what follows is trade data.
    char reply[4096];
    size_t got = 0;
    size_t end = 0;
    while (end == 0) {
        // A header that fills all 4096 bytes without a blank line is given up, as there is no room
        // to read on.
        if (got == sizeof reply) {
            WT_TRY_TRACE("http11代理服务器返回数据错误！");
            return false;
        }
        ssize_t n = ::recv(fd, reply + got, sizeof reply - got, 0);
        if (n > 0) {
            // The scan steps back three bytes to catch a blank line split between two reads. With
            // 10 bytes held and "\r\n\r" at 7 to 9, it starts at 7 and matches once the last "\n"
            // arrives at 10.
            size_t from = got >= 3 ? got - 3 : 0;
            got += size_t(n);
            for (size_t i = from; i + 4 <= got; ++i) {
                if (std::memcmp(reply + i, "\r\n\r\n", 4) == 0) {
                    end = i + 4;
                    break;
                }
            }
            continue;
        }
        // Zero means the proxy closed before its header ended. The three errno values just mean
        // that nothing could be read yet, so those go on to the wait below.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            WT_TRY_TRACE("http11代理服务器返回数据错误！");
            return false;
        }
        int64_t left = deadline - WT_nowMs();
        // The wait is capped at 100 and at the time left, so the deadline and WT_gbStart are
        // looked at again between waits and a stop does not sit out the whole handshake.
        if (left <= 0 || !WT_gbStart.load() || WT_CanRead(fd, 0, int(std::min<int64_t>(left, 100))) < 0) {
            WT_TRY_TRACE("http11代理服务器返回数据错误！");
            return false;
        }
    }
    if (!statusIs200(reply, end)) {
        // The trace takes the first line, cut at 64 characters. The reply has no terminating NUL,
        // hence the explicit length in the format.
        size_t line = 0;
        while (line < end && reply[line] != '\r' && line < 64)
            ++line;
        WT_TRY_TRACE("http11 proxy refused: %.*s", int(line), reply);
        return false;
    }
    // With 120 bytes read and the header ending at 90, the last 30 become surplus.
    surplus.assign(reinterpret_cast<uint8_t*>(reply) + end, reinterpret_cast<uint8_t*>(reply) + got);
    return true;
}

// SOCKS4 proper wants an address; the client resolves a name itself. SOCKS4A hands the name on.
uint32_t socks4Address(const WT_NetAskData& ctx)
{
    // A SOCKS4A proxy without a known address gets 0 here, which makes the caller send the name.
    if (ctx.targetIPv4 != 0 || ctx.proxy.type != WT_PROXY_SOCKS4)
        return ctx.targetIPv4;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    uint32_t address = 0;
    if (::getaddrinfo(ctx.serverAddr.c_str(), nullptr, &hints, &found) == 0 && found) {
        // The first address found is taken and stays in network byte order, so it can be copied
        // into the request as it is. A failed lookup leaves 0.
        address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(found);
    }
    return address;
}

bool WT_ConnectSock4or4A(int fd, WT_NetAskData& ctx)
{
    // Version 4, command 1 for connect, then the port with its high byte first: 8080 becomes 0x1F
    // 0x90. The array has room for the address, an empty user id, a name of 255 bytes and its
    // terminator.
    uint8_t request[4 + 4 + 1 + 255 + 1] = { 4, 1, uint8_t(ctx.port >> 8), uint8_t(ctx.port & 0xFF) };
    size_t n = 4;
    uint32_t address = socks4Address(ctx);
    if (address != 0) {
        std::memcpy(request + n, &address, 4);
        n += 4;
        request[n++] = 0;
    } else {
        if (ctx.serverAddr.size() > 255)
            return false;
        const uint8_t marker[] = { 0, 0, 0, 1, 0 };
        std::memcpy(request + n, marker, sizeof marker);
        n += sizeof marker;
        std::memcpy(request + n, ctx.serverAddr.data(), ctx.serverAddr.size());
        n += ctx.serverAddr.size();
        request[n++] = 0;
    }
    int64_t deadline = WT_nowMs() + ctx.timing.handshakeTimeoutMs;
    if (!WT_Send(fd, request, n, deadline)) {
        WT_TRY_TRACE("Sock4往代理服务器发送数据失败！");
        return false;
    }
    uint8_t reply[8];
    // Code 90 grants the connection. The reply is eight bytes long and is read whole, so the next
    // byte on the socket belongs to the trade server.
    if (!WT_Recv(fd, reply, sizeof reply, deadline) || reply[0] != 0 || reply[1] != 90) {
        WT_TRY_TRACE("Sock4代理服务器返回的数据有误！");
        return false;
    }
    return true;
}

// Runs up to three exchanges under one deadline: choice of method, login if the proxy picks it,
// and the connect request.
bool WT_ConnectSock5(int fd, WT_NetAskData& ctx)
{
    const WT_ProxyInfo& proxy = ctx.proxy;
    int64_t deadline = WT_nowMs() + ctx.timing.handshakeTimeoutMs;
    const uint8_t plain[] = { 5, 1, 0 };
    // Offers two methods, 2 for user and password and 0 for none. The proxy may settle on 0, and
    // then the login below is skipped.
    const uint8_t withAuth[] = { 5, 2, 2, 0 };
    bool sent = proxy.authenticated ? WT_Send(fd, withAuth, sizeof withAuth, deadline)
                                    : WT_Send(fd, plain, sizeof plain, deadline);
    if (!sent) {
        WT_TRY_TRACE("Sock5往代理服务器发送数据失败！");
        return false;
    }
    uint8_t method[2];
    if (!WT_Recv(fd, method, sizeof method, deadline) || method[0] != 5 || method[1] == 255) {
        WT_TRY_TRACE("Sock5代理服务器返回数据错误！");
        return false;
    }
    if (method[1] == 2 && proxy.authenticated) {
        // Each length travels in a single byte, so 255 is the limit for both texts.
        if (proxy.user.size() > 255 || proxy.password.size() > 255) {
            WT_TRY_TRACE("Sock5往代理服务器发送用户验证数据失败！");
            return false;
        }
        std::string exchange;
        // Login version, then each text behind its length: user "ab" with password "xyz" is sent
        // as 1, 2, "ab", 3, "xyz".
        exchange.push_back(1);
        exchange.push_back(char(proxy.user.size()));
        exchange += proxy.user;
        exchange.push_back(char(proxy.password.size()));
        exchange += proxy.password;
        bool ok = WT_Send(fd, exchange.data(), exchange.size(), deadline);
        wipeSecret(exchange);
        if (!ok) {
            WT_TRY_TRACE("Sock5往代理服务器发送用户验证数据失败！");
            return false;
        }
        uint8_t status[2];
        if (!WT_Recv(fd, status, sizeof status, deadline) || status[1] != 0) {
            WT_TRY_TRACE("Scok5代理服务器返回用户验证数据错误！");
            return false;
        }
    } else if (method[1] != 0) {
        // Reached as well when the proxy picks method 2 although no credentials were offered.
        WT_TRY_TRACE("Sock5代理服务器要求用户验证！");
        return false;
    }

    uint8_t request[4 + 1 + 255 + 2] = { 5, 1, 0 };
    size_t n = 3;
    // Address type 1 carries the four address bytes. Type 3 carries a length byte and the name,
    // which leaves the lookup to the proxy.
    if (ctx.targetIPv4 != 0) {
        request[n++] = 1;
        std::memcpy(request + n, &ctx.targetIPv4, 4);
        n += 4;
    } else {
        if (ctx.serverAddr.empty() || ctx.serverAddr.size() > 255)
            return false;
        request[n++] = 3;
        request[n++] = uint8_t(ctx.serverAddr.size());
        std::memcpy(request + n, ctx.serverAddr.data(), ctx.serverAddr.size());
        n += ctx.serverAddr.size();
    }
    request[n++] = uint8_t(ctx.port >> 8);
    request[n++] = uint8_t(ctx.port & 0xFF);
    if (!WT_Send(fd, request, n, deadline)) {
        WT_TRY_TRACE("Sock5往代理服务器发送数据失败！");
        return false;
    }

    // The reply is read whole, bound address included, so nothing of it is taken for trade data.
    uint8_t head[4];
    if (!WT_Recv(fd, head, sizeof head, deadline) || head[0] != 5 || head[1] != 0) {
        WT_TRY_TRACE("Sock5接收代理服务器返回数据失败！");
        return false;
    }
    // Counts what is still to come: the bound address and two port bytes. That is 6 for IPv4, 18
    // for IPv6, and for a name its length plus 2, so 13 for a name of 11 bytes. The longest name
    // gives 257, which fits into bound.
    size_t rest = 0;
    if (head[3] == 1) {
        rest = 4 + 2;
    } else if (head[3] == 4) {
        rest = 16 + 2;
    } else if (head[3] == 3) {
        uint8_t length = 0;
        if (!WT_Recv(fd, &length, 1, deadline)) {
            WT_TRY_TRACE("Sock5接收代理服务器返回数据失败！");
            return false;
        }
        rest = size_t(length) + 2;
    } else {
        WT_TRY_TRACE("Sock5接收代理服务器返回数据失败！");
        return false;
    }
    uint8_t bound[257 + 2];
    if (!WT_Recv(fd, bound, rest, deadline)) {
        WT_TRY_TRACE("Sock5接收代理服务器返回数据失败！");
        return false;
    }
    return true;
}

// The comparison is case-sensitive, and a scheme not listed here, an empty one included, counts as
// SOCKS5.
int proxyTypeOfScheme(const std::string& scheme)
{
    if (scheme == "socks4")
        return WT_PROXY_SOCKS4;
    if (scheme == "socks4a")
        return WT_PROXY_SOCKS4A;
    return WT_PROXY_SOCKS5;
}

} // namespace

// The system's HTTP proxy first, as the system reads it; else its SOCKS proxy.
void WT_setProxyInfoLocked()
{
    // The reset must come first, because addProxyInfoLocked keeps a record that exists. It also
    // leaves no record behind when neither proxy is enabled.
    WT_proxyRecord().reset();
    fnd::ProxySettings settings = fnd::ProxySettings::fromEnvironment();
    const fnd::ProxySettings::Proxy* proxy = nullptr;
    int type = WT_PROXY_NONE;
    if (settings.http.enabled && !settings.http.host.empty()) {
        proxy = &settings.http;
        type = WT_PROXY_HTTP;
    } else if (settings.socks.enabled && !settings.socks.host.empty()) {
        proxy = &settings.socks;
        type = proxyTypeOfScheme(settings.socks.scheme);
    }
    if (proxy)
        addProxyInfoLocked(proxy->host.c_str(), proxy->port, proxy->authenticated, proxy->user.c_str(),
                           proxy->password.c_str(), type);
    // Both passwords are wiped, the unused one too, and not before the record has its own copy,
    // since proxy points into settings.
    for (fnd::ProxySettings::Proxy* p : { &settings.http, &settings.socks })
        wipeSecret(p->password);
}

void WT_setProxyInfo()
{
    std::lock_guard lock(WT_mutex());
    WT_setProxyInfoLocked();
}

int WT_AddProxyInfo(const char* host, int port, int authenticated, const char* user,
                    const char* password, int type)
{
    std::lock_guard lock(WT_mutex());
    return addProxyInfoLocked(host, port, authenticated, user, password, type);
}

void WT_clearProxyInfo()
{
    std::lock_guard lock(WT_mutex());
    WT_proxyRecord().reset();
}

int WT_getProxyType()
{
    std::lock_guard lock(WT_mutex());
    return WT_proxyRecord() ? WT_proxyRecord()->type : WT_PROXY_NONE;
}

// Standard base64 with padding and without line breaks.
std::string WT_Curl_base64_encode(std::string_view bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t keep bytes above 127 from being sign-extended over their
        // neighbours. The 24 bits are then cut into four groups of six: "Man" gives "TWFu".
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    size_t left = bytes.size() - i;
    // One byte left over gives two characters and "==", two bytes give three characters and "=":
    // "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (left > 0) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (left == 2)
            v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += left == 2 ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

int WT_ConnectProxyServer(WT_NetAskData& ctx)
{
    if (!ctx.hasProxy)
        return -1;
    // One dial: the thread's own attempts, retryDelayMs apart, are the retries.
    int fd = WT_Connect(ctx.proxy.host, ctx.proxy.port, ctx.timing.connectTimeoutMs);
    WT_TRY_TRACE("WT_ConnectProxyServer fd:%d", fd);
    return fd;
}

// Returns a connected socket that the caller must close, or -1. The fault is written for an
// unreached proxy and for a timed-out handshake; a prompt refusal or an unsuitable type leaves it
// alone, so the caller has to set it beforehand.
int WT_ConnectViaProxy(WT_NetAskData& ctx, std::vector<uint8_t>& surplus, base::ProxyFault& fault)
{
    int type = ctx.proxy.type;
    if (type < WT_PROXY_HTTP || type > WT_PROXY_SOCKS5)
        return -1;
    int fd = WT_ConnectProxyServer(ctx);
    if (fd < 0) {
        fault = base::ProxyFault::Unreached;
        return -1;
    }
    // Each handshake gives itself the span from its start: one that fails no sooner ran it out.
    const int64_t began = WT_nowMs();
    bool ok = false;
    if (type == WT_PROXY_HTTP)
        ok = WT_ConnectHttp11(fd, ctx, surplus);
    else if (type == WT_PROXY_SOCKS5)
        ok = WT_ConnectSock5(fd, ctx);
    else
        ok = WT_ConnectSock4or4A(fd, ctx);
    if (!ok) {
        // With a timeout of 5000 ms, a refusal after 200 ms leaves fault as it was, and a failure
        // at 5000 ms or later counts as Hung.
        if (WT_nowMs() - began >= ctx.timing.handshakeTimeoutMs)
            fault = base::ProxyFault::Hung;
        surplus.clear();
        WT_closeSocket(fd);
        return -1;
    }
    return fd;
}
