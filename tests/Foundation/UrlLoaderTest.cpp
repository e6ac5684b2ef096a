/*
 * Drives the URL loader and the reachability probes against a small HTTP server on loopback, and
 * checks the reading of the kernel's route tables from fixed texts. The server answers on its own
 * thread and keeps the request it saw, while the test's thread runs the loop on which completions
 * arrive. Completions write into locals of the test by reference, so a test runs the loop until
 * the result is there before it looks. An empty last request is the proof that nothing reached the
 * server.
 */
#include "Core/RunLoop.h"
#include "Core/ThreadStart.h"
#include "Foundation/Reachability.h"
#include "Foundation/UrlLoader.h"
#include "tests/Support/Patience.h"

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <optional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using fnd::Reachability;
using fnd::UrlLoader;
using fnd::UrlRequest;
using fnd::UrlResponse;

namespace {

// A one-thread HTTP server on loopback with an ephemeral port: answers every connection with
// the given bytes (or, when silent, holds it open without a word) and keeps the last request.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string answer, bool silent = false) : m_answer(std::move(answer)), m_silent(silent)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, so bind() lets the kernel choose a free one and getsockname() reads
        // it back; tests can then run side by side without agreeing on a port.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, when the members are built and the socket listens: a client that connects
        // before the first accept waits in the backlog instead of being refused.
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        // The order matters: the flag lets the thread leave its polling, the join waits for it,
        // and only then is the listener closed, so the thread never polls a closed descriptor.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }

    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::string lastRequest()
    {
        std::lock_guard lock(m_mutex);
        return m_request;
    }

private:
    // Waits until the descriptor has something to report, in steps of 20 ms so that a stop is
    // noticed soon. A hang-up or error also counts as true, and the recv() or accept4() after it
    // tells which it was; false means the server is stopping.
    bool wait(int fd)
    {
        pollfd p { fd, POLLIN, 0 };
        while (!m_stop)
            if (::poll(&p, 1, 20) > 0)
                return true;
        return false;
    }

    // Serves one connection at a time, so a silent server stays with its first client until that
    // one leaves or the server stops.
    void serve()
    {
        while (wait(m_listener)) {
            int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            // Reads up to the blank line that ends the headers, which may come in several pieces.
            // Body bytes are kept only if they came along with those reads.
            while (request.find("\r\n\r\n") == std::string::npos && wait(client)) {
                ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            {
                // Stored before the answer goes out, so a test whose request has completed finds
                // it in lastRequest().
                std::lock_guard lock(m_mutex);
                m_request = request;
            }
            // MSG_NOSIGNAL makes a send to a client that has already gone return an error instead
            // of raising SIGPIPE, which would end the test program.
            if (m_silent) {
                wait(client);  // until the client gives up or the test ends
            } else {
                ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    // The answer and the silent flag are set before the thread starts and not changed after, so
    // they need no lock.
    std::string m_answer;
    bool m_silent;
    int m_listener { -1 };
    int m_port { 0 };
    // Set by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> m_stop { false };
    // Guards m_request, which the server's thread writes and the test's thread reads.
    std::mutex m_mutex;
    std::string m_request;
    std::thread m_thread;
};

// Takes a port the kernel has just given out as free, so that no fixed number has to be assumed
// unused.
int refusedPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);  // bound, never listened: connections are refused
    return ntohs(address.sin_port);
}

class UrlLoaderTest : public ::testing::Test {
protected:
    // Loads on the test's own loop and runs it until the completion arrives there.
    UrlResponse fetch(UrlRequest request)
    {
        std::optional<UrlResponse> result;
        std::thread::id ranOn;
        m_loader.load(std::move(request), [&](const UrlResponse& response) {
            result = response;
            ranOn = std::this_thread::get_id();
        });
        // If patience runs out, this check fails, ranOn still holds the id of no thread so the
        // next one fails too, and an empty response is returned instead of reading a missing
        // value.
        EXPECT_TRUE(m_loop.runUntil([&] { return result.has_value(); }, testing_support::kPatienceSeconds));
        EXPECT_EQ(ranOn, std::this_thread::get_id()) << "completion runs on the loop's thread";
        return result.value_or(UrlResponse {});
    }

    // Declared before the loader, which is built with a reference to it, and so destroyed after
    // it.
    base::RunLoop m_loop;
    UrlLoader m_loader { m_loop };
};

} // namespace

TEST_F(UrlLoaderTest, AnswerArrivesOnTheLoopWithStatusHeadersAndBody)
{
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Probe: yes\r\nConnection: close\r\n\r\nhello");
    UrlRequest request;
    request.url = server.url("/probe?x=1");
    request.headers.emplace_back("X-Client", "qel");
    UrlResponse response = fetch(request);
    EXPECT_TRUE(response.ok()) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    // Asked for in lower case although the server sent "X-Probe": header names are compared
    // without regard to case.
    EXPECT_EQ(response.header("x-probe"), "yes");
    EXPECT_EQ(response.url, server.url("/probe?x=1"));
    std::string seen = server.lastRequest();
    EXPECT_TRUE(seen.starts_with("GET /probe?x=1 HTTP/1.1\r\n")) << seen;
    EXPECT_NE(seen.find("X-Client: qel\r\n"), std::string::npos) << seen;
}

TEST_F(UrlLoaderTest, ErrorStatusIsAnAnswerNotAFailure)
{
    LoopbackServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    UrlRequest request;
    request.url = server.url();
    UrlResponse response = fetch(request);
    // ok() says that an answer came, not that it was a good one; a caller that cares about 404
    // must look at the status.
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.status, 404);
}

TEST_F(UrlLoaderTest, PostSendsTheBody)
{
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    UrlRequest request;
    request.url = server.url("/form");
    request.method = "POST";
    request.body = "a=1";
    EXPECT_EQ(fetch(request).status, 200);
    EXPECT_TRUE(server.lastRequest().starts_with("POST /form HTTP/1.1\r\n"));
}

TEST_F(UrlLoaderTest, FailuresComeBackAsErrors)
{
    // The body has 100 bytes, twice what the last case allows; the other cases allow 1000, so the
    // limit plays no part in their failure.
    LoopbackServer big("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + std::string(100, 'x'));
    struct Case {
        const char* what;
        std::string url;
        size_t maxBody;
    };
    const Case cases[] = {
        { "refused port", "http://127.0.0.1:" + std::to_string(refusedPort()) + "/", 1000 },
        { "not http", "file:///etc/passwd", 1000 },
        { "malformed", "http://[nonsense/", 1000 },
        { "answer larger than allowed", big.url(), 50 },
    };
    for (const Case& c : cases) {
        UrlRequest request;
        request.url = c.url;
        request.maxBodyBytes = c.maxBody;
        UrlResponse response = fetch(request);
        EXPECT_FALSE(response.ok()) << c.what;
        EXPECT_NE(response.error, "") << c.what;
        // A failed response may hold part of a body, but no more than the limit.
        EXPECT_TRUE(response.body.size() <= c.maxBody) << c.what;
    }
}

TEST_F(UrlLoaderTest, HeaderWithALineBreakIsRefused)
{
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    UrlRequest request;
    request.url = server.url();
    // Sent as it stands, this value would end its line and make "X-Injected: 1" a header of its
    // own. The empty last request below shows that the loader refuses before anything is sent.
    request.headers.emplace_back("X-A", "1\r\nX-Injected: 1");
    EXPECT_FALSE(fetch(request).ok());
    EXPECT_EQ(server.lastRequest(), "");
}

TEST_F(UrlLoaderTest, SilentServerTimesOut)
{
    LoopbackServer server("", true);
    UrlRequest request;
    request.url = server.url();
    // The server takes the request and never answers, so only this timeout can end it; with no
    // status line received, the status stays 0.
    request.timeout = 0.2;
    UrlResponse response = fetch(request);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.status, 0);
}

TEST_F(UrlLoaderTest, CancelledRequestNeverCompletes)
{
    // The request to be cancelled goes to a silent server, so that it cannot complete by itself
    // before cancel() is called.
    LoopbackServer silent("", true);
    LoopbackServer answering("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    bool cancelledRan = false;
    bool answeredRan = false;
    UrlRequest a;
    a.url = silent.url();
    UrlLoader::RequestId id = m_loader.load(a, [&](const UrlResponse&) { cancelledRan = true; });
    UrlRequest b;
    b.url = answering.url();
    m_loader.load(b, [&](const UrlResponse&) { answeredRan = true; });
    m_loader.cancel(id);
    // Cancelling an id a second time must do nothing, and the other request must still be
    // answered.
    m_loader.cancel(id);
    EXPECT_TRUE(m_loop.runUntil([&] { return answeredRan; }, testing_support::kPatienceSeconds));

    // Cancelled after the answer was already on its way to the loop.
    bool lateRan = false;
    UrlLoader::RequestId late = m_loader.load(b, [&](const UrlResponse&) { lateRan = true; });
    // The loop does not run during the sleep, so an answer that comes in now can only wait for it.
    // The cancel must still hold back the completion, and runFor() then gives a wrongly kept one
    // its chance to run.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_loader.cancel(late);
    m_loop.runFor(0.05);
    EXPECT_FALSE(cancelledRan);
    EXPECT_FALSE(lateRan);
}

TEST_F(UrlLoaderTest, RequestsWaitWhileTheLibraryIsHeld)
{
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nlate");
    UrlRequest request;
    request.url = server.url("/held");
    // Set on the class and not on one loader, so it holds both loaders made below.
    UrlLoader::holdLibrary(true);
    {
        // A loader that ends while held ends at once, its request never answered.
        UrlLoader leaving(m_loop);
        leaving.load(request, [](const UrlResponse&) { ADD_FAILURE() << "a loader that ended answered"; });
    }
    UrlLoader held(m_loop);
    std::optional<UrlResponse> result;
    held.load(request, [&](const UrlResponse& response) { result = response; });
    // Time enough for a request that was not held to reach the server; neither a result nor a
    // request seen there may show up.
    m_loop.runFor(0.1);
    EXPECT_FALSE(result.has_value()) << "answered while held";
    EXPECT_EQ(server.lastRequest(), "");

    // Released before the ASSERT, which leaves the test when it fails, so that the hold does not
    // carry over into later tests.
    UrlLoader::holdLibrary(false);
    ASSERT_TRUE(m_loop.runUntil([&] { return result.has_value(); }, testing_support::kPatienceSeconds));
    EXPECT_TRUE(result->ok()) << result->error;
    EXPECT_EQ(result->body, "late");
    EXPECT_TRUE(server.lastRequest().starts_with("GET /held HTTP/1.1\r\n"));
}

TEST_F(UrlLoaderTest, ProbeReportsWhetherAServerAnswered)
{
    // A redirect counts as an answer and is not followed: the probe hands back the 302 itself.
    LoopbackServer server("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    std::optional<bool> answered;
    Reachability::probe(m_loader, server.url(), [&](bool ok, const UrlResponse& response) {
        answered = ok;
        EXPECT_EQ(response.status, 302);
    });
    ASSERT_TRUE(m_loop.runUntil([&] { return answered.has_value(); }, testing_support::kPatienceSeconds));
    EXPECT_TRUE(*answered);
    // The probe asks caches not to answer in the server's place.
    EXPECT_NE(server.lastRequest().find("Cache-Control: no-cache"), std::string::npos);

    // Without the reset the next runUntil() would return at once on the first probe's value.
    answered.reset();
    Reachability::probe(m_loader, "http://127.0.0.1:" + std::to_string(refusedPort()) + "/", [&](bool ok, const UrlResponse&) {
        answered = ok;
    });
    ASSERT_TRUE(m_loop.runUntil([&] { return answered.has_value(); }, testing_support::kPatienceSeconds));
    EXPECT_FALSE(*answered);
}

TEST(Reachability, ProbeOfTheSharedLoaderCompletesOnTheMainLoop)
{
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    std::optional<bool> answered;
    std::thread::id ranOn;
    // This form takes no loader; its completion comes on the main loop, which the test runs on its
    // own thread, so the ids must match.
    Reachability::probe(server.url("/check"), [&](bool ok, const UrlResponse&) {
        answered = ok;
        ranOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answered.has_value(); },
                                               testing_support::kPatienceSeconds));
    EXPECT_TRUE(*answered);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Reachability, RouteTables)
{
    // The column titles come first in the IPv4 table and are no route: a table of this line alone
    // counts as empty.
    const char* header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* what;
        std::string ipv4;
        std::string ipv6;
        bool reachable;
    };
    // In the flags column 0001 means up and 0002 a gateway, so 0003 is a usable default route and
    // 0002 alone one that is down. A local network without a gateway is still reachable, but a
    // route on "lo" does not count. In the last IPv6 row the 0200 bit marks a reject route, which
    // leads nowhere although its destination is the default one.
    const Case cases[] = {
        { "default route", std::string(header) + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", "", true },
        { "only a local network", std::string(header) + "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", "", true },
        { "route that is down", std::string(header) + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", "", false },
        { "loopback only", std::string(header) + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n", "", false },
        { "empty tables", header, "", false },
        { "garbage", "\x01\x02 nonsense\nmore nonsense", "x y z", false },
        { "IPv6 default route", header,
          "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003     eth0\n",
          true },
        { "IPv6 loopback and a reject route", header,
          "00000000000000000000000000000001 80 00000000000000000000000000000000 00 00000000000000000000000000000000 00000000 00000002 00000000 80200001       lo\n"
          "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200     eth0\n",
          false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reachability::isReachable(Reachability::flagsFromRouteTables(c.ipv4, c.ipv6)), c.reachable) << c.what;
}

TEST(Reachability, LoopbackIsAlwaysReachable)
{
    // Covers a name, both address families and a loopback address other than the usual one.
    for (const char* host : { "127.0.0.1", "localhost", "::1", "127.0.0.53" }) {
        uint32_t flags = Reachability::flagsForHost(host);
        EXPECT_TRUE(Reachability::isReachable(flags)) << host;
        EXPECT_TRUE(flags & Reachability::IsLocalAddress) << host;
    }
    // Reachable alone is not enough: a connection that must first be set up counts as not
    // reachable.
    EXPECT_FALSE(Reachability::isReachable(Reachability::Reachable | Reachability::ConnectionRequired));
    EXPECT_TRUE(Reachability::defaultRouteFlags().has_value()) << "the kernel's tables are readable here";
}

// The system has no thread to give (out of memory or threads): each request fails on the loop
// as one that could not be started, and the loader ends cleanly, instead of an exception ending
// the program.
TEST_F(UrlLoaderTest, WithoutAThreadRequestsFailInsteadOfEndingTheProgram)
{
    // Its only task is to show, by an empty last request, that the starved loader never connected.
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    UrlRequest request;
    request.url = server.url("/starved");
    std::optional<UrlResponse> result;
    {
        // Declared before the loader and so destroyed after it: the loader's end is also tried
        // while no thread can be had.
        base::ThreadStartsFailForTests noThreads;
        UrlLoader starved(m_loop);
        starved.load(request, [&](const UrlResponse& response) { result = response; });
        ASSERT_TRUE(m_loop.runUntil([&] { return result.has_value(); }, 60));
    }
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->errorCode, -1000);
    EXPECT_EQ(server.lastRequest(), "");
}
