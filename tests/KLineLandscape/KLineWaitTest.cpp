// Screen 52's chart paging into older history against a broker that answers late or loses an
// answer, on the manual clock: what the held arrow asks, and what the engine's K-line wait does
// once the chart has gone.
#include "LandscapeFixture.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/HKLineView.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Socket/Socket.h"
#include "UI/NavigationController.h"
#include "tests/Support/KeptLog.h"

#include <functional>
#include <map>
#include <utility>

namespace {

// A K-line request sent: a page (the date of the oldest bar it goes before) or a refresh (date 0).
struct KlineAsked {
    int32_t date;
    int count;
};

KlineAsked klineAsked(const SentRequest& r)
{
    const Bytes& p = r.payload;
    const size_t at = p.size() - 6;
    const int32_t date = int32_t(uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 |
                                 uint32_t(p[at + 3]) << 24);
    return { date, p[at + 4] | p[at + 5] << 8 };
}

// The K-line requests sent since the stand-in was reset.
std::vector<KlineAsked> klineRequests()
{
    std::vector<KlineAsked> out;
    for (const SentRequest& r : RequestLog::read())
        if (r.type == 2944 && r.payload.size() >= 7)
            out.push_back(klineAsked(r));
    return out;
}

// The day before a yyyymmdd date, in months of 28 days as the held bars count them.
int32_t dayBefore(int32_t date)
{
    const int day = date % 100, month = date / 100 % 100, year = date / 10000;
    if (day > 1)
        return date - 1;
    if (month > 1)
        return year * 10000 + (month - 1) * 100 + 28;
    return (year - 1) * 10000 + 1228;
}

// A K-line answer of those bars (day bars, tag kind 0) to the current request id.
void answerBars(const std::vector<int32_t>& dates)
{
    DataEngine& e = DataEngine::Instance();
    Bytes p;
    put8(p, 0);
    put16(p, int(dates.size()));
    for (int32_t date : dates)
        for (int v : { date, 1000, 1010, 990, 1005, 1000, 100 })
            put32(p, v);
    const Bytes packet = answer(uint8_t(e.__ctag & 0x3F), 2944, p);
    e.procResponse(packet.data(), int(packet.size()), nullptr);
}

// The page's bars: as many days before its date as it asks for, oldest first.
void answerPage(KlineAsked asked)
{
    std::vector<int32_t> dates(size_t(asked.count));
    int32_t date = asked.date;
    for (size_t i = dates.size(); i-- > 0;)
        dates[i] = date = dayBefore(date);
    answerBars(dates);
}

// A refresh brings the newest bar again.
void answerRefresh()
{
    answerBars({ DataEngine::Instance().stk_kline.back().date });
}

class KLineWait : public LandscapeTest {
protected:
    void TearDown() override
    {
        stopTimers();
        LandscapeTest::TearDown();
    }
    KLineHorizontalViewControlller* openWithBars(int n)
    {
        holdStatic(kStock);
        holdBars(n);
        auto* s = open<KLineHorizontalViewControlller>(screens::kLandscapeKline);
        StubNet::reset();
        return s;
    }
    // The refresh timers and the sweep, which a case may have started, stopped.
    static void stopTimers()
    {
        DataEngine& e = engine();
        for (base::TimerHandle* t : { &e.updatetimer1, &e.updatetimer2, &e.updatetimer3, &e.updatetimer4,
                                      &e.updatetimer5, &e.updatetimer6, &e.listeningTimer })
            t->invalidate();
    }
};

// The broker on the other end of the stand-in: every request answered `late` seconds after it was
// sent, in the order asked (the others than K-lines with no records), but the first page when it
// loses it; a request whose connection was cut meanwhile is never answered.
class SlowBroker {
public:
    SlowBroker(double late, bool losesFirstPage) : m_late(late), m_losesFirstPage(losesFirstPage) {}

    // Down, it answers nothing: the requests of a connection that fails meanwhile never are, those
    // of the one that comes through are once it is back.
    void setDown(bool down) { m_down = down; }

    // Takes the requests sent since the last call and answers those due, in the order asked.
    void serve(double now)
    {
        const std::vector<SentRequest> all = RequestLog::read();
        for (; m_seen < all.size(); ++m_seen) {
            const SentRequest& asked = all[m_seen];
            const bool kline = asked.type == 2944;
            if (kline && asked.payload.size() < 7)
                continue;
            if (kline) {
                const KlineAsked page = klineAsked(asked);
                ++m_asked[{ page.date, StubNet::endCalls }];
                if (page.date != 0 && m_losesFirstPage && !m_lostOne) {
                    m_lostOne = true;
                    continue;
                }
            }
            m_due.push_back({ now + m_late, StubNet::endCalls, asked });
        }
        while (!m_down && !m_due.empty() && m_due.front().at <= now) {
            const Due due = m_due.front();
            m_due.erase(m_due.begin());
            if (due.connection != StubNet::endCalls)
                continue;
            DataEngine& e = DataEngine::Instance();
            if (due.asked.type != 2944) {
                const Bytes packet = answer(uint8_t((e.__ctag & 0x3F) | due.asked.kind << 6), due.asked.type, {});
                e.procResponse(packet.data(), int(packet.size()), nullptr);
            } else if (const KlineAsked page = klineAsked(due.asked); page.date != 0) {
                answerPage(page);
            } else {
                answerRefresh();
            }
        }
    }
    // How often each page was asked on one connection, at most.
    int mostAskingsOfAPage() const
    {
        int most = 0;
        for (const auto& [key, times] : m_asked)
            if (key.first != 0)
                most = std::max(most, times);
        return most;
    }
    int pagesAsked() const
    {
        int pages = 0;
        for (const auto& [key, times] : m_asked)
            pages += key.first != 0 ? times : 0;
        return pages;
    }

private:
    struct Due {
        double at;
        int connection;
        SentRequest asked;
    };
    double m_late;
    bool m_losesFirstPage;
    bool m_down { false };
    bool m_lostOne { false };
    size_t m_seen { 0 };
    std::vector<Due> m_due;
    // Askings of each date (0: the refreshes) on each connection (the stand-in's end count).
    std::map<std::pair<int32_t, int>, int> m_asked;
};

} // namespace

// ◀ held on a broker that answers every K-line request 3 s late (or loses the first page), while
// the engine's sweep and the refresh timers run as after start-up: each page goes out once on its
// connection however many steps ask for it meanwhile, every answer is taken by the page it
// answers, and no connection is cut but the one that lost its answer, a request's lifetime on.
TEST_F(KLineWait, AHeldArrowAsksEachPageOnce)
{
    const struct {
        const char* what;
        bool losesFirstPage;
        int cuts;
    } cases[] = {
        { "every answer 3 s late", false, 0 },
        { "the first page lost, every other answer 3 s late", true, 1 },
    };
    engine().InitTimer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeptLog log;
        KLineHorizontalViewControlller* s = openWithBars(100);
        SlowBroker broker(3, c.losesFirstPage);
        base::RunLoop& loop = base::RunLoop::main();
        host.touchDown(centre(s->prevPage));
        for (int tick = 0; tick < 150; ++tick) {
            broker.serve(loop.now());
            host.step(0.3);
        }
        host.touchUp(centre(s->prevPage));
        broker.serve(loop.now());
        EXPECT_GE(broker.pagesAsked(), 5) << "the chart paged back";
        EXPECT_EQ(broker.mostAskingsOfAPage(), 1) << "each page asked once on its connection";
        EXPECT_EQ(log.count("忽略过期"), 0) << "no answer put aside";
        EXPECT_EQ(log.count("秒未到, 重新连接"), c.cuts);
        EXPECT_EQ(StubNet::endCalls > 0, c.cuts > 0);
        registry().popToRootView();
        settle();
        clearHeld();
    }
}

// ◀ held through a break, as the socket layer tells one: the connection is lost while pages are
// asked, and the broker is back at once, or only after dials that fail meanwhile (every 2 s, ten
// attempts each), whose second failure puts the network alert over the chart; the page due then
// is asked again on the next connection within a request's lifetime of it, and the chart pages
// on while the finger stays.
TEST_F(KLineWait, AHeldArrowPagesOnThroughABreak)
{
    const struct {
        const char* what;
        double down;
    } cases[] = {
        { "back at once", 0 },
        { "down 3 s", 3 },
        { "down 20 s", 20 },
    };
    engine().InitTimer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KLineHorizontalViewControlller* s = openWithBars(100);
        SlowBroker broker(0.5, false);
        base::RunLoop& loop = base::RunLoop::main();
        host.touchDown(centre(s->prevPage));
        for (int tick = 0; tick < 10; ++tick) {
            broker.serve(loop.now());
            host.step(0.3);
        }
        ASSERT_GE(broker.pagesAsked(), 1) << "paging back";
        const size_t barsBefore = engine().stk_kline.size();
        DataEngine::recvDataFunc(nullptr, NET_NOTIFY_CONLOST);
        broker.setDown(c.down > 0);
        const double broke = loop.now();
        double dialFailed = broke;
        while (loop.now() - broke < c.down) {
            broker.serve(loop.now());
            host.step(0.3);
            if (loop.now() - dialFailed >= 2) {
                dialFailed = loop.now();
                DataEngine::recvDataFunc(nullptr, NET_NOTIFY_DONOTCON);
            }
        }
        broker.setDown(false);
        const int pagesBefore = broker.pagesAsked();
        const double back = loop.now();
        double askedAgainAfter = -1;
        for (int tick = 0; tick < 60 && askedAgainAfter < 0; ++tick) {
            broker.serve(loop.now());
            host.step(0.3);
            if (broker.pagesAsked() > pagesBefore)
                askedAgainAfter = loop.now() - back;
        }
        ASSERT_GE(askedAgainAfter, 0) << "the page due asked again";
        EXPECT_LE(askedAgainAfter, engine_limits::kRequestLifetime) << "within a lifetime of the reconnection";
        for (int tick = 0; tick < 20; ++tick) {
            broker.serve(loop.now());
            host.step(0.3);
        }
        host.touchUp(centre(s->prevPage));
        EXPECT_GT(engine().stk_kline.size(), barsBefore) << "paged on";
        registry().popToRootView();
        settle();
        clearHeld();
    }
}

// A page out and the screen's refresh waiting behind it, then the chart goes: the refresh waits
// for no chart any more, so its wait ends; a request's lifetime later nothing cuts the connection
// under the screen shown, and no K-line request goes out. While a chart stays on show the wait
// runs its course.
TEST_F(KLineWait, TheWaitEndsWithTheLastChartOnShow)
{
    const struct {
        const char* what;
        std::function<void(KLineHorizontalViewControlller*)> leave;
        bool chartShown;
    } cases[] = {
        { "the chart stays on show", [](KLineHorizontalViewControlller*) {}, true },
        { "turned to the intraday screen (51)",
          [&](KLineHorizontalViewControlller* s) {
              s->HViewNavToolBarSwitchAction(s->navbar->switchBtn);
              settle();
              ASSERT_EQ(navigation().topViewController(), screen(screens::kLandscapeChart));
          },
          false },
        { "turned to the intraday screen (51), which is left for the first screen",
          [&](KLineHorizontalViewControlller* s) {
              s->HViewNavToolBarSwitchAction(s->navbar->switchBtn);
              settle();
              registry().popToRootView();
              settle();
          },
          false },
    };
    // Only the refresh the case asks: no timer asks another.
    stopTimers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeptLog log;
        KLineHorizontalViewControlller* s = openWithBars(100);
        // The intraday screen finds its minutes held and asks for nothing.
        engine().stk_minute = std::make_unique<StkMinute>();
        engine().stk_minute->mins.resize(5);
        host.touchDown(centre(s->prevPage));
        host.touchUp(centre(s->prevPage));
        ASSERT_EQ(klineRequests().size(), 1u) << "the step asks for a page";
        engine().requestMargKline(1, engine().klineRefreshCount());
        ASSERT_EQ(klineRequests().size(), 1u) << "the refresh waits behind it";
        c.leave(s);
        for (int second = 0; second <= int(engine_limits::kRequestLifetime); ++second)
            host.step(1);
        if (c.chartShown) {
            EXPECT_EQ(log.count("秒未到, 重新连接"), 1);
            EXPECT_GT(StubNet::endCalls, 0);
            EXPECT_EQ(klineRequests().size(), 2u) << "the refresh goes out on the next connection";
        } else {
            EXPECT_EQ(log.count("秒未到, 重新连接"), 0);
            EXPECT_EQ(StubNet::endCalls, 0) << "no connection cut under the screen shown";
            EXPECT_EQ(klineRequests().size(), 1u) << "no K-line request for a chart gone";
        }
        registry().popToRootView();
        settle();
        clearHeld();
    }
}
