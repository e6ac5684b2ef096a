#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/ViewController/MinuteViewController.h"
#include "tests/SocketProxy/AlertsShown.h"
#include "tests/Support/ShellFixture.h"
#include "tests/ShellNavigation/StaticAnswer.h"

#include "Core/RunLoop.h"

#include <functional>
#include <optional>

namespace {

using shell_test::staticAnswer;

const std::string kLost = "似乎网络无法链接，数据通信失败，客户端将重新与服务器建立连接...";

// The broker behind the stand-in socket: every request handed is answered (empty, with its tag
// and type) after the lateness it is given, on the manual clock, unless its connection was cut
// meanwhile. Never answered with no lateness.
struct Broker {
    static inline std::optional<double> lateness;
    static inline int asked = 0;
    static inline int answered = 0;
    static inline int dials = 0;
    static inline std::vector<base::TimerPtr> pending;

    static void reset()
    {
        lateness = 0.0;
        asked = answered = dials = 0;
        pending.clear();
    }
    static NetSocketCalls calls()
    {
        NetSocketCalls c = StubNet::calls();
        c.InitialInstance = [](const char*, uint16_t, NetCallback, uint8_t) {
            ++dials;
            return 1;
        };
        c.SendNetAsk = [](const uint8_t* data, int size) {
            StubNet::sent.emplace_back(data, data + size);
            Bytes packets(data, data + size);
            // The session prefix asks nothing.
            if (packets.size() >= 15 && (packets[1] | packets[2] << 8) == 2925)
                packets.erase(packets.begin(), packets.begin() + 15);
            for (size_t at = 0; at + 7 <= packets.size(); at += 7 + size_t(packets[at + 5] | packets[at + 6] << 8)) {
                ++asked;
                if (!lateness)
                    continue;
                const Bytes answer { packets[at], packets[at + 1], packets[at + 2], 0, 0, 0, 0 };
                const int connection = StubNet::endCalls;
                pending.push_back(base::RunLoop::main().scheduleTimer(*lateness, false, [answer, connection](base::Timer&) {
                    if (StubNet::endCalls != connection)
                        return;
                    ++answered;
                    DataEngine::Instance().procResponse(answer.data(), int(answer.size()), nullptr);
                }));
            }
            return 1;
        };
        return c;
    }
};


class AnswerLifetime;

struct LifetimeCase {
    const char* name;
    std::function<void(AnswerLifetime&)> open;
    std::optional<double> lateness;  // of every answer once the broker turns; none: never
    bool told;
};

class AnswerLifetime : public ShellTest, public testing::WithParamInterface<LifetimeCase> {
protected:
    void SetUp() override
    {
        Broker::reset();
        engine.setNetSocketCalls(Broker::calls());
        auto owned = std::make_unique<proxy_test::AlertsShown>();
        alert = owned.get();
        engine.setNetworkAlert(std::move(owned));
        startUpWithSavedAccount();
    }
    void TearDown() override { Broker::pending.clear(); }

public:
    using ShellTest::top;
    void push(int id, int list = 0)
    {
        QelViewControllerMgr::Instance().switchCurView(id, list);
        host.finishAnimations();
    }
    // A chart opened as a lookup opens it: the security's static data answered.
    void openChart(const std::string& code, const std::string& name, int type)
    {
        push(screens::kKeypad);
        QelViewControllerMgr::Instance().isneedautoswitch = true;
        deliver(2939, staticAnswer(code, name, type));
        host.finishAnimations();
    }

    proxy_test::AlertsShown* alert { nullptr };
};

// One rule for every request whatever screen asks it: a broker that stops answering, or answers
// everything past a request's lifetime (17 s), is told by the network alert within a minute, once,
// with no storm of dials, and the alert closes when answers come in time again; one that answers
// late within the lifetime is waited for: no failure, no cut, no alert, in three minutes.
TEST_P(AnswerLifetime, AMarketPastTheLifetimeIsToldOneWithinItNever)
{
    const LifetimeCase& c = GetParam();
    c.open(*this);
    host.step(20);
    ASSERT_TRUE(alert->messages.empty()) << "answered at once, nothing told";
    const int askedBefore = Broker::asked;
    const int cutsBefore = StubNet::endCalls;
    Broker::lateness = c.lateness;
    const double turned = base::RunLoop::main().now();
    double toldAt = -1;
    int mostFailures = 0;
    for (int half = 0; half < 360 && toldAt < 0; ++half) {
        host.step(0.5);
        mostFailures = std::max(mostFailures, engine.health().requestFailureCount);
        if (!alert->messages.empty())
            toldAt = base::RunLoop::main().now() - turned;
    }
    EXPECT_GE(Broker::asked - askedBefore, 1) << "the screen asks on";
    if (!c.told) {
        EXPECT_LT(toldAt, 0) << "no alert";
        EXPECT_EQ(mostFailures, 0) << "no failure counted";
        EXPECT_EQ(StubNet::endCalls, cutsBefore) << "no cut";
        EXPECT_GT(Broker::answered, 0);
        return;
    }
    ASSERT_GE(toldAt, 0) << "told";
    EXPECT_LE(toldAt, 60) << "within a minute";
    EXPECT_EQ(alert->messages.front(), kLost);
    // No storm of dials once told: a new connection a lifetime at most.
    const int dials = Broker::dials;
    host.step(60);
    EXPECT_LE(Broker::dials - dials, 60 / 17 + 1) << "dials once told";
    EXPECT_EQ(alert->messages.size(), 1u) << "told once";
    EXPECT_TRUE(alert->visible);
    // Answers in time again close it.
    Broker::lateness = 0.0;
    host.step(40);
    EXPECT_FALSE(alert->visible) << "closed by answers in time";
    EXPECT_EQ(engine.health().requestFailureCount, 0);
}

std::vector<LifetimeCase> lifetimeCases()
{
    const std::pair<const char*, std::function<void(AnswerLifetime&)>> screens[] = {
        { "Home", [](AnswerLifetime&) {} },
        { "Stock12", [](AnswerLifetime& t) { t.openChart("SH600103", "青山纸业", 1); } },
        { "Index13", [](AnswerLifetime& t) { t.openChart("SH000001", "上证指数", 0); } },
        { "Futures38", [](AnswerLifetime& t) { t.openChart("IXIF2612", "IF2612", 7); } },
        { "Level2", [](AnswerLifetime& t) {
             t.openChart("SH600103", "青山纸业", 1);
             if (auto* stock = dynamic_cast<MinuteViewController*>(t.top()))
                 stock->showLevel2View();
         } },
        { "Ranking", [](AnswerLifetime& t) { t.push(screens::kRank, 6); } },
    };
    const std::tuple<const char*, std::optional<double>, bool> brokers[] = {
        { "Silent", std::nullopt, true },
        { "Late25s", 25.0, true },
        { "Late12s", 12.0, false },
        { "Late16s", 16.0, false },
    };
    std::vector<LifetimeCase> cases;
    static std::vector<std::string> names;
    names.reserve(std::size(screens) * std::size(brokers));
    for (const auto& [screen, open] : screens)
        for (const auto& [broker, lateness, told] : brokers) {
            names.push_back(std::string(screen) + broker);
            cases.push_back({ names.back().c_str(), open, lateness, told });
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ScreensAndBrokers, AnswerLifetime, testing::ValuesIn(lifetimeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
