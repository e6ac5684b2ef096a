#pragma once

#include "Trade/DataProvider/WTNetAsk.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace trade_test {

using testing_support::kPatienceMs;
using testing_support::kPatienceSeconds;

// A listening socket on 127.0.0.1 with an ephemeral port, for scripted peers (fake trade
// servers and fake proxies) that run on a thread of the test.
class Listener {
public:
    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return m_port; }
    // A connected socket, or -1 after timeoutMs.
    int accept(int timeoutMs = kPatienceMs);

private:
    int m_fd { -1 };
    int m_port { 0 };
};

// Blocking helpers for the scripted side; their time-outs only bound a failure.
bool readExact(int fd, void* out, size_t size, int timeoutMs = kPatienceMs);
std::string readExact(int fd, size_t size, int timeoutMs = kPatienceMs);
// Bytes up to and including the marker; empty on time-out or close.
std::string readUntil(int fd, const std::string& marker, int timeoutMs = kPatienceMs);
// Whatever arrives until the peer closes or timeoutMs pass.
std::string readAll(int fd, int timeoutMs);
bool writeAll(int fd, const void* data, size_t size);
bool writeAll(int fd, const std::string& bytes);
// True when the peer closed the connection within timeoutMs.
bool waitClosed(int fd, int timeoutMs);
void closeFd(int& fd);
// True when something accepts connections on the loopback port.
bool canConnect(int port);
// A loopback port on which nothing listens, held until the program ends (closedLoopbackPort).
int unusedPort();

// Collects what the socket layer's callback delivers.
class Events {
public:
    WT_NetCallback callback();

    bool waitData(size_t size, int timeoutMs = kPatienceMs);
    bool waitCode(int code, int timeoutMs = kPatienceMs);
    std::string data();
    std::vector<int> codes();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_data;
    std::vector<int> m_codes;
};

// Ends the layer's thread (if any) and waits until its state is gone.
void stopLayer(int timeoutMs = kPatienceMs);
bool waitFor(const std::function<bool()>& done, int timeoutMs = kPatienceMs);

// Timing for tests: short pauses, few attempts, time-outs longer than any test waits.
WT_Timing fastTiming();

// Unsets the proxy variables the layer reads, so the machine's own settings stay out.
void clearProxyEnvironment();

// A fixture that starts and ends with no layer thread, no listed server, no proxy variable and
// fast timing (restored to the default afterwards).
class LayerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace trade_test
