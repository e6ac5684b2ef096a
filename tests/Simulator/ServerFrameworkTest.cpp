/*
 * Drives the simulator's listener, connections and event loop inside the test process, over real
 * loopback sockets and pipes. Client and server share one thread, so nothing is accepted, read or
 * sent by the server until a test runs the loop, mostly through pump(). Bytes go from a client
 * socket through the loop to FramedService, which records what it is offered and answers according
 * to the frame. In the fixtures, timers follow a manual clock that moves only when a test sets it,
 * while real time serves only to limit waiting. The later tests use the event loop alone, for the
 * order of timers, deferred work and descriptor events.
 */
#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/Service.h"
#include "Simulator/SimLog.h"

#include "Core/Clock.h"
#include "Foundation/ByteReader.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using sim::Connection;
using sim::EventLoop;
using sim::Listener;

namespace {

using testing_support::kAtOnceSeconds;
using testing_support::kBulkSeconds;
using testing_support::kPatienceSeconds;

// Frames of a 16-bit little-endian length and that many bytes. One frame per call; a few
// frames are commands.
class FramedService final : public sim::Service {
public:
    const char* name() const override { return "framed"; }
    // Ids are recorded and not pointers, so the lists stay usable after a connection is gone.
    void onConnect(Connection& connection) override { connected.push_back(connection.id()); }
    void onClose(Connection& connection) override { closed.push_back(connection.id()); }

    // Returns how many bytes were used up; 0 asks for the same bytes again with more behind them.
    // One frame is taken per call, so with 20 bytes waiting and a 17-byte frame in front it
    // returns 17 and is next offered the other 3.
    size_t onReceive(Connection& connection, std::span<const uint8_t> input) override
    {
        // Noted before parsing, so offers that hold only part of a frame are counted too.
        offered.push_back(input.size());
        fnd::ByteReader reader(input.data(), input.size());
        std::string frame = reader.str();
        // The frame is not whole yet. Nothing is consumed, and the next call parses it from its
        // length again.
        if (!reader.ok())
            return 0;
        frames.push_back(frame);
        if (frame == "bye")
            connection.close();
        else if (frame == "big")
            connection.send(bigReply());
        else if (frame == "big-bye") {
            // The order matters: the reply has to be queued before the close is asked for, as the
            // close waits for queued output.
            connection.send(bigReply());
            connection.closeWhenFlushed();
        } else if (frame == "later") {
            // The peer may have gone by the time the timer fires. A weak pointer lets the callback
            // find that out, where a captured reference would dangle.
            std::weak_ptr<Connection> weak = connection.weak();
            loop->after(2.0, [weak] {
                if (auto c = weak.lock())
                    c->send("done", 4);
            });
        } else if (frame != "quiet")
            connection.send(input.data(), reader.position());
        // The position is past the length and the text, 5 for "abc", so the next call starts on
        // the next frame.
        return reader.position();
    }

    // A 251-byte pattern, so a lost or repeated piece shows.
    static std::vector<uint8_t> bigReply()
    {
        uint8_t pattern[251];
        // 251 is prime, so stepping by 7 gives 251 different bytes before the row repeats. As 251
        // divides no power of two, losing a block of, say, 4096 bytes shifts everything after it.
        for (size_t i = 0; i < sizeof pattern; ++i)
            pattern[i] = uint8_t(i * 7 % 251);
        std::vector<uint8_t> bytes;
        // Room for the overshoot: 33421 whole patterns make 8388671 bytes, 63 more than the size
        // wanted, and the final resize cuts them off.
        bytes.reserve(kBigSize + sizeof pattern);
        while (bytes.size() < kBigSize)
            bytes.insert(bytes.end(), pattern, pattern + sizeof pattern);
        bytes.resize(kBigSize);
        return bytes;
    }

    static constexpr size_t kBigSize = 8u << 20;
    // Needed by the "later" command only; the fixture sets it before any client connects.
    EventLoop* loop { nullptr };
    std::vector<uint64_t> connected, closed;
    std::vector<size_t> offered;
    std::vector<std::string> frames;
};

// Builds what onReceive parses, the low length byte first: "abc" becomes 03 00 'a' 'b' 'c'. The
// length has 16 bits, so a text must stay within 65535 bytes.
std::vector<uint8_t> frame(const std::string& text)
{
    std::vector<uint8_t> bytes { uint8_t(text.size()), uint8_t(text.size() >> 8) };
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// The order of the members matters: the listener refers to the loop and the service, and the loop
// to the clock, so each is built after what it uses and destroyed before it.
struct ServerFramework : ::testing::Test {
    base::ManualClock clock { 50.0 };
    EventLoop loop { clock };
    FramedService service;
    Listener listener { loop, service };
    std::vector<int> clients;

    void SetUp() override
    {
        sim::setSimLogQuiet(true);
        service.loop = &loop;
        ASSERT_TRUE(listener.listen(0));
    }
    void TearDown() override
    {
        // Closes every descriptor still listed, so a test that closes a client itself must take it
        // off the list; otherwise the same number would be closed twice.
        for (int fd : clients)
            ::close(fd);
        sim::setSimLogQuiet(false);
    }

    // A blocking connect (loopback completes it before the accept), then non-blocking reads.
    int connectClient(int receiveBuffer = 0)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1; // each piece goes out at once, as written
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Set before connecting, because the window scale is settled in the TCP handshake. A small
        // buffer makes a large reply back up on the server's side.
        if (receiveBuffer)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(listener.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // With nothing listening the connect is refused; the -1 is what the test of a closed
        // listener looks for.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        clients.push_back(fd);
        return fd;
    }

    // Meant for pieces small enough for the socket to take in one call. A failed assertion in here
    // leaves only this helper, and the calling test goes on.
    void write(int fd, const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }

    // Runs the loop until done() holds; the real-time limit only bounds a failure.
    bool pump(const std::function<bool()>& done, double seconds = kPatienceSeconds)
    {
        // Measured in real time, since the loop's manual clock stands still while pumping and
        // would never reach a limit.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is checked first, so if it already holds not a single pass is run.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            loop.runOnce(0.005);
        }
        return true;
    }

    // Reads what is there now; eof is set when the peer closed (or reset) the connection.
    std::string readSome(int fd, bool* eof = nullptr)
    {
        std::string text;
        char buffer[65536];
        for (;;) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                text.append(buffer, size_t(n));
                continue;
            }
            // 0 is an orderly close, and any error other than "nothing to read now" is taken as a
            // reset. errno is looked at only when recv has failed.
            if (eof)
                *eof = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            return text;
        }
    }

    // Pumps the loop while reading until size bytes arrived or the peer closed.
    std::string readUntil(int fd, size_t size, bool* eof = nullptr, double seconds = kPatienceSeconds)
    {
        std::string text;
        bool closed = false;
        // The outcome of the pump is not reported: on running out of time the text is simply
        // short, so callers check its size or eof. It can also be longer than asked for, as each
        // turn reads all that is there.
        pump([&] {
            text += readSome(fd, &closed);
            return text.size() >= size || closed;
        }, seconds);
        if (eof)
            *eof = closed;
        return text;
    }
};

} // namespace

TEST_F(ServerFramework, AcceptsOnAnEphemeralLoopbackPort)
{
    EXPECT_NE(listener.port(), 0);
    int fd = connectClient();
    ASSERT_GE(fd, 0);
    // The kernel completes the connect on its own; the count rises only once the loop has run and
    // accepted it.
    ASSERT_TRUE(pump([&] { return listener.connectionCount() == 1; }));
    ASSERT_EQ(service.connected.size(), 1u);
    // Looks the connection up by the id given to onConnect, which ties the service's record to the
    // listener's own.
    Connection* connection = listener.connection(service.connected[0]);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->peer().rfind("127.0.0.1:", 0), 0u);
}

TEST_F(ServerFramework, FramesArrivingInPiecesAreOfferedUntilWhole)
{
    // "abc", "fifteen-bytes!!" and "z" framed: 5 + 17 + 3 bytes, sent as 3, 2 and 20.
    const std::vector<uint8_t> bytes {
        0x03, 0x00, 'a', 'b', 'c',
        0x0F, 0x00, 'f', 'i', 'f', 't', 'e', 'e', 'n', '-', 'b', 'y', 't', 'e', 's', '!', '!',
        0x01, 0x00, 'z',
    };
    int fd = connectClient();
    size_t sent = 0;
    for (size_t piece : { 3u, 2u, 20u }) {
        // Each piece must be offered before the next is sent; two pieces waiting together would be
        // read as one and change the recorded sizes.
        size_t before = service.offered.size();
        write(fd, std::vector<uint8_t>(bytes.begin() + ptrdiff_t(sent), bytes.begin() + ptrdiff_t(sent + piece)));
        sent += piece;
        ASSERT_TRUE(pump([&] { return service.offered.size() > before; }));
        loop.runOnce(0);
    }
    // 3 bytes are too few for "abc"; 2 more make 5 and complete it. The 20 that follow hold the
    // 17-byte frame, and the 3 left over are offered once more as "z".
    EXPECT_EQ(service.offered, (std::vector<size_t> { 3, 5, 20, 3 }));
    EXPECT_EQ(service.frames, (std::vector<std::string> { "abc", "fifteen-bytes!!", "z" }));
    std::string echoed = readUntil(fd, bytes.size());
    EXPECT_EQ(echoed, std::string(bytes.begin(), bytes.end()));
}

TEST_F(ServerFramework, LargeReplyIsWrittenInPartsAsThePeerReads)
{
    int fd = connectClient(64 * 1024);
    write(fd, frame("big"));
    ASSERT_TRUE(pump([&] { return service.frames.size() == 1; }));
    Connection* connection = listener.connection(service.connected.at(0));
    ASSERT_NE(connection, nullptr);
    // The small receive buffer is full and the client is not reading, so part of the reply has to
    // wait inside the connection.
    EXPECT_TRUE(pump([&] { return connection->pendingOutput() > 0; })) << "the peer has not read; the kernel cannot hold 8 MB";

    // Reading and running the loop take turns here: each read makes room, which lets the loop
    // write the next part.
    std::string reply = readUntil(fd, FramedService::kBigSize, nullptr, kBulkSeconds);
    ASSERT_EQ(reply.size(), FramedService::kBigSize);
    std::vector<uint8_t> expected = FramedService::bigReply();
    // The size is asserted first, as memcmp reads that many bytes from the reply. Comparing this
    // way also keeps a failure from printing 8 MB.
    EXPECT_TRUE(std::memcmp(reply.data(), expected.data(), expected.size()) == 0) << "the bytes arrive in order";
    EXPECT_EQ(connection->pendingOutput(), 0u);
    EXPECT_TRUE(connection->isOpen());
}

TEST_F(ServerFramework, PeerClosingTellsTheServiceOnceAndDropsTheConnection)
{
    int fd = connectClient();
    ASSERT_TRUE(pump([&] { return listener.connectionCount() == 1; }));
    ::close(fd);
    clients.clear();
    ASSERT_TRUE(pump([&] { return listener.connectionCount() == 0; }));
    // One client connected, so equal lists mean one close notice with the same id; a second notice
    // would make the list longer.
    EXPECT_EQ(service.closed, service.connected);
}

TEST_F(ServerFramework, ServiceClosingStopsReadingAndThePeerSeesTheEnd)
{
    int fd = connectClient();
    std::vector<uint8_t> bytes = frame("bye");
    std::vector<uint8_t> more = frame("abc");
    bytes.insert(bytes.end(), more.begin(), more.end());
    // Both frames go out in one send, so "abc" can already be in the buffer when "bye" closes the
    // connection. It must not be offered after that.
    write(fd, bytes);
    bool eof = false;
    // Asking for one byte makes any echo end the wait early, so eof together with an empty text
    // shows that nothing was sent before the close.
    std::string text = readUntil(fd, 1, &eof);
    EXPECT_TRUE(eof);
    EXPECT_EQ(text, "");
    EXPECT_EQ(service.frames, (std::vector<std::string> { "bye" }));
    ASSERT_TRUE(pump([&] { return listener.connectionCount() == 0; }));
    EXPECT_EQ(service.closed.size(), 1u);
}

TEST_F(ServerFramework, CloseWhenFlushedDeliversTheWholeReplyFirst)
{
    int fd = connectClient(64 * 1024);
    write(fd, frame("big-bye"));
    bool eof = false;
    // One byte more than the reply can never arrive, so the reading goes on until the server ends
    // the connection.
    std::string reply = readUntil(fd, FramedService::kBigSize + 1, &eof, kBulkSeconds);
    EXPECT_EQ(reply.size(), FramedService::kBigSize);
    EXPECT_TRUE(eof);
    // The socket lingers for the peer's own close, two seconds at most.
    loop.runOnce(0.01);
    // The client has seen the end but keeps its own side open, and the manual clock has not moved,
    // so the connection must still be counted.
    EXPECT_EQ(listener.connectionCount(), 1u);
    clock.set(clock.now() + 2.0);
    ASSERT_TRUE(pump([&] { return listener.connectionCount() == 0; }));
    EXPECT_EQ(service.closed.size(), 1u);
}

TEST_F(ServerFramework, UnconsumedInputPastTheBoundClosesTheConnection)
{
    listener.setLimits(1024, Connection::kDefaultMaxOutput);
    int fd = connectClient();
    // Announces 60000 bytes and sends 2000: the service waits, the buffer outgrows its bound.
    std::vector<uint8_t> bytes(2000, 'x');
    // The length is sent low byte first: 0xEA60 is 60000. With 2000 bytes sent and a bound of
    // 1024, the input cannot become a whole frame before it is too much.
    bytes[0] = 0x60;
    bytes[1] = 0xEA;
    write(fd, bytes);
    bool eof = false;
    // Only the end matters here. A server closing with unread input may reset the connection,
    // which readSome counts as closed as well.
    readUntil(fd, 1, &eof);
    EXPECT_TRUE(eof);
    ASSERT_TRUE(pump([&] { return service.closed.size() == 1; }));
    EXPECT_TRUE(service.frames.empty());
}

TEST_F(ServerFramework, ScriptedDelayRunsOnTheLoopClockAndSkipsAClosedPeer)
{
    int first = connectClient();
    int second = connectClient();
    write(first, frame("later"));
    write(second, frame("later"));
    ASSERT_TRUE(pump([&] { return service.frames.size() == 2; }));
    ::close(second);
    clients.pop_back();
    // The server has to notice the close before the clock moves, so that the second timer fires
    // for a connection that is already closed.
    ASSERT_TRUE(pump([&] { return service.closed.size() == 1; }));
    // Several passes with the clock standing still: the real time they take must not bring the
    // two-second timers any nearer.
    for (int i = 0; i < 5; ++i)
        loop.runOnce(0.001);
    EXPECT_EQ(readSome(first), "");

    clock.set(clock.now() + 2.0);
    EXPECT_EQ(readUntil(first, 4), "done");
    // Both timers are used up, the one of the closed peer included, though it had nobody to
    // answer.
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(ServerFramework, ListenerCloseEndsEveryConnectionAndRefusesNewOnes)
{
    connectClient();
    connectClient();
    ASSERT_TRUE(pump([&] { return listener.connectionCount() == 2; }));
    listener.close();
    // Checked without another pass: close() itself has to tell the service about each connection.
    EXPECT_EQ(service.closed.size(), 2u);
    EXPECT_EQ(listener.connectionCount(), 0u);
    EXPECT_FALSE(listener.isListening());
    EXPECT_EQ(connectClient(), -1);
    loop.runOnce(0); // deferred removals of the closed connections find nothing
}

TEST(SimulatorListener, BusyPortFailsToListen)
{
    sim::setSimLogQuiet(true);
    EventLoop loop;
    FramedService service;
    Listener first(loop, service);
    Listener second(loop, service);
    ASSERT_TRUE(first.listen(0));
    // The first listener is still alive and holds the port, so the second try must report failure
    // and leave its listener not listening.
    EXPECT_FALSE(second.listen(first.port()));
    EXPECT_FALSE(second.isListening());
    sim::setSimLogQuiet(false);
}

namespace {

struct ManualEventLoop : ::testing::Test {
    base::ManualClock clock { 10.0 };
    EventLoop loop { clock };
    std::vector<std::string> fired;

    // Moves the clock and then runs one pass without waiting, so everything that came due in
    // between is handled in that single pass.
    void advance(double seconds)
    {
        clock.set(clock.now() + seconds);
        loop.runOnce(0);
    }
};

// Both ends are non-blocking, so reading an empty pipe returns at once. If the pipe cannot be
// made, both stay -1.
struct Pipe {
    int read { -1 }, write { -1 };
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0)
            read = fds[0], write = fds[1];
    }
    ~Pipe() { closeBoth(); }
    // Setting both ends to -1 makes a second call harmless, as when the destructor follows a call
    // by hand.
    void closeBoth()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
        read = write = -1;
    }
};

} // namespace

TEST_F(ManualEventLoop, DueTimersFireInDateOrderThenInOrderScheduled)
{
    loop.after(3.0, [&] { fired.push_back("3s"); });
    loop.after(1.0, [&] { fired.push_back("1s a"); });
    loop.after(1.0, [&] { fired.push_back("1s b"); });
    loop.after(0.5, [&] { fired.push_back("0.5s"); });
    advance(0.4);
    EXPECT_TRUE(fired.empty());
    // 1.4 seconds have now gone by in all, so three timers are due in one pass: the 0.5 one first
    // though it was scheduled last, then the two of 1.0 in the order they were made.
    advance(1.0);
    EXPECT_EQ(fired, (std::vector<std::string> { "0.5s", "1s a", "1s b" }));
    advance(5.0);
    EXPECT_EQ(fired.back(), "3s");
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(ManualEventLoop, CancelledTimerNeverFiresEvenFromAnEarlierOne)
{
    EventLoop::TimerId victim = loop.after(2.0, [&] { fired.push_back("victim"); });
    loop.after(1.0, [&] { loop.cancel(victim); fired.push_back("canceller"); });
    // Both timers are due in this one pass, so the cancel has to reach a timer whose time has
    // already come.
    advance(3.0);
    EXPECT_EQ(fired, (std::vector<std::string> { "canceller" }));
}

TEST_F(ManualEventLoop, ZeroDelayFromATimerRunsInTheNextPass)
{
    // Each tick schedules another that is due at once. A pass that also took timers added while it
    // runs would never end.
    std::function<void()> again = [&] {
        fired.push_back("tick");
        loop.after(0, again);
    };
    loop.after(0, again);
    loop.runOnce(0);
    EXPECT_EQ(fired.size(), 1u);
    loop.runOnce(0);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(ManualEventLoop, DeferredWorkRunsAfterThePassInOrder)
{
    loop.defer([&] {
        fired.push_back("first");
        // Deferred from within deferred work, this goes behind "second" and still runs before the
        // same runOnce returns.
        loop.defer([&] { fired.push_back("third"); });
    });
    loop.defer([&] { fired.push_back("second"); });
    EXPECT_TRUE(fired.empty());
    loop.runOnce(0);
    EXPECT_EQ(fired, (std::vector<std::string> { "first", "second", "third" }));
}

TEST_F(ManualEventLoop, EventOfAnUnwatchedDescriptorIsDroppedEvenWhenItsNumberIsReused)
{
    Pipe first, second;
    Pipe replacement;
    // Both pipes are made readable before the pass, so both events can be collected together and
    // the second is still waiting when the first handler runs.
    ASSERT_EQ(::write(first.write, "x", 1), 1);
    ASSERT_EQ(::write(second.write, "y", 1), 1);
    // Whichever runs first closes the other and reuses its number for a fresh, silent pipe.
    auto handler = [&](int self, int other, std::string name) {
        // The numbers and the name are copied because the outer call is over when the handler
        // runs; the rest refers to the test's own objects.
        return [&, self, other, name](uint32_t) {
            fired.push_back(name);
            loop.unwatch(other);
            // The handler drops its own watch while running and still uses its captures below, so
            // the loop must keep it alive until it returns.
            loop.unwatch(self);
            ::dup2(replacement.read, other);
            // The new pipe has nothing to read, so "stale" can appear only if the event collected
            // for the old pipe is handed to this new watch.
            loop.watch(other, EPOLLIN, [&](uint32_t) { fired.push_back("stale"); });
        };
    };
    ASSERT_TRUE(loop.watch(first.read, EPOLLIN, handler(first.read, second.read, "first")));
    ASSERT_TRUE(loop.watch(second.read, EPOLLIN, handler(second.read, first.read, "second")));
    loop.runOnce(0.1);
    // Which pipe comes first is not fixed, so only the count is checked: one handler ran and the
    // other's event was dropped.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NE(fired[0], "stale");
}

TEST_F(ManualEventLoop, DueTimerEndsTheWaitAtOnce)
{
    loop.after(1.0, [&] { fired.push_back("due"); });
    // The clock reaches the timer's time without a pass being run, so the timer is already due
    // when runOnce works out how long to wait.
    clock.set(clock.now() + 1.0);
    // A wait several times what the pass may take: only the due timer can end it in time.
    auto start = std::chrono::steady_clock::now();
    loop.runOnce(4 * kAtOnceSeconds);
    EXPECT_EQ(fired, (std::vector<std::string> { "due" }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::duration<double>(kAtOnceSeconds));
}

// What one pass handles stands at the moment the pass began, however long its handlers take.
TEST_F(ManualEventLoop, APassKeepsTheMomentItBeganWith)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    std::vector<double> seen;
    ASSERT_TRUE(loop.watch(pipe.read, EPOLLIN, [&](uint32_t) {
        char byte;
        // Reads until the pipe is empty, so both bytes are handled in one call, and the clock is
        // 10 seconds further after each.
        while (::read(pipe.read, &byte, 1) == 1) {
            seen.push_back(loop.passStart());
            clock.set(clock.now() + 10);
        }
    }));
    advance(1.0);
    const double began = loop.now();
    ASSERT_EQ(::write(pipe.write, "ab", 2), 2);
    loop.runOnce(0);
    // The pass began at 11, and both bytes must show 11 though the clock stood at 21 when the
    // second was read.
    EXPECT_EQ(seen, (std::vector<double> { began, began }));
    loop.runOnce(0);
    // The next pass takes a fresh moment, 31, after the two steps of 10.
    EXPECT_EQ(loop.passStart(), began + 20);
    // The pipe is local and closes before the fixture's loop is destroyed, so its watch is removed
    // while the descriptor is still open.
    loop.unwatch(pipe.read);
}
