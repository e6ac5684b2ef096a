#pragma once

#include "Core/SocketThread.h"
#include "Core/TryLog.h"
#include "Socket/Socket.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// What the socket thread and its proxy tunnel share; for this folder only.
namespace netsock {

std::mutex& mutex();     // the layer's one mutex (gMutexNetAsk)
bool started();          // gbStart is 1
bool hasContextLocked(); // a send context exists; the caller holds the mutex

int Connect(const std::string& host, uint16_t port, int timeout);
int CanRead(int fd, int seconds, int milliseconds);
int CanWrite(int fd, int seconds, int milliseconds);
bool SetNoBlockMode(int fd, bool on);
bool wouldBlock(int code);
void traceError(const char* function, int line, int code);

// The lines of one connection attempt print only with the system log on, and only until a run of
// failed attempts has been shown once: a server or proxy that is down is dialled for hours.
base::log::TryLog& tryLog();
void traceTryError(const char* function, int line, int code);

// The proxy record: rebuilt by InitialInstance, freed by the ending thread, both holding the mutex.
void setProxyInfoLocked();
void clearProxyInfoLocked();
// One connection attempt: through the proxy's tunnel when a record exists, else direct. The
// connected socket or -1, telling nobody: a proxy that is down, refuses the tunnel or hangs up is
// one failed attempt like a refused connect, paced by the thread. fault tells a proxy that could
// not be reached and one that stayed silent through the whole handshake (handshakeTimeoutMs).
// Bytes that followed the proxy's reply are left in early.
int ConnectServer(const std::string& addr, uint16_t port, std::vector<uint8_t>& early, base::ProxyFault& fault);

} // namespace netsock

#define NET_TRY_TRACE(...) QEL_TRY_TRACE(::netsock::tryLog(), __VA_ARGS__)
