/*
 * Socket and waiting helpers for tests that play the peer of the WT_ network layer over the
 * loopback. A Listener accepts connections, the read and write helpers carry the dialogue on the
 * accepted descriptor, and Events gathers what the layer reports through its callback so that a
 * test can wait for it. LayerTest stops the layer and resets its global state around each case.
 */
#include "tests/TradeTransport/LoopbackPeer.h"

#include "tests/Support/Loopback.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace trade_test {

namespace {

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Also true on hang-up or error, which the recv that follows then reports. A deadline already
// reached gives false without a poll, even with data waiting.
bool waitReadable(int fd, int64_t deadline)
{
    int64_t left = deadline - nowMs();
    if (left <= 0)
        return false;
    pollfd p { fd, POLLIN, 0 };
    return ::poll(&p, 1, int(left)) > 0;
}

} // namespace

Listener::Listener()
{
    uint16_t port = 0;
    m_fd = testing_support::listenLoopback(port, 16);
    m_port = port;
}

Listener::~Listener()
{
    closeFd(m_fd);
}

int Listener::accept(int timeoutMs)
{
    if (!waitReadable(m_fd, nowMs() + timeoutMs))
        return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
}

bool readExact(int fd, void* out, size_t size, int timeoutMs)
{
    auto* p = static_cast<uint8_t*>(out);
    // One deadline for the whole read: with 1000 ms, a first part after 700 ms leaves 300 ms for
    // the rest.
    int64_t deadline = nowMs() + timeoutMs;
    size_t got = 0;
    while (got < size) {
        if (!waitReadable(fd, deadline))
            return false;
        ssize_t n = ::recv(fd, p + got, size - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

std::string readExact(int fd, size_t size, int timeoutMs)
{
    std::string bytes(size, '\0');
    if (!readExact(fd, bytes.data(), size, timeoutMs))
        return {};
    return bytes;
}

std::string readUntil(int fd, const std::string& marker, int timeoutMs)
{
    int64_t deadline = nowMs() + timeoutMs;
    std::string bytes;
    // The length test comes first, since the subtraction would wrap around while fewer bytes than
    // the marker are in. Reading one byte at a time leaves whatever follows the marker in the
    // socket for the next read.
    while (bytes.size() < marker.size() || bytes.compare(bytes.size() - marker.size(), marker.size(), marker) != 0) {
        char c;
        if (!waitReadable(fd, deadline) || ::recv(fd, &c, 1, 0) != 1)
            return {};
        bytes.push_back(c);
    }
    return bytes;
}

// A time-out is no failure here: what has come by then is returned, the same as after a close.
std::string readAll(int fd, int timeoutMs)
{
    int64_t deadline = nowMs() + timeoutMs;
    std::string bytes;
    char buffer[4096];
    while (waitReadable(fd, deadline)) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        bytes.append(buffer, size_t(n));
    }
    return bytes;
}

bool writeAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // could end the test process.
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes)
{
    return writeAll(fd, bytes.data(), bytes.size());
}

bool waitClosed(int fd, int timeoutMs)
{
    int64_t deadline = nowMs() + timeoutMs;
    char buffer[4096];
    while (waitReadable(fd, deadline)) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Data before the close is read and dropped; a reset counts as closed too.
        if (n <= 0)
            return true;
    }
    return false;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool canConnect(int port)
{
    int fd = testing_support::connectLoopback(uint16_t(port));
    const bool ok = fd >= 0;
    closeFd(fd);
    return ok;
}

int unusedPort()
{
    return testing_support::closedLoopbackPort();
}

WT_NetCallback Events::callback()
{
    // The function holds a bare pointer to this object, which must outlive its use by the layer.
    // Null data marks a report whose length is a code and not a size.
    return [this](const char* data, int length) {
        std::lock_guard lock(m_mutex);
        if (data)
            m_data.append(data, size_t(length));
        else
            m_codes.push_back(length);
        m_changed.notify_all();
    };
}

bool Events::waitData(size_t size, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_data.size() >= size; });
}

bool Events::waitCode(int code, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // Codes are kept, so one that came before the wait counts as well.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (int c : m_codes)
            if (c == code)
                return true;
        return false;
    });
}

std::string Events::data()
{
    std::lock_guard lock(m_mutex);
    return m_data;
}

std::vector<int> Events::codes()
{
    std::lock_guard lock(m_mutex);
    return m_codes;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    int64_t deadline = nowMs() + timeoutMs;
    while (!done()) {
        if (nowMs() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void stopLayer(int timeoutMs)
{
    WT_EndInstance();
    WT_WaitEndInstance(timeoutMs);
}

WT_Timing fastTiming()
{
    WT_Timing t;
    t.retryDelayMs = 10;
    t.connectAttempts = 3;
    // Peers on a busy machine may be slow: a test that wants a time-out sets its own.
    t.idleSpanMs = 2 * kPatienceMs;
    t.connectTimeoutMs = 2 * kPatienceMs;
    t.handshakeTimeoutMs = 2 * kPatienceMs;
    return t;
}

void clearProxyEnvironment()
{
    for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
}

void LayerTest::SetUp()
{
    clearProxyEnvironment();
    stopLayer();
    // Tags an earlier case's packets left behind, and its hold.
    WT_takeUnsent();
    WT_holdOpen(false);
    WT_ClearServerInfo();
    WT_setTiming(fastTiming());
}

void LayerTest::TearDown()
{
    WT_holdOpen(false);
    stopLayer();
    WT_ClearServerInfo();
    // Default timings go back in, since the setting is global and later tests outside this fixture
    // would inherit the fast ones.
    WT_setTiming(WT_Timing {});
    clearProxyEnvironment();
}

} // namespace trade_test
