/*
 * Checks how the trade engine handles its byte stream when replies arrive in pieces, merged,
 * damaged or cut off by the connection. SetUp sends one plain request and reads it on the server
 * side, so each test begins with an open connection and a reply outstanding. The test then writes
 * bytes on fd; the socket layer hands them to the engine, and a pass on the main run loop parses
 * them and tells the recorder. Nothing is parsed until the test runs that loop, which lets it look
 * at the waiting bytes first.
 */
#include "tests/TradeTransport/LoopbackPeer.h"
#include "tests/TradeTransport/TradeFrame.h"

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <zlib.h>

using namespace trade_test;

namespace {

std::string plainReply(int function)
{
    // Type 15 with cookie 0 is the plain, unsealed form. For a five-digit function the packet is
    // 43 bytes: 22 of header and 21 of body.
    return frame(15, 0, "8=QEL1.0\x01" "21004=" + std::to_string(function) + "\x01");
}

struct ConnectionRecorder : WTDataEngineOberverInterface {
    void responseC(int function, void*) override { functions.push_back(function); }
    std::vector<int> functions;
};

// The engine over the real socket layer and a scripted trade server on loopback; replies are
// parsed by passes posted to the main run loop.
class TradeConnectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        clearProxyEnvironment();
        stopLayer();
        WT_ClearServerInfo();
        WT_setTiming(fastTiming());
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", server.port()));
        engine = std::make_unique<TradeDataEngine>();
        engine->observer.attachObserver(&recorder);
        ASSERT_TRUE(engine->requestPlain("8=QEL1.0\x01" "21004=13054\x01" "2002=1\x01", 13054));
        fd = server.accept();
        ASSERT_GE(fd, 0);
        std::string expected = frame(15, 0, "8=QEL1.0\x01" "21004=13054\x01" "2002=1\x01");
        ASSERT_EQ(expected, readExact(fd, expected.size()));
    }
    void TearDown() override
    {
        // The layer stops first so that no more bytes arrive while the engine goes. The engine is
        // destroyed here because recorder, declared after it, would otherwise be gone before the
        // engine it is attached to.
        stopLayer();
        closeFd(fd);
        engine.reset();
        base::RunLoop::main().reset();
        WT_ClearServerInfo();
        WT_setTiming(WT_Timing {});
    }

    bool runUntilReplies(size_t count)
    {
        return base::RunLoop::main().runUntil([&] { return recorder.functions.size() >= count; }, kPatienceSeconds);
    }

    // The old connection closes; the next request runs on a new one and its reply is handled.
    void nextCommandOnANewConnection()
    {
        EXPECT_TRUE(waitClosed(fd, kPatienceMs));
        closeFd(fd);
        // Keeps the new request from being made while the old connection's state is still there.
        // The recorder must be empty on entry, as the final check expects 13057 alone.
        ASSERT_TRUE(waitFor([] { return WT_getServerAddr().empty(); }));
        ASSERT_TRUE(engine->requestPlain("8=QEL1.0\x01" "21004=13056\x01", 13056));
        fd = server.accept();
        ASSERT_GE(fd, 0);
        std::string expected = frame(15, 0, "8=QEL1.0\x01" "21004=13056\x01");
        EXPECT_EQ(expected, readExact(fd, expected.size()));
        ASSERT_TRUE(writeAll(fd, plainReply(13057)));
        ASSERT_TRUE(runUntilReplies(1));
        EXPECT_EQ(std::vector<int> { 13057 }, recorder.functions);
    }

    Listener server;
    int fd { -1 };
    std::unique_ptr<TradeDataEngine> engine;
    ConnectionRecorder recorder;
};

TEST_F(TradeConnectionTest, ReplySplitAcrossReadsIsParsedOnceWhole)
{
    std::string reply = plainReply(13055);
    // Cut inside the header, then inside the body: the passes for the first pieces find no
    // whole packet and leave the bytes waiting.
    const size_t cuts[] = { 10, 30 };
    size_t sent = 0;
    for (size_t cut : cuts) {
        ASSERT_TRUE(writeAll(fd, reply.substr(sent, cut - sent)));
        sent = cut;
        // The bytes come in on the layer's thread, so the test waits for the exact count before it
        // runs a pass; a pass run too early would prove nothing.
        ASSERT_TRUE(waitFor([&] { return engine->receivedBytesWaiting() == sent; }));
        base::RunLoop::main().runOnce();
        EXPECT_TRUE(recorder.functions.empty());
        EXPECT_EQ(sent, engine->receivedBytesWaiting());
    }
    ASSERT_TRUE(writeAll(fd, reply.substr(sent)));
    ASSERT_TRUE(runUntilReplies(1));
    EXPECT_EQ(std::vector<int> { 13055 }, recorder.functions);
    EXPECT_EQ(0u, engine->receivedBytesWaiting());
}

TEST_F(TradeConnectionTest, MergedRepliesAreEachHandledInOrder)
{
    std::string broken = plainReply(13057);
    // Offset 30 is the ninth body byte, so the CRC no longer fits while the lengths in the header
    // still lead to the next packet.
    broken[30] = 'X';
    ASSERT_TRUE(writeAll(fd, plainReply(13055) + broken + plainReply(13029) + plainReply(13065)));
    ASSERT_TRUE(runUntilReplies(3));
    EXPECT_EQ((std::vector<int> { 13055, 13029, 13065 }), recorder.functions);
}

TEST_F(TradeConnectionTest, ImpossibleBodyLengthClearsTheStreamAndReconnects)
{
    std::string header(22, '\0');
    // 2097152 bytes, written as both the raw and the carried length. Waiting for such a body would
    // leave the stream stuck, so the length alone must be enough to give it up.
    uint32_t huge = 2u << 20;
    std::memcpy(&header[14], &huge, 4);
    std::memcpy(&header[18], &huge, 4);
    ASSERT_TRUE(writeAll(fd, header + std::string(100, 'x')));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return engine->isCreatNewSockCtx.load(); }, kPatienceSeconds));
    EXPECT_EQ(0u, engine->receivedBytesWaiting());
    ASSERT_NO_FATAL_FAILURE(nextCommandOnANewConnection());
}

TEST_F(TradeConnectionTest, LostConnectionDropsAPartialReply)
{
    std::string reply = plainReply(13055);
    ASSERT_TRUE(writeAll(fd, reply.substr(0, 25)));
    ASSERT_TRUE(waitFor([&] { return engine->receivedBytesWaiting() == 25; }));
    closeFd(fd);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return engine->nNetWorkStatus == WT_NET_NOTIFY_CONLOST; },
                                               kPatienceSeconds));
    EXPECT_EQ(0u, engine->receivedBytesWaiting());
    // The layer reconnects by itself; a whole reply on the new connection is handled.
    fd = server.accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(writeAll(fd, reply));
    ASSERT_TRUE(runUntilReplies(1));
    EXPECT_EQ(std::vector<int> { 13055 }, recorder.functions);
}

// A reply under a length that claims more than ever follows: when the reply is given up after
// 30 s, the stream goes and the next command runs on a new connection.
class TradeConnectionManualClock : public TradeConnectionTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp sends its request, so that the 30 s of that request are
        // counted on the manual clock.
        base::RunLoop::main().setClock(clock);
        TradeConnectionTest::SetUp();
    }
    void TearDown() override
    {
        TradeConnectionTest::TearDown();
        // Comes after the engine is gone; the loop must not keep a clock that is destroyed with
        // the fixture.
        base::RunLoop::main().setClock(base::SteadyClock::shared());
    }
    base::ManualClock clock { 100.0 };
};

TEST_F(TradeConnectionManualClock, UnfinishedReplyIsDroppedWhenTheReplyIsGivenUp)
{
    std::string lying = plainReply(13055);
    // Only the carried length at offset 18 lies: 21 body bytes are there and 4000 are claimed, so
    // the 43 bytes wait as an unfinished packet.
    const uint32_t claimed = 4000;
    std::memcpy(&lying[18], &claimed, 4);
    ASSERT_TRUE(writeAll(fd, lying));
    ASSERT_TRUE(waitFor([&] { return engine->receivedBytesWaiting() == lying.size(); }));
    base::RunLoop::main().runOnce();
    base::RunLoop::main().runFor(29.9);
    EXPECT_FALSE(engine->isCreatNewSockCtx.load()) << "the reply may still come";
    base::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(engine->isCreatNewSockCtx.load());
    EXPECT_EQ(0u, engine->receivedBytesWaiting());
    ASSERT_NO_FATAL_FAILURE(nextCommandOnANewConnection());
}

} // namespace
