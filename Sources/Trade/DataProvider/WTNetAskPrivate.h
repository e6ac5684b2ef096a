#pragma once

#include "Core/SocketThread.h"
#include "Core/TryLog.h"
#include "Foundation/Secret.h"
#include "Trade/DataProvider/WTNetAsk.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// State shared by the socket thread (WTNetAsk.cpp) and the proxy handshakes (WTProxy.cpp).

struct WT_ProxyInfo {
    std::string host;
    std::string user;
    std::string password;
    uint16_t port { 0 };
    bool authenticated { false };
    int type { WT_PROXY_NONE };

    // Credentials are wiped, not just dropped.
    void wipe();
    ~WT_ProxyInfo() { wipe(); }
};

// A packet in the ring or taken by the thread, with the engine's tag. Its bytes are wiped as
// they go: a command carries the trade password, under the session's key.
struct WT_Packet {
    fnd::SecretBytes bytes;
    uint64_t tag { 0 };
    bool patient { false };
    std::shared_ptr<WT_SendStamp> stamp;
};

struct WT_NetAskData {
    WT_NetCallback callback;
    std::string serverAddr;
    uint16_t port { 0 };
    int ringCount { 0 };
    int ringHead { 0 };
    uint32_t targetIPv4 { 0 }; // network order; set when the server address is dotted
    std::array<WT_Packet, WT_RING_SLOTS> ring;
    // The packet the thread is writing and how much of it went out; under the mutex, so that an
    // end or a withdrawal sees whether its first byte has left.
    WT_Packet taken;
    size_t takenOffset { 0 };
    bool hasTaken { false };
    // The taken packet's stamp refused it (its time is over): nothing is written until the
    // thread is woken for a change (a packet queued or taken back, deadlines moved).
    bool held { false };
    WT_Timing timing;
    bool hasProxy { false };
    WT_ProxyInfo proxy;        // the thread's own copy of the record taken at start
};

extern std::atomic<bool> WT_gbStart;
// The layer's one mutex and the proxy record it guards.
std::mutex& WT_mutex();
std::unique_ptr<WT_ProxyInfo>& WT_proxyRecord();
// WT_setProxyInfo with the mutex already held.
void WT_setProxyInfoLocked();

// Milliseconds on the monotonic clock.
int64_t WT_nowMs();
int WT_SetNoBlockMode(int fd);
// Waits for readability or writability: 1 ready, 0 time-out, -1 error.
int WT_CanRead(int fd, int seconds, int milliseconds);
int WT_CanWrite(int fd, int seconds, int milliseconds);
// TCP connect to host:port within timeoutMs, giving up early when the thread is asked to end.
int WT_Connect(const std::string& host, uint16_t port, int timeoutMs);
void WT_closeSocket(int& fd);

// Whole-buffer I/O on a non-blocking socket until deadlineMs (WT_nowMs() time line); false on
// error, close, time-out or when the thread is asked to end.
bool WT_Send(int fd, const void* data, size_t size, int64_t deadlineMs);
bool WT_Recv(int fd, void* data, size_t size, int64_t deadlineMs);

// One proxied connection attempt: the tunnel to ctx's server, or -1, telling nobody: a proxy
// that is down, refuses the tunnel or hangs up is one failed attempt like a refused connect,
// paced by the thread. fault tells a proxy that could not be reached and one that stayed silent
// through the whole handshake (timing.handshakeTimeoutMs). Bytes the proxy sent past its reply
// are left in surplus as the first trade data.
int WT_ConnectProxyServer(WT_NetAskData& ctx);
int WT_ConnectViaProxy(WT_NetAskData& ctx, std::vector<uint8_t>& surplus, base::ProxyFault& fault);

// The lines of one connection attempt, shown until a run of failed attempts has been shown once.
base::log::TryLog& WT_tryLog();
#define WT_TRY_TRACE(...) QEL_TRY_TRACE(WT_tryLog(), __VA_ARGS__)
