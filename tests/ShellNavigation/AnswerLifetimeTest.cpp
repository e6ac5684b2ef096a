#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/ViewController/MinuteViewController.h"
#include "tests/SocketProxy/AlertsShown.h"
#include "tests/Support/ShellFixture.h"
#include "tests/ShellNavigation/LateBroker.h"
#include "tests/ShellNavigation/StaticAnswer.h"

#include "Core/RunLoop.h"
#include "Trade/DataProvider/TradeSession.h"

#include <cstring>
#include <functional>
#include <optional>

namespace {

using shell_test::staticAnswer;

const std::string kLost = "似乎网络无法链接，数据通信失败，客户端将重新与服务器建立连接...";
// The README's bound for telling a silent network or a broker slower than a request's lifetime.
constexpr double kToldWithin = 80;

class AnswerLifetime;

struct LifetimeCase {
    const char* name;
    std::function<void(AnswerLifetime&)> open;
    std::optional<double> lateness;  // of every answer once the broker turns; none: never
    int lost;                        // answers lost from the turn on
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
    void TearDown() override
    {
        Broker::pending.clear();
        Broker::idleCheck.reset();
        clearTradeSession();
    }

public:
    using ShellTest::host;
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
// everything past a request's lifetime (17 s), is told by the network alert within the bound the
// README gives, once, with no storm of dials, and the alert closes when answers come in time again;
// one that answers late within the lifetime is waited for: no failure, no cut (its connection is
// never closed as idle while an answer is owed), no alert, in three minutes; one answer lost among
// answers in time cuts its connection once and tells nothing.
TEST_P(AnswerLifetime, AMarketPastTheLifetimeIsToldOneWithinItNever)
{
    const LifetimeCase& c = GetParam();
    c.open(*this);
    host.step(20);
    ASSERT_TRUE(alert->messages.empty()) << "answered at once, nothing told";
    const int askedBefore = Broker::asked;
    const int dialsBefore = Broker::dials;
    const int idleBefore = Broker::idleCloses;
    Broker::lateness = c.lateness;
    Broker::lose = c.lost;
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
        // A lost answer's connection goes (at the next answer of its type, or once its lifetime
        // is over when none comes).
        EXPECT_LE(Broker::dials - dialsBefore, c.lost) << "no new connection but the lost answer's";
        EXPECT_LE(mostFailures, c.lost) << "no failure but the lost answer's";
        EXPECT_GT(Broker::answered, 0);
        if (!c.lost) {
            EXPECT_EQ(Broker::idleCloses - idleBefore, 0) << "its connection kept";
        }
        return;
    }
    ASSERT_GE(toldAt, 0) << "told";
    EXPECT_LE(toldAt, kToldWithin) << "within the README's bound";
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

// One connection answers in order: an answer lost on a screen that asks its type again before the
// lost request's lifetime is over is passed over by the answers to later requests, so the next
// answer of its type is taken for its own request, never for the lost one, and the connection goes
// then, a failure that the next answer in time clears. Told by nothing else: no alert.
TEST_F(AnswerLifetime, AnAnswerLostIsNeverStoodForByALaterOne)
{
    const struct {
        const char* what;
        std::function<void(AnswerLifetime&)> open;
        int lostType;
    } cases[] = {
        { "12's minutes", [](AnswerLifetime& t) { t.openChart("SH600103", "青山纸业", 1); }, 2201 },
        { "12's quote", [](AnswerLifetime& t) { t.openChart("SH600103", "青山纸业", 1); }, 2203 },
        { "13's minutes", [](AnswerLifetime& t) { t.openChart("SH000001", "上证指数", 0); }, 2201 },
        { "38's minutes", [](AnswerLifetime& t) { t.openChart("IXIF2612", "IF2612", 7); }, 2942 },
        { "Level-2's quote", [](AnswerLifetime& t) {
             t.openChart("SH600103", "青山纸业", 1);
             if (auto* stock = dynamic_cast<MinuteViewController*>(t.top()))
                 stock->showLevel2View();
         }, 2203 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open(*this);
        host.step(20);
        const int dialsBefore = Broker::dials;
        Broker::lateness = 1.0;
        Broker::loseType = c.lostType;
        Broker::lose = 1;
        int mostFailures = 0;
        for (int half = 0; half < 60; ++half) {
            host.step(0.5);
            mostFailures = std::max(mostFailures, engine.health().requestFailureCount);
        }
        ASSERT_EQ(Broker::lose, 0) << "an answer was lost";
        EXPECT_EQ(Broker::takenForAnother, 0) << "no later answer taken for the lost one";
        EXPECT_EQ(Broker::dials - dialsBefore, 1) << "its connection goes, once";
        EXPECT_LE(mostFailures, 1);
        EXPECT_TRUE(alert->messages.empty()) << "nothing told";
        const int answered = Broker::answered;
        host.step(10);
        EXPECT_GT(Broker::answered, answered) << "the screen answered on the next connection";
        QelViewControllerMgr::Instance().popToRootView();
        host.finishAnimations();
        Broker::reset();
    }
}

std::vector<LifetimeCase> lifetimeCases()
{
    const std::pair<const char*, std::function<void(AnswerLifetime&)>> screens[] = {
        { "Home", [](AnswerLifetime&) {} },
        { "TradeMenu", [](AnswerLifetime& t) {
             std::strcpy(g_head, "token");
             QelViewControllerMgr::Instance().toolbarAction(2);
             t.host.finishAnimations();
         } },
        { "Stock12", [](AnswerLifetime& t) { t.openChart("SH600103", "青山纸业", 1); } },
        { "Index13", [](AnswerLifetime& t) { t.openChart("SH000001", "上证指数", 0); } },
        { "Futures38", [](AnswerLifetime& t) { t.openChart("IXIF2612", "IF2612", 7); } },
        { "Kline14", [](AnswerLifetime& t) {
             t.openChart("SH600103", "青山纸业", 1);
             t.push(screens::kKline);
         } },
        { "Level2", [](AnswerLifetime& t) {
             t.openChart("SH600103", "青山纸业", 1);
             if (auto* stock = dynamic_cast<MinuteViewController*>(t.top()))
                 stock->showLevel2View();
         } },
        { "Ranking", [](AnswerLifetime& t) { t.push(screens::kRank, 6); } },
    };
    const std::tuple<const char*, std::optional<double>, int, bool> brokers[] = {
        { "Silent", std::nullopt, 0, true },
        { "Late25s", 25.0, 0, true },
        { "Late4s", 4.0, 0, false },
        { "Late12s", 12.0, 0, false },
        { "Late16s", 16.0, 0, false },
        { "OneLost", 0.0, 1, false },
    };
    std::vector<LifetimeCase> cases;
    static std::vector<std::string> names;
    names.reserve(std::size(screens) * std::size(brokers));
    for (const auto& [screen, open] : screens)
        for (const auto& [broker, lateness, lost, told] : brokers) {
            names.push_back(std::string(screen) + broker);
            cases.push_back({ names.back().c_str(), open, lateness, lost, told });
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ScreensAndBrokers, AnswerLifetime, testing::ValuesIn(lifetimeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
