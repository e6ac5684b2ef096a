#include "tests/TradeEngine/TradeEngineFixture.h"

#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeService.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace trade_engine_test;

namespace {

const std::string kHoldings = "8=QEL1.0|21004=11147|1289=1|21000=1|21002=0|1036=600000|21003=|";
const std::string kAssets = "8=QEL1.0|21004=11105|21000=1|21002=0|1042=1|21003=|";

// The engine over the real socket layer against qel-sim's trade service in scripted mode, on
// loopback; the main run loop's clock is manual so that the heartbeat comes when told.
class TradeScriptedServer : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv(name);
        sim::setSimLogQuiet(true);
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(clock);
        WT_EndInstance();
        WT_ClearServerInfo();
        clearTradeSession();
        std::strcpy(PROTECTOR.minutes, "0");
        service.addAccount({ "云岫证券", "13900000000", "通讯密码8" });
        service.setEventLoop(&loop);
        ASSERT_TRUE(listener.listen(0));
        engine.InitSockServerList({ { "127.0.0.1", listener.port() } });
        engine.observer.attachObserver(&recorder);
        engine.selectedAccountPassword = [] { return std::string("通讯密码8"); };
    }
    void TearDown() override
    {
        WT_EndInstance();
        waitLayerGone();
        stopping = true;
        if (serverThread.joinable())
            serverThread.join();
        listener.close();
        engine.observer.deatchObserver(&recorder);
        clearTradeSession();
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
        WT_ClearServerInfo();
    }

    static void waitLayerGone()
    {
        WT_WaitEndInstance(testing_support::kPatienceMs);
    }

    // The script is set before the server thread starts; from then on only that thread uses it.
    void start(sim::TradeService::ScriptHook script)
    {
        service.setScript(std::move(script));
        serverThread = std::thread([this] {
            while (!stopping.load())
                loop.runOnce(0.01);
        });
        engine.requestD("云岫证券", 0, "13900000000", 2);
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder.keyReplies > 0; },
                                                   testing_support::kPatienceSeconds));
        ASSERT_EQ(1, engine.Judgekey);
    }
    bool waitReplies(size_t count, double seconds = testing_support::kPatienceSeconds)
    {
        return base::RunLoop::main().runUntil([&] { return recorder.functions.size() >= count; }, seconds);
    }
    // The broker goes away: its server stops and its port refuses connections.
    void brokerGone()
    {
        m_port = listener.port();
        stopping = true;
        serverThread.join();
        listener.close();
    }
    void brokerBack()
    {
        ASSERT_TRUE(listener.listen(m_port));
        stopping = false;
        serverThread = std::thread([this] {
            while (!stopping.load())
                loop.runOnce(0.01);
        });
    }
    uint16_t m_port { 0 };

    base::ManualClock clock { 1000.0 };
    sim::EventLoop loop;
    sim::TradeService service { 11 };
    sim::Listener listener { loop, service };
    std::thread serverThread;
    std::atomic<bool> stopping { false };
    TradeDataEngine engine;
    Recorder recorder;
};

TEST_F(TradeScriptedServer, ReplySplitOverThreeWritesIsDispatchedOnce)
{
    start([](sim::TradeService::Script& s, int, const std::string&) {
        std::vector<uint8_t> packet = s.sealed(soh(kHoldings));
        size_t a = 5, b = 40; // inside the header, then inside the body
        s.write({ packet.begin(), packet.begin() + long(a) });
        s.writeAfter(0.05, { packet.begin() + long(a), packet.begin() + long(b) });
        s.writeAfter(0.10, { packet.begin() + long(b), packet.end() });
    });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11146|").c_str()));
    ASSERT_TRUE(waitReplies(1));
    base::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(std::vector<int> { 11147 }, recorder.functions);
    EXPECT_EQ(0u, engine.receivedBytesWaiting());
}

TEST_F(TradeScriptedServer, MergedRepliesAreBothDispatchedInOrder)
{
    start([](sim::TradeService::Script& s, int, const std::string&) {
        std::vector<uint8_t> both = s.sealed(soh(kAssets));
        std::vector<uint8_t> second = s.sealed(soh(kHoldings));
        both.insert(both.end(), second.begin(), second.end());
        s.write(both);
    });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    ASSERT_TRUE(waitReplies(2));
    EXPECT_EQ((std::vector<int> { 11105, 11147 }), recorder.functions);
}

TEST_F(TradeScriptedServer, StrayPacketsAreDroppedAndTheGoodOneStillHandled)
{
    start([](sim::TradeService::Script& s, int, const std::string&) {
        std::vector<uint8_t> bytes;
        auto add = [&](const std::vector<uint8_t>& p) { bytes.insert(bytes.end(), p.begin(), p.end()); };
        add(s.packet(12, std::vector<uint8_t>(32, 7), true));           // CRC broken
        add(s.packet(12, std::vector<uint8_t>(32, 7)));                 // not sealed under the key
        add(s.plainPacket(soh("8=QEL1.0|21004=11147|1289=0|")));          // plain reply to a sealed function
        add(s.packet(13, std::vector<uint8_t>(40, 1)));                 // key exchange nobody asked for
        add(s.packet(99, std::vector<uint8_t>(3, 0)));                  // unknown type
        add(s.sealed(soh(kHoldings)));
        s.write(bytes);
    });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11146|").c_str()));
    ASSERT_TRUE(waitReplies(1));
    base::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(std::vector<int> { 11147 }, recorder.functions);
    EXPECT_EQ(1, recorder.keyReplies);
    EXPECT_EQ(1, engine.Judgekey);
}

TEST_F(TradeScriptedServer, RepliesCompressedInsideTheCommandHeader)
{
    service.setCompression(sim::TradeService::Compression::Inner);
    start([](sim::TradeService::Script& s, int function, const std::string&) {
        std::string text = "8=QEL1.0|21004=" + std::to_string(function + 1) + "|1208=" + std::string(300, 'z') + "|";
        s.write(s.sealed(soh(text)));
    });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11106|").c_str()));
    ASSERT_TRUE(waitReplies(1));
    EXPECT_EQ(std::vector<int> { 11107 }, recorder.functions);
}

TEST_F(TradeScriptedServer, RepliesCompressedInTheOuterHeader)
{
    service.setCompression(sim::TradeService::Compression::Outer);
    start([](sim::TradeService::Script& s, int function, const std::string&) {
        std::string text = "8=QEL1.0|21004=" + std::to_string(function + 1) + "|1208=" + std::string(300, 'z') + "|";
        s.write(s.sealed(soh(text)));
    });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11108|").c_str()));
    ASSERT_TRUE(waitReplies(1));
    EXPECT_EQ(std::vector<int> { 11109 }, recorder.functions);
}

TEST_F(TradeScriptedServer, FailureReplyCarriesTheServersText)
{
    start([](sim::TradeService::Script& s, int function, const std::string&) {
        s.write(s.sealed(soh("8=QEL1.0|21004=" + std::to_string(function) + "|21008=-3|21009=委托数量超限|")));
    });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11116|").c_str()));
    ASSERT_TRUE(waitReplies(1));
    EXPECT_EQ(std::vector<int> { 11116 }, recorder.functions);
    EXPECT_EQ("委托数量超限", engine.Str21009);
}

TEST_F(TradeScriptedServer, HeartbeatReachesTheServerAndItsReplyIsNotBroadcast)
{
    fillSession();
    start([](sim::TradeService::Script& s, int, const std::string&) { s.write(s.sealed(soh(kAssets))); });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    ASSERT_TRUE(waitReplies(1));
    base::RunLoop::main().runFor(90);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return service.heartbeats() == 1; },
                                               testing_support::kPatienceSeconds));
    // The heartbeat's reply arrives and is opened, but no screen hears of it.
    base::RunLoop::main().runUntil([&] { return false; }, 0.3);
    EXPECT_EQ(std::vector<int> { 11105 }, recorder.functions);
    EXPECT_EQ(0u, engine.receivedBytesWaiting());
}

} // namespace

// The broker goes and comes back while the lost connection's failures still wait for the main
// thread, which meanwhile starts a new connection for a command: those failures are over. No
// network alert stands over the working connection, and the next command goes on it.
// A query followed by a newer one before its reply came: on the same connection its reply answers
// it, and is dropped when the newer query is of its function (the screens' request type tag
// names the newer one by then), dispatched when of another; lost with its connection, it takes
// no later reply.
TEST_F(TradeScriptedServer, AReplacedQuerysReplyAnswersItAndNoNewerOne)
{
    enum class First { AnsweredLate, OtherFunctionAnsweredLate, LostWithItsConnection };
    struct Case {
        const char* name;
        First first;
        const char* firstText;
        std::vector<int> heard;
    } cases[] = {
        { "same function", First::AnsweredLate, "8=QEL1.0|21004=11146|1277=1|", { 11147 } },
        { "another function", First::OtherFunctionAnsweredLate, "8=QEL1.0|21004=11104|", { 11105, 11147 } },
        { "lost", First::LostWithItsConnection, "8=QEL1.0|21004=11146|1277=1|", { 11147 } },
    };
    const First* current = nullptr;
    // Each request's reply carries its own quantity: the first's "1", the second's "2".
    start([&current](sim::TradeService::Script& s, int function, const std::string& text) {
        const bool second = text.find("1277=2") != std::string::npos;
        auto reply = [&](int f, const char* quantity) {
            return s.sealed(soh("8=QEL1.0|21004=" + std::to_string(f + 1) + "|1289=1|21000=1|21002=0|1061=" + quantity +
                                "|21003=|"));
        };
        if (!second) {
            if (*current == First::LostWithItsConnection)
                s.close();
            return;
        }
        // In the order of the requests: the first's, then the second's.
        std::vector<uint8_t> both = *current == First::LostWithItsConnection ? std::vector<uint8_t> {}
                                    : *current == First::AnsweredLate       ? reply(11146, "1")
                                                                             : reply(11104, "1");
        std::vector<uint8_t> own = reply(function, "2");
        both.insert(both.end(), own.begin(), own.end());
        s.write(both);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c.first;
        recorder.functions.clear();
        engine.GFCX1061.clear();
        const uint64_t serial = WT_getConnectionSerial();
        ASSERT_TRUE(engine.requestCBase(soh(c.firstText).c_str()));
        // The first is on the wire (or its connection gone) before the second is built.
        ASSERT_TRUE(testing_support::waitFor([] { return WT_getAskNum() == 0; }, testing_support::kPatienceSeconds));
        if (c.first == First::LostWithItsConnection) {
            ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return WT_getConnectionSerial() > serial; },
                                                       testing_support::kPatienceSeconds));
        }
        ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11146|1277=2|").c_str()));
        ASSERT_TRUE(waitReplies(c.heard.size()));
        base::RunLoop::main().runUntil([] { return false; }, 0.2);
        EXPECT_EQ(c.heard, recorder.functions);
        EXPECT_EQ("2", engine.GFCX1061);
        EXPECT_TRUE(engine.awaitedReplies().empty());
    }
}

TEST_F(TradeScriptedServer, FailuresOfAnEndedConnectionAreOverOnceANewOneStarts)
{
    struct OneAttempt {
        OneAttempt()
        {
            WT_Timing timing;
            timing.connectAttempts = 1;
            WT_setTiming(timing);
        }
        ~OneAttempt() { WT_setTiming(WT_Timing {}); }
    } oneAttempt;
    auto fake = std::make_unique<FakeAlert>();
    FakeAlert* alert = fake.get();
    engine.setNetworkAlert(std::move(fake));
    start([](sim::TradeService::Script&, int, const std::string&) {});

    // The broker stops: the connection is lost and the one attempt to dial again is refused. The
    // main loop does not run meanwhile, so both codes wait for it.
    const uint16_t port = listener.port();
    stopping = true;
    serverThread.join();
    listener.close();
    ASSERT_TRUE(testing_support::waitFor([] { return WT_getThreadStatus() == 0; }, testing_support::kPatienceSeconds));

    // Back on its port; a key exchange asked for starts a new connection before the codes are seen.
    ASSERT_TRUE(listener.listen(port));
    stopping = false;
    serverThread = std::thread([this] {
        while (!stopping.load())
            loop.runOnce(0.01);
    });
    engine.requestD("云岫证券", 0, "13900000000", 2);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder.keyReplies > 1; }, testing_support::kPatienceSeconds));
    EXPECT_EQ(0, alert->shown) << alert->messages.back();
    EXPECT_FALSE(engine.isCreatNewSockCtx.load()) << "the next send would end the working connection";
    EXPECT_NE(0, WT_getThreadStatus());
}

namespace {

// How the reply of an order, cancel or transfer is lost after a query went out behind it, or
// that it comes late, behind the query's, or after the 30 s notice, or after a quiet span that
// would have closed the connection for idleness; or how the instruction never leaves: no
// connection is made within its 30 s, the layer dialling slowly or spending its attempts (it
// dials on at its patient pace while the instruction waits); or how it is confirmed while the
// broker restarts (hangs up, closes one connection unheard, refuses for a while) and goes out
// once it answers. Held: never answered, and the next instruction of the
// same function follows on the same connection; HeldThenOther: one of another function does.
enum class Loss {
    Held,
    HeldThenOther,
    Cut,
    Garbled,
    IdleCloseDue,
    Late,
    LateAfterNotice,
    NeverSent,
    AttemptsRunOut,
    BrokerRestart
};

std::string lossName(Loss loss)
{
    switch (loss) {
    case Loss::Held: return "Held";
    case Loss::HeldThenOther: return "HeldThenOther";
    case Loss::Cut: return "Cut";
    case Loss::Garbled: return "Garbled";
    case Loss::IdleCloseDue: return "IdleCloseDue";
    case Loss::Late: return "Late";
    case Loss::LateAfterNotice: return "LateAfterNotice";
    case Loss::NeverSent: return "NeverSent";
    case Loss::AttemptsRunOut: return "AttemptsRunOut";
    case Loss::BrokerRestart: return "BrokerRestart";
    }
    return {};
}

// What the screens heard of an instruction, and what reached the broker.
class InstructionOutcomes : public TradeScriptedServer {
protected:
    void TearDown() override
    {
        TradeScriptedServer::TearDown();
        WT_setTiming(WT_Timing {});
    }
    // The failures of function told with text.
    int told(int function, const char* text) const
    {
        int n = 0;
        for (size_t i = 0; i < recorder.functions.size(); ++i)
            n += recorder.functions[i] == function && recorder.errors[i] == text;
        return n;
    }
    int told(int function) const { return told(function, TradeDataEngine::unknownOutcomeText(function)); }
    long results(int instruction) const
    {
        return std::count(recorder.functions.begin(), recorder.functions.end(), instruction + 1);
    }
    // While the broker is gone, its port accepts one connection and closes it unheard, as a
    // server going down may; then it refuses again.
    void oneConnectionClosedUnheard()
    {
        const int fd = testing_support::listenLoopbackAt(m_port, 1);
        ASSERT_GE(fd, 0);
        pollfd wait { fd, POLLIN, 0 };
        ASSERT_EQ(1, ::poll(&wait, 1, testing_support::kPatienceMs));
        ::close(::accept(fd, nullptr, nullptr));
        ::close(fd);
    }
    int onTheWire(int function) const
    {
        int n = 0;
        for (const std::string& text : service.received())
            n += text.find("\x01" "21004=" + std::to_string(function) + "\x01") != std::string::npos;
        return n;
    }
    bool confirm(int function)
    {
        return engine.requestCBase(soh("8=QEL1.0|21004=" + std::to_string(function) + "|").c_str());
    }
    static std::string resultOf(int function)
    {
        return soh("8=QEL1.0|21004=" + std::to_string(function + 1) + "|21000=1|21002=0|21003=|");
    }
    // The command packets (heartbeats too) reached the broker numbered as the key exchange began
    // them, each the last one's plus one, in the order they came.
    testing::AssertionResult numberedInOrder() const
    {
        const std::vector<uint32_t> numbers = service.sequences();
        for (size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] != 1000 + i)
                return testing::AssertionFailure() << "packet " << i << " of " << numbers.size() << " carries "
                                                   << numbers[i] << ", the broker expects " << 1000 + i;
        return testing::AssertionSuccess() << numbers.size() << " packets";
    }
};

class TradeAwaitedInstruction : public InstructionOutcomes, public testing::WithParamInterface<std::tuple<int, Loss>> {};

std::vector<uint8_t> lyingLength(sim::TradeService::Script& s)
{
    std::vector<uint8_t> packet = s.packet(12, std::vector<uint8_t>(8, 1));
    for (size_t i = 18; i < 22; ++i)
        packet[i] = 0xFF;
    return packet;
}

} // namespace


// Told exactly once, and the last word the truth: the unknown outcome when the reply is lost
// however it is (30 s on the clock, the broker ending the connection, qel ending it on a garbled
// stream); the result when it comes late, before the notice or after it (then after the notice),
// also after a quiet longer than the idle span, for the connection is not closed under an
// awaited reply; "not sent" when the instruction never left, at its 30 s, however many attempts
// the layer made to connect meanwhile (running out of them does not end its wait); the result when
// the broker restarts around it, for refused connects are not dialled again at once. The query in
// between changes none of it; the instruction goes out at most once; the next instruction is
// answered by its own reply and leaves nothing awaited: one of the same function behind one
// given up on goes on a fresh connection, so the reply owed on the old one is never taken for its.
TEST_P(TradeAwaitedInstruction, ToldOnceWhateverHappensToTheReply)
{
    const auto [instruction, loss] = GetParam();
    recorder.engine = &engine;
    const bool unsent = loss == Loss::NeverSent || loss == Loss::AttemptsRunOut;
    const int other = instruction == trade_fn::kOrder ? trade_fn::kCancelOrder : trade_fn::kOrder;
    const int next = loss == Loss::HeldThenOther ? other : instruction;
    auto answers = [&] { return std::count(recorder.functions.begin(), recorder.functions.end(), 11105); };
    auto queries = std::make_shared<std::atomic<int>>(0);
    auto instructions = std::make_shared<std::atomic<int>>(0);
    start([instruction, other, loss, unsent, queries, instructions](sim::TradeService::Script& s, int function,
                                                                    const std::string&) {
        if (function == other) {
            s.write(s.sealed(resultOf(other)));
            return;
        }
        if (function == instruction) {
            // The next instruction of the function is answered at once; the first one never
            // arrives when it was not sent, and comes two idle spans late when they are short.
            const int n = ++*instructions;
            if (n > 1 || unsent || loss == Loss::BrokerRestart)
                s.write(s.sealed(resultOf(instruction)));
            else if (loss == Loss::IdleCloseDue)
                s.writeAfter(0.6, s.sealed(resultOf(instruction)));
            return;
        }
        ++*queries;
        if (loss == Loss::LateAfterNotice && *queries == 2)
            s.write(s.sealed(resultOf(instruction)));
        s.write(s.sealed(soh(kAssets)));
        if (*queries > 1)
            return;
        if (loss == Loss::Late)
            s.write(s.sealed(resultOf(instruction)));
        else if (loss == Loss::Cut)
            s.close();
        else if (loss == Loss::Garbled)
            s.write(lyingLength(s));
    });
    if (loss == Loss::IdleCloseDue) {
        // A connection of its own that the layer would close 0.3 s after the last data.
        WT_Timing timing;
        timing.idleSpanMs = 300;
        WT_setTiming(timing);
        engine.isCreatNewSockCtx = true;
    }
    if (unsent) {
        // The instruction goes to a new connection while the broker refuses every one: the layer
        // dials without end, pausing longer than the test lasts, or spends its two attempts and
        // dials on at its patient pace.
        brokerGone();
        WT_Timing timing;
        timing.connectAttempts = loss == Loss::NeverSent ? 1000 : 2;
        timing.retryDelayMs = loss == Loss::NeverSent ? 60 * testing_support::kPatienceMs : 10;
        timing.patientDelayMs = 10;
        WT_setTiming(timing);
        engine.isCreatNewSockCtx = true;
    }
    const char* notSent = TradeDataEngine::notSentText(instruction);
    ASSERT_NE(nullptr, notSent);
    if (loss == Loss::BrokerRestart) {
        // The broker hangs up, its port closes one more connection unheard, then refuses. The
        // order is confirmed now, in the back-off after the unheard connection, which it cuts
        // short; the refusals after it are paced whatever waits, so that the broker is back
        // after two of those pauses and before the attempts are used up.
        const uint64_t serial = WT_getConnectionSerial();
        brokerGone();
        oneConnectionClosedUnheard();
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return WT_getConnectionSerial() >= serial + 2; },
                                                   testing_support::kPatienceSeconds));
        const long paused = WT_threadWaits().timedOut;
        ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=" + std::to_string(instruction) + "|").c_str()));
        base::RunLoop::main().runUntil(
            [&] { return WT_threadWaits().timedOut >= paused + 2 || told(instruction, notSent) > 0; },
            testing_support::kPatienceSeconds);
        EXPECT_EQ(0, told(instruction, notSent)) << "the attempts were spent at once";
        brokerBack();
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] { return results(instruction) > 0 || told(instruction, notSent) > 0; },
            testing_support::kPatienceSeconds));
    } else {
        ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=" + std::to_string(instruction) + "|").c_str()));
    }
    if (loss == Loss::AttemptsRunOut) {
        // Three refusals more than its attempts allow, and the thread still dials.
        const long paused = WT_threadWaits().timedOut;
        base::RunLoop::main().runUntil(
            [&] { return WT_threadWaits().timedOut >= paused + 4 || told(instruction, notSent) > 0; },
            testing_support::kPatienceSeconds);
        EXPECT_EQ(0, told(instruction, notSent)) << "told before its 30 s, the layer's attempts spent";
        EXPECT_EQ(1, WT_getThreadStatus());
    }
    if (unsent) {
        base::RunLoop::main().runFor(29);
        EXPECT_EQ(0, told(instruction, notSent));
        base::RunLoop::main().runFor(1.5);
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return told(instruction, notSent) > 0; },
                                                   testing_support::kPatienceSeconds));
        EXPECT_TRUE(engine.awaitedReplies().empty()) << "nothing awaits an instruction never sent";
        WT_setTiming(WT_Timing {});
        brokerBack();
    } else if (loss != Loss::BrokerRestart) {
        ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
        ASSERT_TRUE(waitReplies(1));
        EXPECT_EQ(11105, recorder.functions.front());
        const bool held = loss == Loss::Held || loss == Loss::HeldThenOther;
        if (held || loss == Loss::LateAfterNotice) {
            base::RunLoop::main().runFor(29);
            EXPECT_EQ(0, told(instruction));
            base::RunLoop::main().runFor(1.5);
        }
        const bool answered = loss == Loss::Late || loss == Loss::IdleCloseDue;
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] { return answered ? results(instruction) > 0 : told(instruction) > 0; },
            testing_support::kPatienceSeconds));
        if (loss == Loss::LateAfterNotice) {
            // The next query brings the reply given up on: the instruction's result, after its notice.
            ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
            // The query's own answer too, which follows the result: a slow machine may read it in
            // a later pass, where it would pass for the next query's.
            ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(instruction) > 0 && answers() == 2; },
                                                       testing_support::kPatienceSeconds));
            const auto notice = std::find(recorder.functions.begin(), recorder.functions.end(), instruction);
            const auto answer = std::find(recorder.functions.begin(), recorder.functions.end(), instruction + 1);
            EXPECT_LT(notice, answer) << "the result is the last word";
        }
    }

    // Later: the clock well past 30 s, the connection made again for another query, but where the
    // broker held the reply: there the next instruction follows on the connection that owes it.
    const bool sameConnection = loss == Loss::Held || loss == Loss::HeldThenOther;
    base::RunLoop::main().runFor(60);
    WT_setTiming(WT_Timing {});
    if (!sameConnection)
        engine.isCreatNewSockCtx = true;
    const long answered = answers();
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answers() > answered; }, testing_support::kPatienceSeconds));
    base::RunLoop::main().runFor(60);
    const bool answeredFirst = loss == Loss::Late || loss == Loss::LateAfterNotice || loss == Loss::IdleCloseDue
                               || loss == Loss::BrokerRestart;
    const bool unknown = !unsent && (!answeredFirst || loss == Loss::LateAfterNotice);
    EXPECT_EQ(unknown ? 1 : 0, told(instruction));
    EXPECT_EQ(unsent ? 1 : 0, told(instruction, notSent));
    EXPECT_EQ(answeredFirst ? 1 : 0, results(instruction));
    EXPECT_EQ(told(instruction) + told(instruction, notSent),
              std::count(recorder.functions.begin(), recorder.functions.end(), instruction));
    EXPECT_EQ(unsent ? 0 : 1, onTheWire(instruction));

    // The next instruction: its own reply answers it, nothing is left awaited and nothing more is
    // told. One of the function given up on goes on a new connection; one of another function
    // on the connection as it is.
    const size_t before = recorder.functions.size();
    const int connections = service.connections();
    const long resultsBefore = results(next);
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=" + std::to_string(next) + "|").c_str()));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(next) > resultsBefore; },
                                               testing_support::kPatienceSeconds));
    base::RunLoop::main().runFor(60);
    EXPECT_EQ(std::vector<int> { next + 1 }, std::vector<int>(recorder.functions.begin() + long(before), recorder.functions.end()));
    EXPECT_EQ(next == instruction ? (unsent ? 1 : 2) : 1, onTheWire(next));
    EXPECT_EQ(unsent ? 0 : 1, onTheWire(instruction) - (next == instruction ? 1 : 0));
    if (sameConnection) {
        EXPECT_EQ(connections + (next == instruction ? 1 : 0), service.connections());
    }
    EXPECT_TRUE(engine.awaitedReplies().empty());
}

INSTANTIATE_TEST_SUITE_P(
    OrdersCancelsTransfers, TradeAwaitedInstruction,
    testing::Combine(testing::Values(trade_fn::kOrder, trade_fn::kCancelOrder, trade_fn::kBankTransfer,
                                     trade_fn::kFundOrder, trade_fn::kFundsAllocation),
                     testing::Values(Loss::Held, Loss::HeldThenOther, Loss::Cut, Loss::Garbled, Loss::IdleCloseDue,
                                     Loss::Late, Loss::LateAfterNotice, Loss::NeverSent, Loss::AttemptsRunOut,
                                     Loss::BrokerRestart)),
    [](const testing::TestParamInfo<std::tuple<int, Loss>>& info) {
        return std::to_string(std::get<0>(info.param)) + lossName(std::get<1>(info.param));
    });

// An order never answered is given up on at 30 s; the connection that owes its reply stays up
// (a query is answered on it meanwhile). The second order is not sent on it: that connection
// ends first, and the second order goes out on a fresh one, where the broker's answer is the
// second order's result and nothing else. The first stays unknown, as told; had the second
// gone on the old connection, its reply would have been taken for the first's late one and the
// second told unknown at its 30 s. Neither order goes out twice.
TEST_F(TradeScriptedServer, AnOrderAfterOneGivenUpOnGoesOnAFreshConnection)
{
    recorder.engine = &engine;
    auto orders = std::make_shared<std::atomic<int>>(0);
    start([orders](sim::TradeService::Script& s, int function, const std::string&) {
        if (function != trade_fn::kOrder) {
            s.write(s.sealed(soh(kAssets)));
            return;
        }
        if (++*orders > 1)
            s.write(s.sealed(soh("8=QEL1.0|21004=11117|21000=1|21002=0|1042=77|21003=|")));
    });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11116|").c_str()));
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    ASSERT_TRUE(waitReplies(1));
    base::RunLoop::main().runFor(30.5);
    ASSERT_EQ((std::vector<int> { 11105, 11116 }), recorder.functions);
    EXPECT_EQ(TradeDataEngine::unknownOutcomeText(11116), recorder.errors[1]);

    const int connections = service.connections();
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11116|").c_str()));
    ASSERT_TRUE(waitReplies(3));
    EXPECT_EQ((std::vector<int> { 11105, 11116, 11117 }), recorder.functions);
    EXPECT_EQ("77", engine.GPWT1042);
    EXPECT_EQ(0u, engine.lateReply);
    EXPECT_EQ(connections + 1, service.connections());
    EXPECT_TRUE(engine.awaitedReplies().empty());
    base::RunLoop::main().runFor(30.5);
    EXPECT_EQ((std::vector<int> { 11105, 11116, 11117 }), recorder.functions) << "the second order's result stands";
    const std::vector<std::string> received = service.received();
    EXPECT_EQ(2, std::count_if(received.begin(), received.end(),
                               [](const std::string& t) { return t.find("21004=11116") != std::string::npos; }));
}

// The broker stops reading; the heartbeat is handed over, then the broker hangs up and comes
// back. Whether the heartbeat was written into the dead connection or still waited to go, it
// goes out on the next one, once, and its reply reaches no screen.
TEST_F(TradeScriptedServer, AHeartbeatLostWithItsConnectionGoesOutOnTheNext)
{
    fillSession();
    start([](sim::TradeService::Script& s, int, const std::string&) { s.write(s.sealed(soh(kAssets))); });
    ASSERT_TRUE(engine.requestCBase(soh("8=QEL1.0|21004=11104|").c_str()));
    ASSERT_TRUE(waitReplies(1));
    m_port = listener.port();
    stopping = true;
    serverThread.join();
    base::RunLoop::main().runFor(TradeDataEngine::kHeartInterval);
    listener.close();
    brokerBack();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return service.heartbeats() == 1; },
                                               testing_support::kPatienceSeconds));
    base::RunLoop::main().runUntil([&] { return false; }, 0.3);
    EXPECT_EQ(1, service.heartbeats());
    EXPECT_EQ(std::vector<int> { 11105 }, recorder.functions);
}

namespace {

// The pauses the socket thread takes over `seconds` of refused connects at the real pace: the
// plain delay after each of its attempts, then its patient pace.
int pausesOver(double seconds)
{
    const WT_Timing real;
    int pauses = 0;
    double at = 0;
    for (int attempt = 1;; ++attempt) {
        at += (attempt < real.connectAttempts ? real.retryDelayMs : real.patientDelayMs) / 1000.0;
        if (at > seconds)
            return pauses;
        ++pauses;
    }
}

class TradeInstructionThroughARestart : public InstructionOutcomes,
                                        public testing::WithParamInterface<std::tuple<int, double>> {};

} // namespace

// The broker stops and refuses connections for a while; an instruction is confirmed as it goes.
// The socket thread spends its ten attempts and dials on at its patient pace while the
// instruction waits (here twenty times faster than the real pace, and the broker refuses as often
// as it would over the span): a broker back within the instruction's 30 s carries it, sent once,
// and its own result is the last word; one that stays away past them leaves it told "not sent" at
// its 30 s, and it never reaches the broker. Before, the ten attempts ran out in 2 s and the
// instruction was told "not sent" then, however soon the broker came back. No network alert
// stands over it: the one loss is the first failure, and the thread's giving up after the 30 s
// is what the notice said.
TEST_P(TradeInstructionThroughARestart, SentOnceWhenTheBrokerIsBackWithinItsThirtySeconds)
{
    const auto [instruction, refused] = GetParam();
    recorder.engine = &engine;
    WT_Timing scaled;
    scaled.retryDelayMs = 10;
    scaled.patientDelayMs = 50;
    WT_setTiming(scaled);
    const int query = trade_fn::kAssets;
    auto fake = std::make_unique<FakeAlert>();
    FakeAlert* alert = fake.get();
    engine.setNetworkAlert(std::move(fake));
    start([instruction](sim::TradeService::Script& s, int function, const std::string&) {
        s.write(s.sealed(function == instruction ? resultOf(instruction) : soh(kAssets)));
    });
    const char* notSent = TradeDataEngine::notSentText(instruction);
    const bool backInTime = refused < TradeDataEngine::kReplyTimeout;

    const uint64_t serial = WT_getConnectionSerial();
    const long paused = WT_threadWaits().timedOut;
    brokerGone();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return WT_getConnectionSerial() > serial; },
                                               testing_support::kPatienceSeconds));
    ASSERT_TRUE(confirm(instruction));
    const int refusals = pausesOver(std::min(refused, TradeDataEngine::kReplyTimeout));
    base::RunLoop::main().runUntil(
        [&] { return WT_threadWaits().timedOut >= paused + refusals || told(instruction, notSent) > 0; },
        testing_support::kPatienceSeconds);
    base::RunLoop::main().runFor(std::min(refused, 29.5));
    EXPECT_EQ(0, told(instruction, notSent)) << "told before its 30 s";
    if (!backInTime) {
        base::RunLoop::main().runFor(1);
        EXPECT_EQ(1, told(instruction, notSent)) << "not sent, at its 30 s";
        // Taken back, it no longer keeps the thread dialling.
        ASSERT_TRUE(base::RunLoop::main().runUntil([] { return WT_getThreadStatus() == 0; },
                                                   testing_support::kPatienceSeconds));
        base::RunLoop::main().runFor(0);
    }
    EXPECT_EQ(0, alert->shown) << alert->messages.back();
    brokerBack();
    if (backInTime) {
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(instruction) > 0; },
                                                   testing_support::kPatienceSeconds));
    }

    // Later, a query: its answer, and nothing more of the instruction.
    base::RunLoop::main().runFor(60);
    ASSERT_TRUE(confirm(query));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(query) > 0; }, testing_support::kPatienceSeconds));
    base::RunLoop::main().runFor(60);
    EXPECT_EQ(backInTime ? 1 : 0, onTheWire(instruction));
    EXPECT_EQ(backInTime ? 1 : 0, results(instruction));
    EXPECT_EQ(backInTime ? 0 : 1, told(instruction, notSent));
    EXPECT_EQ(0, told(instruction));
    EXPECT_EQ(told(instruction, notSent), std::count(recorder.functions.begin(), recorder.functions.end(), instruction));
    EXPECT_TRUE(engine.awaitedReplies().empty());
}

INSTANTIATE_TEST_SUITE_P(
    RefusedFor, TradeInstructionThroughARestart,
    testing::Combine(testing::Values(trade_fn::kOrder, trade_fn::kCancelOrder, trade_fn::kBankTransfer,
                                     trade_fn::kFundOrder, trade_fn::kFundsAllocation),
                     testing::Values(1.5, 5.0, 12.0, 35.0)),
    [](const testing::TestParamInfo<std::tuple<int, double>>& info) {
        return std::to_string(std::get<0>(info.param)) + "After" + std::to_string(int(std::get<1>(info.param) * 10))
               + "ds";
    });

namespace {

class TradeInstructionOfferedAgain : public InstructionOutcomes, public testing::WithParamInterface<int> {};

} // namespace

// An instruction waits for a connection while the broker refuses; meanwhile the connection is
// replaced (a new server list arrived, and the next request starts a new one), which drops what
// waited unsent. The instruction is offered again on the new connection within its 30 s: once the
// broker is back it goes out there, once, and its result is its last word. Before, the drop told
// it "not sent" at once.
TEST_P(TradeInstructionOfferedAgain, ADropBeforeItsFirstByteOffersItAgain)
{
    const int instruction = GetParam();
    const int query = trade_fn::kAssets;
    recorder.engine = &engine;
    start([instruction](sim::TradeService::Script& s, int function, const std::string&) {
        s.write(s.sealed(function == instruction ? resultOf(instruction) : soh(kAssets)));
    });
    const uint64_t serial = WT_getConnectionSerial();
    brokerGone();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return WT_getConnectionSerial() > serial; },
                                               testing_support::kPatienceSeconds));
    ASSERT_TRUE(confirm(instruction));
    base::RunLoop::main().runFor(5);
    engine.isCreatNewSockCtx = true;
    ASSERT_TRUE(confirm(query));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return WT_getAskNum() == 2 || !recorder.functions.empty(); },
                                               testing_support::kPatienceSeconds));
    EXPECT_TRUE(recorder.functions.empty()) << "told before its 30 s";
    brokerBack();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(instruction) > 0 && results(query) > 0; },
                                               testing_support::kPatienceSeconds));
    base::RunLoop::main().runFor(60);
    EXPECT_EQ(1, onTheWire(instruction));
    EXPECT_EQ(1, results(instruction));
    EXPECT_EQ(0, std::count(recorder.functions.begin(), recorder.functions.end(), instruction));
    EXPECT_TRUE(engine.awaitedReplies().empty());
    EXPECT_TRUE(numberedInOrder()) << "the instruction offered again numbered as it went";
}

INSTANTIATE_TEST_SUITE_P(OrdersCancelsTransfers, TradeInstructionOfferedAgain,
                         testing::Values(trade_fn::kOrder, trade_fn::kCancelOrder, trade_fn::kBankTransfer,
                                         trade_fn::kFundOrder, trade_fn::kFundsAllocation),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

namespace {

// What else awaits a reply on the connection when the earlier instruction is given up on.
enum class Behind { NothingElse, AnotherInstruction };

class TradeInstructionHeldBehindAnother : public InstructionOutcomes,
                                          public testing::WithParamInterface<std::tuple<int, Behind>> {};

} // namespace

// An instruction confirmed while an earlier one of its function awaits a reply that never comes
// is held. When the earlier is given up on, at its 30 s, the held one goes out on a fresh
// connection and has its own 30 s on the wire from there: unanswered too, it is told of unknown
// outcome at 60 s, not 5 s after going out. When another instruction's reply still holds that
// connection, the held one's own 30 s end held: it is told it was not sent because the previous
// one was unanswered (not that no connection could be made), and never goes out. The broker here
// answers no instruction.
TEST_P(TradeInstructionHeldBehindAnother, ItsLastWordIsTrue)
{
    const auto [instruction, behind] = GetParam();
    recorder.engine = &engine;
    const int other = instruction == trade_fn::kOrder ? trade_fn::kCancelOrder : trade_fn::kOrder;
    start([](sim::TradeService::Script&, int, const std::string&) {});
    const char* unknown = TradeDataEngine::unknownOutcomeText(instruction);
    const char* held = TradeDataEngine::heldText(instruction);
    ASSERT_NE(nullptr, held);
    ASSERT_TRUE(confirm(instruction));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return onTheWire(instruction) == 1; },
                                               testing_support::kPatienceSeconds));
    if (behind == Behind::NothingElse) {
        const int connections = service.connections();
        base::RunLoop::main().runFor(25);
        ASSERT_TRUE(confirm(instruction));
        base::RunLoop::main().runFor(5.5);
        EXPECT_EQ(1, told(instruction)) << "the first, at its 30 s";
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return onTheWire(instruction) == 2; },
                                                   testing_support::kPatienceSeconds));
        EXPECT_EQ(connections + 1, service.connections()) << "on a fresh connection";
        base::RunLoop::main().runFor(29);
        EXPECT_EQ(1, told(instruction)) << "the second's 30 s run from its going out";
        base::RunLoop::main().runFor(1);
        EXPECT_EQ(2, told(instruction));
        EXPECT_EQ(0, told(instruction, held));
    } else {
        base::RunLoop::main().runFor(1);
        ASSERT_TRUE(confirm(instruction));
        base::RunLoop::main().runFor(9);
        ASSERT_TRUE(confirm(other));
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return onTheWire(other) == 1; },
                                                   testing_support::kPatienceSeconds));
        base::RunLoop::main().runFor(20.5);
        EXPECT_EQ(1, told(instruction)) << "the first, at its 30 s";
        EXPECT_EQ(0, told(instruction, held));
        base::RunLoop::main().runFor(1);
        EXPECT_EQ(1, told(instruction, held)) << "the second, held at its own 30 s";
        EXPECT_EQ(0, told(instruction, TradeDataEngine::notSentText(instruction)));
        EXPECT_EQ(trade_failures::Kind::HeldBack, engine.failureKind);
        base::RunLoop::main().runFor(9);
        EXPECT_EQ(1, told(other)) << "the other instruction, at its 30 s";
    }
    base::RunLoop::main().runFor(60);
    ASSERT_FALSE(recorder.errors.empty());
    const bool wentOut = behind == Behind::NothingElse;
    EXPECT_EQ(wentOut ? 2 : 1, onTheWire(instruction));
    EXPECT_EQ(wentOut ? unknown : held, recorder.errors[wentOut ? recorder.errors.size() - 1 : 1]);
    EXPECT_EQ(2, std::count(recorder.functions.begin(), recorder.functions.end(), instruction)) << "each told once";
    EXPECT_EQ(0, results(instruction));
    EXPECT_TRUE(engine.awaitedReplies().empty());
    EXPECT_TRUE(numberedInOrder());
}

INSTANTIATE_TEST_SUITE_P(
    OrdersCancelsTransfers, TradeInstructionHeldBehindAnother,
    testing::Combine(testing::Values(trade_fn::kOrder, trade_fn::kCancelOrder, trade_fn::kBankTransfer,
                                     trade_fn::kFundOrder, trade_fn::kFundsAllocation),
                     testing::Values(Behind::NothingElse, Behind::AnotherInstruction)),
    [](const testing::TestParamInfo<std::tuple<int, Behind>>& info) {
        return std::to_string(std::get<0>(info.param))
               + (std::get<1>(info.param) == Behind::NothingElse ? "NothingElse" : "AnotherInstruction");
    });

namespace {

class TradeInstructionAnsweredLate : public InstructionOutcomes, public testing::WithParamInterface<int> {};

} // namespace

// No trade data for most of an idle span before an instruction, and no reply in its 30 s: the
// idle close fell due while the reply was awaited. The notice comes at 30 s; the broker answers a
// little later, and the connection, open an idle span from the give-up, carries the result, which
// answers the instruction given up on (its screen shows it in place of the notice). Before, the
// connection closed the moment the instruction was given up on, and the result was lost. The
// idle span is 2 s here, the 30 s on the manual clock; the answer comes a tenth of a span late.
TEST_P(TradeInstructionAnsweredLate, AfterAQuietSpanTheResultStillReplacesTheNotice)
{
    using Steady = std::chrono::steady_clock;
    const int instruction = GetParam();
    recorder.engine = &engine;
    const auto span = std::chrono::milliseconds(2000);
    WT_Timing timing;
    timing.idleSpanMs = int(span.count());
    WT_setTiming(timing);
    auto late = std::make_shared<std::atomic<bool>>(false);
    start([instruction, late](sim::TradeService::Script& s, int function, const std::string&) {
        if (function == instruction)
            s.writeWhen([late] { return late->load(); }, s.sealed(resultOf(instruction)));
    });
    // The key exchange's reply was the last data.
    const auto quietFrom = Steady::now();
    const int connections = service.connections();
    ASSERT_TRUE(confirm(instruction));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return onTheWire(instruction) == 1; },
                                               testing_support::kPatienceSeconds));
    // The idle close is due while the reply is awaited.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return Steady::now() > quietFrom + span; },
                                               testing_support::kPatienceSeconds));
    base::RunLoop::main().runFor(29.5);
    EXPECT_EQ(0, told(instruction));
    base::RunLoop::main().runFor(1);
    ASSERT_EQ(1, told(instruction)) << "the notice at 30 s";
    const uint64_t noticed = engine.unknownTicket;
    const auto gaveUp = Steady::now();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return Steady::now() > gaveUp + span / 10; },
                                               testing_support::kPatienceSeconds));
    base::RunLoop::main().runFor(2);
    late->store(true);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(instruction) > 0; },
                                               testing_support::kPatienceSeconds))
        << "the result lost with a connection closed at the give-up";
    EXPECT_EQ((std::vector<int> { instruction, instruction + 1 }), recorder.functions);
    EXPECT_NE(0u, noticed);
    EXPECT_EQ(noticed, recorder.lateReplies.back()) << "it answers the instruction given up on";
    EXPECT_EQ(connections, service.connections()) << "over the connection that carried it";
    EXPECT_TRUE(engine.awaitedReplies().empty());
}

INSTANTIATE_TEST_SUITE_P(OrdersCancelsTransfers, TradeInstructionAnsweredLate,
                         testing::Values(trade_fn::kOrder, trade_fn::kCancelOrder, trade_fn::kBankTransfer,
                                         trade_fn::kFundOrder, trade_fn::kFundsAllocation),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

namespace {

// What goes out while an instruction is held behind an earlier one of its function.
enum class Between { Query, Heartbeat, Both };

class TradeSequenceWhileHeld : public InstructionOutcomes, public testing::WithParamInterface<Between> {};

} // namespace

// Order A's reply never comes (the connection stays open); order B, confirmed 10 s later, is held
// behind it; 当日委托 is asked for and a heartbeat goes meanwhile; at A's 30 s A is told of unknown
// outcome and B goes out. Every command packet carries the next number as it goes out, whatever
// waited: B the one after the query's and the heartbeat's. Before, B kept the number it was given
// at its confirmation, and the broker saw 1002 where it expected 1001, then 1001.
TEST_P(TradeSequenceWhileHeld, EachPacketTakesTheNextNumberAsItGoesOut)
{
    const Between between = GetParam();
    const int order = trade_fn::kOrder;
    recorder.engine = &engine;
    fillSession();
    auto orders = std::make_shared<std::atomic<int>>(0);
    start([order, orders](sim::TradeService::Script& s, int function, const std::string&) {
        if (function == order && ++*orders == 1)
            return;
        s.write(s.sealed(resultOf(function)));
    });
    ASSERT_TRUE(confirm(order));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return onTheWire(order) == 1; },
                                               testing_support::kPatienceSeconds));
    base::RunLoop::main().runFor(10);
    ASSERT_TRUE(confirm(order));
    base::RunLoop::main().runFor(5);
    EXPECT_EQ(1, onTheWire(order)) << "B is held behind A";
    if (between != Between::Heartbeat) {
        ASSERT_TRUE(confirm(trade_fn::kTodayOrders));
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(trade_fn::kTodayOrders) > 0; },
                                                   testing_support::kPatienceSeconds));
    }
    base::RunLoop::main().runFor(5);
    if (between != Between::Query) {
        engine.doHeart();
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return service.heartbeats() == 1; },
                                                   testing_support::kPatienceSeconds));
    }
    EXPECT_EQ(1, onTheWire(order)) << "B is still held";
    base::RunLoop::main().runFor(10.5);
    EXPECT_EQ(1, told(order)) << "A, at its 30 s";
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(order) > 0; }, testing_support::kPatienceSeconds));
    EXPECT_EQ(2, onTheWire(order));
    // A heartbeat whose reply was not read before A's connection ended goes once more, after B.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return service.sequences().size() == engine.m_seq - 1000; },
                                               testing_support::kPatienceSeconds))
        << "every packet numbered has reached the broker";
    const size_t passing = between == Between::Both ? 2 : 1;
    EXPECT_GE(service.sequences().size(), 2 + passing) << "A, what passed B, and B";
    EXPECT_TRUE(numberedInOrder());
}

INSTANTIATE_TEST_SUITE_P(QueryHeartbeat, TradeSequenceWhileHeld,
                         testing::Values(Between::Query, Between::Heartbeat, Between::Both),
                         [](const testing::TestParamInfo<Between>& info) {
                             return info.param == Between::Query ? "Query"
                                  : info.param == Between::Heartbeat ? "Heartbeat" : "QueryAndHeartbeat";
                         });

namespace {

// A command that waits for the broker while the process sleeps, and how long it sleeps.
struct SleptOver {
    const char* name;
    int function; // an order, a query or the heartbeat
    double awake; // seconds of the minute used before the command
    double asleep;
    bool goes;
    const char* told; // what the screens hear of the command, nullptr for nothing
    bool sessionEnds;
};

void PrintTo(const SleptOver& c, std::ostream* out)
{
    *out << c.name;
}

class TradeWokenSocketThread : public InstructionOutcomes, public testing::WithParamInterface<SleptOver> {};

} // namespace

// 超时保护 1分钟. The broker is away while a command waits in the socket layer for a connection;
// the process sleeps (the clock moves on, nothing runs on the main thread) and the socket thread,
// woken first, finds the broker back and the packet at its moment of writing. Past its session's
// minute, or an order past its own 30 s, the packet stays un-begun: the main thread, waking after,
// ends the session or the order's wait, takes the packet back and says why; the broker gets
// nothing, as a key exchange sent after shows (what went out before it is read before it). Within
// both it goes. Before, the order reached the broker minutes late on a session the time-out had
// ended. An order late in the minute restarts it, for the socket thread too.
TEST_P(TradeWokenSocketThread, WritesNothingPastItsDeadline)
{
    const SleptOver& c = GetParam();
    recorder.engine = &engine;
    FakeRegistry registry;
    engine.screenRegistry = &registry;
    fillSession();
    std::strcpy(PROTECTOR.minutes, "1");
    start([](sim::TradeService::Script& s, int function, const std::string&) {
        s.write(s.sealed(function == trade_fn::kAssets ? soh(kAssets) : resultOf(function)));
    });
    ASSERT_TRUE(engine.isProtectorRunning());
    base::RunLoop::main().runFor(c.awake);

    // The broker refuses; a connection of its own dials on quickly for whatever waits.
    brokerGone();
    WT_Timing timing;
    timing.connectAttempts = 1000000;
    timing.retryDelayMs = 10;
    timing.patientDelayMs = 10;
    WT_setTiming(timing);
    engine.isCreatNewSockCtx = true;
    const size_t commands = service.sequences().size();
    const int beats = service.heartbeats();
    if (c.function == trade_fn::kHeartbeat)
        engine.doHeart();
    else
        ASSERT_TRUE(confirm(c.function));
    ASSERT_EQ(1, WT_getAskNum());

    clock.set(clock.now() + c.asleep);
    brokerBack();
    ASSERT_TRUE(testing_support::waitFor([] { return WT_getAskNum() == 0; }, testing_support::kPatienceSeconds))
        << "the socket thread came to the packet";
    // The main thread wakes after it.
    base::RunLoop::main().runFor(0.01);
    if (c.told) {
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return told(c.function, c.told) > 0; },
                                                   testing_support::kPatienceSeconds));
    }
    if (c.goes) {
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results(c.function) > 0; },
                                                   testing_support::kPatienceSeconds));
    }
    EXPECT_EQ(!c.sessionEnds, hasTradeSession());
    EXPECT_EQ(c.sessionEnds ? std::vector<int> { WTScreenRegistry::kTimeOut } : std::vector<int> {}, registry.commands);

    engine.requestD("云岫证券", 0, "13900000000", 2);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder.keyReplies > 1; }, testing_support::kPatienceSeconds));
    EXPECT_EQ(commands + (c.goes ? 1 : 0), service.sequences().size()) << "what reached the broker";
    if (c.function == trade_fn::kHeartbeat)
        EXPECT_EQ(beats + (c.goes ? 1 : 0), service.heartbeats());
    else
        EXPECT_EQ(c.goes ? 1 : 0, onTheWire(c.function));
    EXPECT_EQ(c.told ? 1 : 0, std::count(recorder.functions.begin(), recorder.functions.end(), c.function))
        << "told once";
    EXPECT_TRUE(engine.awaitedReplies().empty());
    engine.screenRegistry = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    AfterASleep, TradeWokenSocketThread,
    testing::Values(
        SleptOver { "OrderPastTheMinute", trade_fn::kOrder, 0, 12 * 60, false,
                    TradeDataEngine::sessionEndedText(trade_fn::kOrder), true },
        SleptOver { "OrderPastItsOwn30s", trade_fn::kOrder, 0, 40, false,
                    TradeDataEngine::notSentText(trade_fn::kOrder), false },
        SleptOver { "QueryPastTheMinute", trade_fn::kAssets, 0, 12 * 60, false, nullptr, true },
        SleptOver { "HeartbeatPastTheMinute", trade_fn::kHeartbeat, 0, 12 * 60, false, nullptr, true },
        SleptOver { "HeartbeatPastTheMinuteAfterUse", trade_fn::kHeartbeat, 50, 20, false, nullptr, true },
        SleptOver { "OrderWithinBoth", trade_fn::kOrder, 0, 20, true, nullptr, false },
        SleptOver { "OrderWithinTheMinuteItRestarted", trade_fn::kOrder, 50, 20, true, nullptr, false }),
    [](const testing::TestParamInfo<SleptOver>& info) { return std::string(info.param.name); });
