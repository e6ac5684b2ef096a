/*
 * Runs the trade engine against a simulated trade service over a loopback socket inside one
 * process. The service's event loop turns on a second thread, while the test thread turns the main
 * run loop until a recorder counter moves or the wait runs out. A test sets up the service, starts
 * the server thread, exchanges keys and then sends commands. The recorder has no lock, so its
 * callbacks must arrive on the thread that turns the main loop.
 */
#include "tests/TradeTransport/LoopbackPeer.h"

#include "Core/RunLoop.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeService.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace trade_test;

namespace {

// Function numbers are kept in order of arrival, so a test can check the sequence as well as the
// count; key replies are only counted.
struct SimulatorRecorder : WTDataEngineOberverInterface {
    void responseC(int function, void*) override { functions.push_back(function); }
    void responseD(int, void*) override { ++keyReplies; }
    std::vector<int> functions;
    int keyReplies { 0 };
};

// The client's trade connection against qel-sim's trade service, each written on its own from
// the packet tables: the key exchange and the command packets must meet in the middle.
class TradeSimulatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A proxy variable in the environment would steer the loopback connection to that proxy.
        clearProxyEnvironment();
        sim::setSimLogQuiet(true);
        stopLayer();
        WT_ClearServerInfo();
        WT_setTiming(fastTiming());
        service.addAccount({ "云岫证券", "13900000000", "通讯密码8" });
        // Port 0 lets the system choose a free port, so listener.port() is asked only after
        // listen().
        ASSERT_TRUE(listener.listen(0));
        ASSERT_EQ(1, WT_AddServerInfo("127.0.0.1", listener.port()));
        engine.observer.attachObserver(&recorder);
        // The password is read when the engine asks, so a test may still change it after SetUp.
        engine.selectedAccountPassword = [this] { return password; };
    }
    // The service is set up first: from here on only the server thread touches it.
    void startServer()
    {
        serverThread = std::thread([this] {
            while (!stopping.load())
                loop.runOnce(0.01);
        });
    }
    void TearDown() override
    {
        stopLayer();
        stopping = true;
        // A test that ended before startServer() has no thread to join, and join() on an empty
        // thread throws.
        if (serverThread.joinable())
            serverThread.join();
        // The server thread works on the listener through the loop, so it is closed only after the
        // join.
        listener.close();
        base::RunLoop::main().reset();
        WT_ClearServerInfo();
        WT_setTiming(WT_Timing {});
    }

    // True means that a reply came, not that a key was agreed: a wrong password also returns true,
    // and engine.Judgekey tells the outcomes apart.
    bool exchangeKeys(const char* mobile)
    {
        int before = recorder.keyReplies;
        engine.requestD("云岫证券", 0, mobile, 2);
        return base::RunLoop::main().runUntil([&] { return recorder.keyReplies > before; }, kPatienceSeconds);
    }
    // The replies argument is the total since the fixture began, not the number for this command;
    // the second command of a test passes 2.
    bool command(const std::string& text, size_t replies)
    {
        if (!engine.requestCBase(text.c_str()))
            return false;
        return base::RunLoop::main().runUntil([&] { return recorder.functions.size() >= replies; }, kPatienceSeconds);
    }

    sim::EventLoop loop;
    sim::TradeService service { 7 };
    sim::Listener listener { loop, service };
    std::thread serverThread;
    std::atomic<bool> stopping { false };

    std::string password { "通讯密码8" };
    TradeDataEngine engine;
    SimulatorRecorder recorder;
};

TEST_F(TradeSimulatorTest, KeyExchangeAndEncryptedCommands)
{
    startServer();
    ASSERT_TRUE(exchangeKeys("13900000000"));
    EXPECT_EQ(1, engine.Judgekey);
    EXPECT_EQ(1000u, engine.m_seq);
    EXPECT_NE(0u, engine.m_cookie);
    // The literals are split after each \x01 because a hex escape would swallow the digits that
    // follow it.
    ASSERT_TRUE(command("8=QEL1.0\x01" "21004=11116\x01" "1036=600000\x01", 1));
    ASSERT_TRUE(command("8=QEL1.0\x01" "21004=11102\x01", 2));
    EXPECT_EQ((std::vector<int> { 11117, 11103 }), recorder.functions);
}

TEST_F(TradeSimulatorTest, InnerCompressedRepliesOpen)
{
    service.setCompression(sim::TradeService::Compression::Inner);
    startServer();
    ASSERT_TRUE(exchangeKeys("13900000000"));
    ASSERT_TRUE(command("8=QEL1.0\x01" "21004=11116\x01" "1036=" + std::string(300, 'a') + "\x01", 1));
    EXPECT_EQ(std::vector<int> { 11117 }, recorder.functions);
}

TEST_F(TradeSimulatorTest, OuterCompressedRepliesOpen)
{
    service.setCompression(sim::TradeService::Compression::Outer);
    startServer();
    ASSERT_TRUE(exchangeKeys("13900000000"));
    ASSERT_TRUE(command("8=QEL1.0\x01" "21004=11118\x01" "1036=" + std::string(300, 'b') + "\x01", 1));
    EXPECT_EQ(std::vector<int> { 11119 }, recorder.functions);
}

TEST_F(TradeSimulatorTest, WrongPasswordLeavesNoKeyAndRepliesAreDropped)
{
    startServer();
    password = "猜错了";
    ASSERT_TRUE(exchangeKeys("13900000000"));
    EXPECT_EQ(0, engine.Judgekey);
    // The result is ignored: the test holds whether the request is refused at once or its reply is
    // dropped. The wait below is meant to run out.
    engine.requestCBase("8=QEL1.0\x01" "21004=11116\x01");
    EXPECT_FALSE(base::RunLoop::main().runUntil([&] { return !recorder.functions.empty(); }, 0.3));
}

TEST_F(TradeSimulatorTest, UnknownMobileIsRefusedWithAReason)
{
    startServer();
    ASSERT_TRUE(exchangeKeys("13000000000"));
    // A refusal gives 2, distinct from the 0 left by a wrong password, and comes with a text.
    EXPECT_EQ(2, engine.Judgekey);
    EXPECT_EQ("该手机号码尚未登记", engine.Str21009);
}

TEST_F(TradeSimulatorTest, PlainRequestBeforeAnyKey)
{
    startServer();
    ASSERT_TRUE(engine.request13028("13900000000", "1"));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !recorder.functions.empty(); }, kPatienceSeconds));
    EXPECT_EQ(std::vector<int> { 13029 }, recorder.functions);
}

} // namespace
