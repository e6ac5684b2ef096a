#include "tests/SocketProxy/AlertsShown.h"
#include "tests/SocketProxy/NetRecorder.h"

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Foundation/ByteWriter.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Socket/NetProxy.h"
#include "Socket/Socket.h"
#include "tests/Support/KeptLog.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"
#include "tests/Support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace proxy_test;
using Bytes = std::vector<uint8_t>;

const std::string kLost = "似乎网络无法链接，数据通信失败，客户端将重新与服务器建立连接...";

// The connections the engine ended: a request that came through before the last end went with
// its connection, and its answer has nowhere to go.
std::atomic<int> ended;
void (*realEnd)() = nullptr;

// An HTTP proxy that opens every tunnel and plays the broker behind it: it keeps the market
// requests that come through, each with its tunnel and the engine's time it came; the test
// answers them when its broker would.
class ProxiedBroker {
public:
    ProxiedBroker()
    {
        server.setResponder([this](const uint8_t* data, size_t size, Bytes& reply) { return take(data, size, reply); });
    }
    struct Request {
        int tunnel;
        double at;
        Bytes packet;
        int ended;
        bool answered { false };
    };
    uint16_t port() const { return server.port(); }
    int tunnels() const
    {
        std::lock_guard lock(mutex);
        return tunnelCount;
    }
    size_t requestCount() const
    {
        std::lock_guard lock(mutex);
        return requests.size();
    }
    // The requests of the tunnel open now not yet answered.
    std::vector<size_t> unansweredOfTheTunnel() const
    {
        std::lock_guard lock(mutex);
        std::vector<size_t> out;
        for (size_t i = 0; i < requests.size(); ++i)
            if (!requests[i].answered && requests[i].tunnel == tunnelCount)
                out.push_back(i);
        return out;
    }
    Request request(size_t i) const
    {
        std::lock_guard lock(mutex);
        return requests[i];
    }
    // The request's connection went: no answer.
    void drop(size_t i)
    {
        std::lock_guard lock(mutex);
        requests[i].answered = true;
    }
    // The answer to the request: its tag and type, that payload.
    void answer(size_t i, const Bytes& payload)
    {
        Bytes packet;
        {
            std::lock_guard lock(mutex);
            requests[i].answered = true;
            packet = requests[i].packet;
        }
        Bytes reply { packet[0], packet[1], packet[2], 0, 0, uint8_t(payload.size()), uint8_t(payload.size() >> 8) };
        reply.insert(reply.end(), payload.begin(), payload.end());
        server.send(std::move(reply));
    }

private:
    size_t take(const uint8_t* data, size_t size, Bytes& reply)
    {
        std::lock_guard lock(mutex);
        static constexpr char kConnect[] = "CONNECT ";
        if (size >= 8 && std::memcmp(data, kConnect, 8) == 0) {
            const std::string seen(data, data + size);
            const size_t end = seen.find("\r\n\r\n");
            if (end == std::string::npos)
                return 0;
            const std::string opened = "HTTP/1.1 200 Connection established\r\n\r\n";
            reply.insert(reply.end(), opened.begin(), opened.end());
            ++tunnelCount;
            return end + 4;
        }
        size_t used = 0;
        while (size - used >= 7) {
            const size_t whole = 7 + size_t(data[used + 5] | data[used + 6] << 8);
            if (size - used < whole)
                break;
            requests.push_back({ tunnelCount, base::RunLoop::main().now(), Bytes(data + used, data + used + whole),
                                 ended.load() });
            used += whole;
        }
        return used;
    }

    mutable std::mutex mutex;
    int tunnelCount { 0 };
    std::vector<Request> requests;
    testing_support::ScriptedServer server;
};

// Packets the engine handed to the socket layer.
std::atomic<int> handed;
int (*realSend)(const uint8_t*, int) = nullptr;

// 100 day bars, oldest first.
std::vector<int> dayBars()
{
    std::vector<int> out;
    for (int month = 7; month <= 11; ++month)
        for (int day = 1; day <= 20; ++day)
            out.push_back(20260000 + month * 100 + day);
    return out;
}

// A stock's day K-line chart open in an engine on the manual clock, refreshing on its ticks,
// reaching its broker through a proxy over real sockets.
class Chart {
public:
    explicit Chart(const KeptLog& log) : log(log)
    {
        setProxySettingsQuery([port = broker.port()] { return httpProxy("127.0.0.1", port); });
        handed = 0;
        ended = 0;
        realSend = defaultNetSocketCalls().SendNetAsk;
        realEnd = defaultNetSocketCalls().EndInstance;
        NetSocketCalls calls = defaultNetSocketCalls();
        calls.EndInstance = [] {
            ++ended;
            realEnd();
        };
        calls.SendNetAsk = [](const uint8_t* data, int length) {
            ++handed;
            return realSend(data, length);
        };
        engine.setNetSocketCalls(calls);
        engine.bInitStatus = false;
        auto owned = std::make_unique<AlertsShown>();
        alert = owned.get();
        engine.setNetworkAlert(std::move(owned));
        // Start-up over: the sweep of requests past their lifetime runs.
        engine.InitTimer();
        DataEngine::setReceivingEngine(&engine);
        engine.securitystaticlist = std::make_unique<SecurityStatic>();
        engine.securitystaticlist->code = "SH600103";
        engine.securitystaticlist->market = 1;
        engine.securitystaticlist->type = 1;
    }
    ~Chart()
    {
        EXPECT_TRUE(testing_support::endNetThread());
        DataEngine::setReceivingEngine(nullptr);
        setProxySettingsQuery({});
    }

    // Every packet handed has come through the proxy.
    void allThrough()
    {
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return broker.requestCount() >= size_t(handed.load()); },
                                                   testing_support::kPatienceSeconds))
            << broker.requestCount() << " of " << handed.load() << " requests through the proxy";
    }
    // The broker answers what is due now on the tunnel open, in the order asked: lateness gives,
    // for a K-line answer or another, the seconds after its request (none for never: lost), taken
    // when the request is first seen, and an answer due waits for those before it. The engine
    // takes each answer.
    void answerDue(const std::function<std::optional<double>(bool kline)>& lateness)
    {
        for (bool again = true; again;) {
            again = false;
            allThrough();
            for (size_t i : broker.unansweredOfTheTunnel()) {
                const ProxiedBroker::Request request = broker.request(i);
                const Bytes& packet = request.packet;
                if (request.ended != ended.load()) {
                    broker.drop(i);
                    continue;
                }
                const bool kline = (packet[1] | packet[2] << 8) == 2944;
                auto seen = latenessOf.find(i);
                if (seen == latenessOf.end())
                    seen = latenessOf.emplace(i, lateness(kline)).first;
                const std::optional<double> late = seen->second;
                if (!late)
                    continue;
                if (request.at + *late > base::RunLoop::main().now())
                    break;
                const int parsed = log.count("parser Data");
                const int close = 2000 + ++answers;
                if (kline) {
                    // Bars of those dates (a whole load's or the newest), the answer's own close.
                    const bool whole = packet[packet.size() - 2] == 100;
                    fnd::ByteWriter w;
                    w.i8(0);
                    w.i16(int16_t(whole ? bars.size() : 1));
                    for (int d : whole ? bars : std::vector<int> { bars.back() })
                        for (int v : { d, close - 3, close + 5, close - 7, close, 100, 200 })
                            w.i32(v);
                    broker.answer(i, w.take());
                } else {
                    broker.answer(i, {});
                }
                ASSERT_TRUE(base::RunLoop::main().runUntil(
                    [&] {
                        return log.count("parser Data") > parsed
                               && (!kline || (!engine.stk_kline.empty() && engine.stk_kline.back().close == close));
                    },
                    testing_support::kPatienceSeconds))
                    << "answer " << answers;
                again = true;
            }
        }
    }

    const KeptLog& log;
    ProxiedBroker broker;
    DataEngine engine;
    AlertsShown* alert { nullptr };
    const std::vector<int> bars = dayBars();
    int answers { 0 };
    std::map<size_t, std::optional<double>> latenessOf;
};

class ChartThroughProxy : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearProxyEnvironment();
        base::RunLoop::main().setClock(clock);
        ClearServerInfo();
        ASSERT_EQ(AddServerInfo("127.0.0.1", testing_support::closedLoopbackPort()), 1);
    }
    void TearDown() override
    {
        ClearServerInfo();
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
    }

    base::ManualClock clock { 5000.0 };
    KeptLog log;
};

// The proxy goes silent, or every answer comes a request's lifetime late or more, with a stock's
// K-line chart open or with its quote alone: the requests past their lifetime are told by the
// network alert within a minute, chart or no chart, well before two idle closes would. A broker
// late within the lifetime is waited for: no cut, no alert; and one that loses K-line answers but
// answers the rest in time is cut each time, each loss a failure the next answer in time clears:
// no network failing.
TEST_F(ChartThroughProxy, AMarketThatStopsAnsweringIsToldAndALateOneWaitedFor)
{
    struct Case {
        const char* what;
        double from, to;  // the span answers come late in once the broker turns; negative: never
        bool quotesAtOnce;  // the answers other than K-lines come at once all along
        bool told, cut;
        bool chart { true };
    };
    const Case cases[] = {
        { "the proxy goes silent", -1, -1, false, true, true },
        { "every answer 20 to 25 s late", 20, 25, false, true, true },
        { "every answer 12 to 16 s late", 12, 16, false, false, false },
        { "K-line answers lost, quotes answered", -1, -1, true, false, true },
        { "no chart, the proxy goes silent", -1, -1, false, true, true, false },
        { "no chart, every answer 20 to 25 s late", 20, 25, false, true, true, false },
        { "no chart, every answer 12 to 16 s late", 12, 16, false, false, false, false },
    };
    const double idleCloses = 2 * NetPacing {}.idleSpanMs / 1000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Chart chart(log);
        DataEngine& engine = chart.engine;
        if (c.chart)
            engine.requestKline("SH600103", 7, 0, 100);
        else
            engine.requestDynamic("SH600103");
        double turned = -1;
        double toldAt = -1;
        int answersAfterTurn = 0;
        int mostFailures = 0;  // counted at once
        // Each late answer comes a second later than the one before within the span, and again.
        int lateOnes = 0;
        auto lateness = [&](bool kline) -> std::optional<double> {
            if (turned < 0 || (!kline && c.quotesAtOnce))
                return 0.0;
            if (c.from < 0)
                return std::nullopt;
            return c.from + (lateOnes++ % int(c.to - c.from + 1));
        };
        // The chart's tick asks the quote and a refresh; the broker turns after a minute.
        for (int second = 0; second <= 240; ++second) {
            if (second == 60) {
                turned = base::RunLoop::main().now();
                answersAfterTurn = chart.answers;
            }
            if (second > 0 && second % engine.t3 == 0) {
                engine.requestDynamic("SH600103");
                if (c.chart)
                    engine.requestMargKline(1, engine.klineRefreshCount());
            }
            chart.answerDue(lateness);
            if (HasFatalFailure())
                return;
            if (chart.alert->visible && toldAt < 0)
                toldAt = base::RunLoop::main().now();
            base::RunLoop::main().runFor(1);
            mostFailures = std::max(mostFailures, engine.health().requestFailureCount);
        }
        ASSERT_GE(turned, 0);
        const int cuts = log.count("秒未到, 重新连接") + log.count("应答已丢失, 重新连接");
        EXPECT_EQ(cuts >= 2, c.cut) << cuts << " cuts";
        EXPECT_EQ(chart.broker.tunnels() > 2, c.cut) << chart.broker.tunnels() << " tunnels";
        if (c.told) {
            EXPECT_GE(toldAt, turned) << "told";
            if (toldAt < turned)
                continue;
            EXPECT_LE(toldAt - turned, 60) << "within a minute";
            EXPECT_LT(toldAt - turned, idleCloses) << "before two idle closes";
            EXPECT_EQ(chart.alert->messages.front(), kLost);
            EXPECT_EQ(chart.alert->messages.size(), 1u) << "once for the outage";
            EXPECT_TRUE(chart.alert->visible) << "it stays";
        } else {
            EXPECT_TRUE(chart.alert->messages.empty());
            EXPECT_EQ(mostFailures, c.cut ? 1 : 0) << "a lost answer a failure, cleared by the next in time";
            EXPECT_EQ(engine.health().nNetWorkStatus, 0);
        }
        if (!c.cut) {
            EXPECT_EQ(cuts, 0) << "no cut";
            EXPECT_EQ(chart.broker.tunnels(), 1) << "one tunnel all along";
            EXPECT_GE(chart.answers - answersAfterTurn, c.chart ? 20 : 10) << "the chart takes its refreshes and quotes";
        }
    }
}

} // namespace
