#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// A socket listening on 127.0.0.1 at a free port (stored in `port`), or -1.
int listenLoopback(uint16_t& port, int backlog);
// A socket listening on 127.0.0.1 at the given port (a server coming back where the client
// dials), or -1.
int listenLoopbackAt(uint16_t port, int backlog);
// A client socket connected to 127.0.0.1:port, or -1.
int connectLoopback(uint16_t port);
// A loopback port nobody listens on, held for the rest of the program: bound but not listening,
// so a connection to it is refused and no other socket is given it as its ephemeral port (a
// port merely released could be taken by a test running meanwhile). A server started on it
// explicitly with SO_REUSEADDR, as proxy programs are, can still take it.
uint16_t closedLoopbackPort();

// A loopback listener that never accepts and whose queue is full: a connection attempt to it
// stays in progress.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    uint16_t port() const { return m_port; }

private:
    int m_listener { -1 };
    uint16_t m_port { 0 };
    std::vector<int> m_queued;
};

} // namespace testing_support
