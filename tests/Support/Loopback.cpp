/*
 * Opens TCP sockets on the IPv4 loopback address: listeners on a free or a given port, a connected
 * client, and a port that is bound without listening. The plain functions hand the descriptor to
 * the caller, who must close it, except closedLoopbackPort, which returns just the port number.
 * StalledListener owns its descriptors and closes them in its destructor.
 */
#include "tests/Support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    return addr;
}

} // namespace

int listenLoopback(uint16_t& port, int backlog)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Port 0 lets the kernel pick a free port at bind, so the number has to be read back with
    // getsockname.
    sockaddr_in addr = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, backlog);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    port = ntohs(addr.sin_port);
    return fd;
}

int listenLoopbackAt(uint16_t port, int backlog)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Lets the bind succeed while connections of an earlier listener on this port still linger in
    // TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr = loopback(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectLoopback(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr = loopback(port);
    // The socket is blocking, so this returns once the handshake has succeeded or failed; the
    // server needn't have called accept yet.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t closedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Failure is 0 here, not -1, because the result is an unsigned port number and not a
    // descriptor.
    if (fd < 0)
        return 0;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr = loopback(0);
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return 0;
    }
    // Left open on purpose: the port stays ours, and refused, until the program ends.
    return ntohs(addr.sin_port);
}

StalledListener::StalledListener() : m_listener(listenLoopback(m_port, 0))
{
    // A backlog of 0 still queues a connection or two; these take the places.
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, so connect returns at once and poll bounds the wait: three rounds of up to
        // 50 ms, about 150 ms in all.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in addr = loopback(m_port);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        pollfd p { fd, POLLOUT, 0 };
        ::poll(&p, 1, 50);
        // Kept whatever poll reported, so an attempt still in progress isn't abandoned before the
        // destructor.
        m_queued.push_back(fd);
    }
}

StalledListener::~StalledListener()
{
    for (int fd : m_queued)
        ::close(fd);
    ::close(m_listener);
}

} // namespace testing_support
