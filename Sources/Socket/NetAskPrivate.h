#pragma once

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

// The proxy record: rebuilt by InitialInstance, freed by the ending thread, both holding the mutex.
void setProxyInfoLocked();
void clearProxyInfoLocked();
// One connection attempt: through the proxy's tunnel when a record exists, else direct. The
// connected socket or -1. Bytes that followed the proxy's reply are left in early.
int ConnectServer(const std::string& addr, uint16_t port, NetCallback callback, std::vector<uint8_t>& early);

} // namespace netsock
