// An engine that goes while its socket thread is still delivering: in a test that ends early,
// and at the program's exit, when the program's engine is destroyed with the other statics.
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "tests/Support/Patience.h"
#include "tests/Support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using testing_support::ScriptedServer;

constexpr size_t kStreamBytes = 256 * 1024;

// Empty packets of no asked-for type: enough to keep the thread handing bytes over a while.
std::vector<uint8_t> stream()
{
    return std::vector<uint8_t>(kStreamBytes, 0);
}

bool receiving(DataEngine& engine)
{
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::duration<double>(testing_support::kPatienceSeconds);
    while (engine.receivedByteCount() == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The server hangs up: the thread reports the loss through its callback, then dials again. The
// new accept shows the report has been made.
bool hangUpAndSeeTheRedial(ScriptedServer& server)
{
    const int accepts = server.acceptCount();
    server.closeConnection();
    return server.waitForAccepts(accepts + 1, testing_support::kPatienceSeconds);
}

TEST(EngineTeardown, AnEngineDestroyedMidStreamIsReachedNoMore)
{
    ScriptedServer server;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        auto engine = std::make_unique<DataEngine>();
        DataEngine::setReceivingEngine(engine.get());
        const int accepts = server.acceptCount();
        ASSERT_EQ(InitialInstance("127.0.0.1", server.port(), &DataEngine::recvDataFunc, 1), 1);
        ASSERT_TRUE(server.waitForAccepts(accepts + 1, testing_support::kPatienceSeconds));
        server.send(stream());
        ASSERT_TRUE(receiving(*engine));

        // Gone mid-stream, with passes of its own still queued on the main loop.
        engine.reset();
        ASSERT_TRUE(hangUpAndSeeTheRedial(server));
        while (base::RunLoop::main().runOnce()) {
        }
        EndInstance();
        ASSERT_TRUE(WaitEndInstance(testing_support::kPatienceMs));
    }
    base::RunLoop::main().reset();
}

// In a child process: the program's engine fed by the socket thread, then exit. The server and
// the hang-up that holds the exit open are made before the engine, so they go after it.
[[noreturn]] void exitWhileTheThreadDelivers()
{
    static ScriptedServer server;
    struct HangUpAtExit {
        ~HangUpAtExit() { hangUpAndSeeTheRedial(server); }
    };
    static HangUpAtExit hangUp;

    DataEngine& engine = DataEngine::Instance();
    DataEngine::setReceivingEngine(nullptr);
    if (InitialInstance("127.0.0.1", server.port(), &DataEngine::recvDataFunc, 1) != 1
        || !server.waitForAccepts(1, testing_support::kPatienceSeconds))
        std::_Exit(2);
    server.send(stream());
    if (!receiving(engine))
        std::_Exit(3);
    std::exit(0);
}

TEST(EngineTeardown, ExitWhileTheSocketThreadDeliversTouchesNoDestroyedEngine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileTheThreadDelivers(), testing::ExitedWithCode(0), "");
}

} // namespace
