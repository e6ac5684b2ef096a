#pragma once

#include "Core/SocketThread.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The market connection: one thread that connects to a server of the list, hands every
// received block to the callback and sends the packets of a 16-slot ring. Plain functions over
// the layer's own state; public ones are called on the main thread.

// Called on the socket thread: (bytes, count) for received data, (nullptr, notify code) else.
// The bytes are valid only during the call.
using NetCallback = void (*)(const uint8_t* data, uint32_t length);

enum NetNotify : uint32_t {
    NET_NOTIFY_DONOTCON = 1,    // 10 connection attempts failed; the thread has ended
    NET_NOTIFY_CONTIMEOUT = 2,  // idle a second time; the thread has ended
    NET_NOTIFY_PROXYFAIL = 3,   // as 1, the proxy unreachable at the last attempt
    NET_NOTIFY_CONLOST = 4,     // connection lost; the thread reconnects
};

constexpr int kNetRingSlots = 16;
constexpr int kNetServerMax = 24;
// Longest host name a server entry holds (DNS names are at most 253 characters).
constexpr size_t kNetHostMax = 255;

int InitialInstance(const char* serverAddr, uint16_t port, NetCallback callback, uint8_t useGivenAddr);
void EndInstance();
// Waits up to timeoutMs (negative: no limit) for the thread to have let go of everything it
// uses, after EndInstance or its own end; true when none is left. Main thread.
bool WaitEndInstance(int timeoutMs);
int SendNetAsk(const uint8_t* data, int size);
void CancleNetData();
int getAskNum();
uint8_t getThreadStatus();

int AddServerInfo(const char* serverAddr, uint16_t port);
int ClearServerInfo();
int getCurSerInfoIndex();
int getServerCount();
// The current connection's server; empty / 0 when no thread exists. A copy, never a pointer
// into the thread's state.
std::string getServerAddr();
uint16_t getServerPort();

// Pacing of the thread; tests shorten it. Defaults: 40 s without received data closes the
// connection when no answer is awaited (below), 200 ms between connection attempts, 10 s connect time-out, both layers' proxy
// handshake span (base::kProxyHandshakeMs) for a proxy's CONNECT exchange. Through a proxy an
// attempt dials it once; a proxy down, refusing the tunnel or hanging up fails the attempt as a
// refused connect does, at the same pace. A proxy that takes the connection and says nothing
// through a whole CONNECT exchange is hung: the attempts end there and the thread tells
// NET_NOTIFY_DONOTCON, as for a server that does not answer, one exchange after the dial rather
// than ten. A connection that ends before anything was received from it is a failed attempt: the
// next dial waits 1 s, then twice as long after each further one, at most 16 s, until something is
// received again (a few dials a minute; a server that is back is reached within 16 s).
struct NetPacing {
    int idleSpanMs { 40000 };
    int retryPauseMs { 200 };
    int connectTimeoutSec { 10 };
    int handshakeTimeoutMs { base::kProxyHandshakeMs };
    int redialFirstMs { 1000 };
    int redialMostMs { 16000 };
};
void setNetPacing(const NetPacing& pacing);
NetPacing netPacing();
// The wait before the next dial after that many connections in a row ended unheard.
int redialDelayMs(int failures, const NetPacing& pacing);
// The engine says whether it awaits the answer of a request it handed to the connection, within
// that request's lifetime (it keeps what is out, and cuts a connection whose request outlived it).
// Kept over threads: the engine sets it afresh as requests go and answers come. Main thread.
void SetAnswersAwaited(bool awaited);
// The idle close: a connection quiet for the idle span is closed, unless an answer is awaited of
// it. The thread and the tests' stand-ins for it go by this one rule.
constexpr bool netIdleCloses(int64_t quietMs, int idleSpanMs, bool answersAwaited)
{
    return !answersAwaited && quietMs >= idleSpanMs;
}
// Connections in a row that ended before anything was received, over every thread of the layer.
int netUnheardConnections();

// Host-name lookup of a connection attempt (on the socket thread): the name's IPv4 addresses in
// network byte order, to be tried in turn. By default the system's resolver; tests put their own
// in place, an empty one restores it. Dotted addresses never reach it.
using NetResolver = std::function<std::vector<uint32_t>(const std::string& host)>;
void setNetResolver(NetResolver resolver);

// How the thread's waits have ended so far, over every thread of the layer: tests tell by it
// what woke the thread.
base::SocketThread::Waits netThreadWaits();

// The engine reaches the layer through this table, so that tests can stand in for the thread.
struct NetSocketCalls {
    int (*InitialInstance)(const char*, uint16_t, NetCallback, uint8_t);
    void (*EndInstance)();
    int (*SendNetAsk)(const uint8_t*, int);
    void (*CancleNetData)();
    int (*getAskNum)();
    uint8_t (*getThreadStatus)();
    std::string (*getServerAddr)();
    uint16_t (*getServerPort)();
    bool (*WaitEndInstance)(int timeoutMs);
    void (*pauseMs)(int milliseconds);
    void (*SetAnswersAwaited)(bool awaited);
};
const NetSocketCalls& defaultNetSocketCalls();
