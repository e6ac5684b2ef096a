#pragma once

#include "Core/SocketThread.h"
#include "Foundation/Secret.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The trade connection's socket layer: one thread owning one TCP connection to a
// trade server, directly or through a proxy, a ring of waiting packets and one callback.
// It only moves bytes; framing and encryption belong to the trade engine.

// callback(data, n) with received bytes (valid only during the call), or
// callback(nullptr, code) with one of the notify codes below; both on the socket thread.
using WT_NetCallback = std::function<void(const char* data, int length)>;

enum {
    WT_NET_NOTIFY_DONOTCON = 1,    // its connection attempts failed (WT_Timing); the thread has ended
    WT_NET_NOTIFY_CONTIMEOUT = 2,  // idle a second time; the thread has ended
    WT_NET_NOTIFY_PROXYFAIL = 3,   // as 1, the proxy unreachable at the last attempt
    WT_NET_NOTIFY_CONLOST = 4,     // connection lost or handshake refused; reconnects
    WT_NET_NOTIFY_IDLECLOSE = 5,   // idle once: closed here, dials again at once; not a failure
    // Closed again before anything came back: a failed attempt, told as code 4 once a run of
    // them; the thread backs off before it dials again.
    WT_NET_NOTIFY_NOREPLY = 6,
};

// Gives a packet what depends on the moment it goes out (a command's sequence number, whether
// its time is over) at that moment: not when it is queued, since a packet queued later may pass
// it, one dropped unsent never goes, and the process may have been stopped or asleep between.
// Both calls come on the socket thread under the layer's mutex: prepare before each try at the
// packet's first byte (it may rewrite the bytes, keeping their size), wentOut once that first
// byte has gone. prepare false: the packet's time is over and it must not begin; it stays
// un-begun where it is, for its sender to take back (WT_WithdrawNetAsk), and what is behind it
// waits. The thread asks again only when woken: a packet queued or taken back, or
// WT_deadlinesMoved.
class WT_SendStamp {
public:
    virtual ~WT_SendStamp() = default;
    virtual bool prepare(fnd::SecretBytes& packet) = 0;
    virtual void wentOut() = 0;
};

enum WT_ProxyType {
    WT_PROXY_NONE = 0,
    WT_PROXY_HTTP = 1,
    WT_PROXY_SOCKS4 = 2,
    WT_PROXY_SOCKS4A = 3,
    WT_PROXY_SOCKS5 = 4,
};

constexpr int WT_MAX_SERVERS = 24;
constexpr int WT_RING_SLOTS = 16;
// The most packets the engine lets wait in the ring.
constexpr int WT_RING_LIMIT = 8;
constexpr int WT_RECV_BUFFER = 16384;

int WT_AddServerInfo(const char* address, int port);
void WT_ClearServerInfo();
int WT_getServerCount();
int WT_getCurSerInfoIndex();

int WT_InitialInstance(const char* address, int port, WT_NetCallback callback, int useGiven);
void WT_EndInstance();
// Waits up to timeoutMs (negative: no limit) for the thread to have let go of everything it
// uses, after WT_EndInstance or its own end; true when none is left. Main thread.
bool WT_WaitEndInstance(int timeoutMs);
// A packet goes out on at most one connection: one still waiting, or taken with no byte written,
// when its connection ends is dropped, and its tag is kept for WT_takeUnsent. 0 when no thread
// runs or one is ending. serial: the connection serial the packet was queued under (an end
// counted after it either drops the packet unsent or finds it gone out). patient: its sender
// waits for a connection until it takes the packet back: while such a packet waits, or the last
// end dropped one (its sender offers it again), running out of attempts does not end the thread,
// which dials on at its patient pace. stamp, when given, sets the bytes that depend on the order
// of going out as the packet goes (WT_SendStamp).
int WT_SendNetAsk(const void* data, int size, uint64_t tag = 0, uint64_t* serial = nullptr, bool patient = false,
                  std::shared_ptr<WT_SendStamp> stamp = nullptr);
// Drops the waiting packets whose tag keep() refuses (all without keep); their tags. A packet the
// thread has taken is left alone.
std::vector<uint64_t> WT_CancleNetData(const std::function<bool(uint64_t)>& keep = {});
// Takes the tagged packet back if no byte of it has been written: true then, and it never goes
// out (also when an ended connection dropped it unsent). False once it began to go out.
bool WT_WithdrawNetAsk(uint64_t tag);
// The deadlines the stamps hold have moved later: a packet held for one is asked about again.
void WT_deadlinesMoved();
// The tags of the packets dropped unsent since the last call: by the end of their connection, the
// thread's end or a full ring. Kept before the connection serial is raised for the end.
std::vector<uint64_t> WT_takeUnsent();
// While set, the connection is not closed for idleness: the engine awaits a reply on it. Once
// the hold ends the connection stays a whole idle span more (a reply given up on may still come
// then), or longer when data came later. Any thread.
void WT_holdOpen(bool hold);
int WT_getAskNum();
int WT_getThreadStatus();
// Counts every end of a connection (lost, closed idle, the thread ending or being ended): a reply
// is read only on the connection that carried its request, so a request handed over while the
// count was N lost its reply once the count has passed N. Raised before the notify code that
// tells of the end.
uint64_t WT_getConnectionSerial();
std::string WT_getServerAddr();
int WT_getServerPort();

void WT_setProxyInfo();
int WT_AddProxyInfo(const char* host, int port, int authenticated, const char* user,
                    const char* password, int type);
void WT_clearProxyInfo();
// The proxy type of the current record, WT_PROXY_NONE without one.
int WT_getProxyType();

std::string WT_Curl_base64_encode(std::string_view bytes);

// The layer's waits and counts. The defaults are the connection's; tests shorten them. A thread
// keeps the values in force when it started. How the thread dials (the one statement of it; the
// README and docs/ARCHITECTURE.md point here): its first attempt goes out at once; after each
// failed one (a refused connect, one still unanswered after connectTimeoutMs, a proxy down or
// refusing the tunnel, a connection closed before anything came back) it pauses retryDelayMs
// before the next, a pause that doubles after each connection closed unheard. An attempt through
// a proxy dials it once and tells nobody of its failure, but for a hung proxy (it took the
// connection and said nothing through a whole handshake): that ends the thread at once with
// WT_NET_NOTIFY_DONOTCON, a patient packet waiting or not, as every further attempt would wait as
// long. connectAttempts failures in a row end
// the thread (WT_NET_NOTIFY_DONOTCON, or WT_NET_NOTIFY_PROXYFAIL when the last could not reach the
// proxy), unless a patient packet waits: then it pauses patientDelayMs before each further
// attempt until the packet is taken back. So the attempts are retryDelayMs apart only when each
// fails at once (refused); one that waits for its connect time-out takes that long first.
struct WT_Timing {
    int idleSpanMs { 40000 };       // without received data before an idle close
    int retryDelayMs { 200 };       // after a failed connection attempt
    // After a connection that closed before anything came back the pause doubles, up to this. A
    // packet waiting cuts the doubled part short, never the plain delay after a refused connect.
    int backoffCapMs { 20000 };
    int connectAttempts { 10 };
    // Before each attempt once connectAttempts have failed, while a patient packet waits.
    int patientDelayMs { 1000 };
    int connectTimeoutMs { 10000 }; // one TCP connect
    int handshakeTimeoutMs { base::kProxyHandshakeMs };
};
void WT_setTiming(const WT_Timing& timing);
WT_Timing WT_getTiming();

// How the thread's waits have ended so far, over every thread of the layer: tests tell by it
// what woke the thread.
base::SocketThread::Waits WT_threadWaits();
