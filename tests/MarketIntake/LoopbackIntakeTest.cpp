#include "Core/RunLoop.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/DataEngine.h"
#include "RecordingObserver.h"
#include "Socket/Socket.h"
#include "tests/Support/Patience.h"
#include "tests/Support/ScriptedServer.h"

#include <gtest/gtest.h>


namespace {

using Bytes = std::vector<uint8_t>;

void waitThreadEnd()
{
    EndInstance();
    WaitEndInstance(testing_support::kPatienceMs);
}

// The real socket thread hands the answer over in small pieces; the main loop puts it together
// and broadcasts it once. Then the server hangs up: the failure reaches the main loop.
TEST(IntakeLoopback, ChunkedAnswerThroughTheSocketThreadIsBroadcastOnce)
{
    testing_support::ScriptedServer server;
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", server.port()), 1);
    {
        DataEngine engine;
        engine.bInitStatus = false;
        DataEngine::setReceivingEngine(&engine);
        std::vector<RecordingObserver::Call> log;
        RecordingObserver recorder(&log);
        engine.observer.attachObserver(&recorder);

        Bytes request(DataEngine::kHeaderSize);
        DataEngine::setHeader(request.data(), 2205, 0);
        engine.sendRequest(request.data(), int(request.size()));
        ASSERT_TRUE(server.waitForBytes(request.size(), testing_support::kPatienceSeconds));

        // A 2205 answer for request id 59, kind 0, 12 payload bytes, in 3-byte pieces.
        const Bytes answer = { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x0C, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
        server.sendChunks(answer, 3, 5);
        auto& loop = base::RunLoop::main();
        EXPECT_TRUE(loop.runUntil([&] { return !log.empty(); }, testing_support::kPatienceSeconds));
        loop.runFor(0.05);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].name, "responseReport");
        EXPECT_TRUE(engine.requestObserver.empty());

        server.closeConnection();
        EXPECT_TRUE(loop.runUntil([&] { return engine.health().nNetWorkStatus == NET_NOTIFY_CONLOST; },
                                  testing_support::kPatienceSeconds));
        waitThreadEnd();
        loop.runFor(0.05);
        DataEngine::setReceivingEngine(nullptr);
    }
    ClearServerInfo();
    base::RunLoop::main().reset();
}

} // namespace
