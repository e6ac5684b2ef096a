#pragma once

#include <cstdint>

namespace testing_support {

// A socket listening on 127.0.0.1 at a free port (stored in `port`), or -1.
int listenLoopback(uint16_t& port, int backlog);
// A client socket connected to 127.0.0.1:port, or -1.
int connectLoopback(uint16_t port);
// A loopback port nobody listens on (bound for a moment, then released).
uint16_t closedLoopbackPort();

} // namespace testing_support
