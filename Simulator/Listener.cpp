/*
 * Opens a loopback TCP socket, registers it with the event loop and turns each accepted client
 * into a Connection that shares one Service. The loop calls acceptAll() when the socket is
 * readable; from there each connection runs on its own, and its close callback queues its removal
 * from the map. listen() comes first, and a second call is refused until close() has run. Limits
 * and faults are copied into a connection as it is accepted, so set them before clients arrive.
 */
#include "Simulator/Listener.h"

#include "Simulator/EventLoop.h"
#include "Simulator/Service.h"
#include "Simulator/SimLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

constexpr auto kPortRetry = std::chrono::milliseconds(100);

// A server restarted on its own ports may find one still held a moment: by the connections of the
// one before it, or by a client's redial that met itself on the free port.
int bindWhenFree(int fd, const sockaddr_in& address, const char* service, double patience)
{
    // With patience 0.25 the tries fall at about 0, 100, 200 and 300 ms, and the last one gives
    // up. With 0 the deadline has passed by the first check, so there is one try. The wait sleeps
    // on the calling thread.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
    bool told = false;
    for (;;) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return 0;
        // Waiting helps only when the port is taken. Other errors would repeat, and port 0 names
        // no particular port to wait for.
        if (errno != EADDRINUSE || address.sin_port == 0 || std::chrono::steady_clock::now() >= giveUp)
            return -1;
        if (!told)
            simLog("qel-sim: %s: 127.0.0.1:%u in use, waiting for it", service, unsigned(ntohs(address.sin_port)));
        told = true;
        std::this_thread::sleep_for(kPortRetry);
    }
}

} // namespace

Listener::Listener(EventLoop& loop, Service& service) : m_loop(loop), m_service(service) {}

Listener::~Listener()
{
    *m_alive = false;
    close();
}

bool Listener::listen(uint16_t port, double patience)
{
    if (m_fd >= 0)
        return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        simLog("qel-sim: %s: socket: %s", m_service.name(), std::strerror(errno));
        return false;
    }
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname overwrites address with the bound one, which is how port 0 becomes the real
    // number kept in m_port.
    if (bindWhenFree(fd, address, m_service.name(), patience) != 0
        || ::listen(fd, SOMAXCONN) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Logged before the descriptor is closed, since that call may change errno.
        simLog("qel-sim: %s: cannot listen on 127.0.0.1:%u: %s", m_service.name(), unsigned(port),
               std::strerror(errno));
        ::close(fd);
        return false;
    }
    if (!m_loop.watch(fd, EPOLLIN, [this](uint32_t) { acceptAll(); })) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_port = ntohs(address.sin_port);
    return true;
}

void Listener::close()
{
    if (m_fd >= 0) {
        // Unwatched while the descriptor is still ours: once closed, its number can be reused for
        // another socket.
        m_loop.unwatch(m_fd);
        ::close(m_fd);
        m_fd = -1;
    }
    // Closing one may make a Service close another; work on a copy.
    auto connections = m_connections;
    for (auto& entry : connections)
        entry.second->close();
    m_connections.clear();
}

// A closed connection stays in the map until its deferred removal runs, hence the isOpen() check.
Connection* Listener::connection(uint64_t id) const
{
    auto found = m_connections.find(id);
    return found != m_connections.end() && found->second->isOpen() ? found->second.get() : nullptr;
}

void Listener::setLimits(size_t maxInput, size_t maxOutput)
{
    m_maxInput = maxInput;
    m_maxOutput = maxOutput;
}

void Listener::acceptAll()
{
    // Takes all waiting clients in one pass; the non-blocking socket ends it with EAGAIN.
    for (;;) {
        sockaddr_in address {};
        socklen_t length = sizeof address;
        int fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&address), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                simLog("qel-sim: %s: accept: %s", m_service.name(), std::strerror(errno));
            return;
        }
        // Replies go out whole from the write queue; waiting for more only adds latency.
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char host[INET_ADDRSTRLEN] = "?";
        ::inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
        std::string peer = std::string(host) + ":" + std::to_string(ntohs(address.sin_port));

        // Ids are not reused, so a late removal cannot hit a newer connection.
        uint64_t id = m_nextId++;
        auto connection = std::make_shared<Connection>(m_loop, m_service, fd, id, peer);
        connection->setLimits(m_maxInput, m_maxOutput);
        connection->setFaults(m_faults);
        // Expires with the listener, so a removal still queued then does not touch the map.
        std::weak_ptr<bool> alive = m_alive;
        // Dropped after the pass, not inside the connection's own call stack.
        bool started = connection->start([this, alive, id](Connection&) {
            m_loop.defer([this, alive, id] {
                if (!alive.expired())
                    m_connections.erase(id);
            });
        });
        if (!started) {
            simLog("qel-sim: %s: cannot watch a connection from %s", m_service.name(), peer.c_str());
            continue; // the connection's destructor closes the socket
        }
        // Stored before onConnect, so the service can already find it by id.
        m_connections[id] = connection;
        m_service.onConnect(*connection);
    }
}

} // namespace sim
