#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Foundation/ByteWriter.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "Simulator/MarketData.h"
#include "tests/MarketEngine/FakeNet.h"
#include "tests/Support/KeptLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <chrono>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

struct AnswerBar { int date, open, high, low, close, vol, amount; };

Bytes answer(std::initializer_list<AnswerBar> bars, int8_t positionFlag = 0, int16_t count = -1)
{
    fnd::ByteWriter w;
    w.i8(positionFlag);
    w.i16(count >= 0 ? count : int16_t(bars.size()));
    for (const AnswerBar& b : bars) {
        for (int v : { b.date, b.open, b.high, b.low, b.close, b.vol, b.amount })
            w.i32(v);
        if (positionFlag == 1)
            w.i32(77);
    }
    return w.take();
}

// Bars of those dates, each with the same open, high, low, close, volume and amount.
Bytes answerOf(const std::vector<int>& dates, std::array<int, 6> figures = { 1, 2, 1, 2, 5, 6 })
{
    fnd::ByteWriter w;
    w.i8(0);
    w.i16(int16_t(dates.size()));
    for (int d : dates) {
        w.i32(d);
        for (int v : figures)
            w.i32(v);
    }
    return w.take();
}

int packed(int hour, int minute, int day = 11, int month = 12)
{
    return (month << 16) | (day << 11) | (hour << 6) | minute;
}

class Kline : public FakeNetEngineTest {
protected:
    // As at the program's start: answers recompute the indicators.
    Kline() { KLineIndicators::install(); }

    void full(const Bytes& payload, const char* period = "0")
    {
        engine.parseKline(payload.data(), int(payload.size()), period);
    }
    void marg(const Bytes& payload, const char* period = "0")
    {
        engine.parseMargKline(payload.data(), int(payload.size()), period);
    }
    std::vector<int> dates() const
    {
        std::vector<int> out;
        for (const KLineItem& bar : engine.stk_kline)
            out.push_back(bar.date);
        return out;
    }
    void expectLinked() const
    {
        const KLineItem* previous = nullptr;
        for (const KLineItem& bar : engine.stk_kline) {
            EXPECT_EQ(bar.preKItem, previous);
            previous = &bar;
        }
    }
    void holdStatic(const char* code, int market = 1, int type = 1)
    {
        engine.securitystaticlist = std::make_unique<SecurityStatic>();
        engine.securitystaticlist->code = code;
        engine.securitystaticlist->market = market;
        engine.securitystaticlist->type = type;
    }
    // Bytes as the socket thread hands them over, taken on the main loop: a connection's first
    // answers tell the break, as they do in the program.
    void received(const Bytes& packet)
    {
        engine.recvData(packet.data(), uint32_t(packet.size()));
        while (base::RunLoop::main().runOnce()) {
        }
    }
    // A 2944 answer to the current request id, tag kind 2 (minutes) or 0 (days).
    void deliver(const Bytes& payload, int tagKind = 2)
    {
        Bytes packet { uint8_t((engine.__ctag & 0x3F) | (tagKind << 6)), 0x80, 0x0B, 0x00, 0x00,
                       uint8_t(payload.size()), uint8_t(payload.size() >> 8) };
        packet.insert(packet.end(), payload.begin(), payload.end());
        received(packet);
    }
    // The same compressed, as qel-sim sends an answer without bars: no bar in the bit stream.
    void deliverCompressedEmpty(int tagKind, int period)
    {
        received({ uint8_t((engine.__ctag & 0x3F) | (tagKind << 6)), 0x80, 0x0B, 0x02, 0x00, 10, 0,
                   0, 0, 0, 0, 0, uint8_t(period), 0, 0, 0, 0 });
    }
    // The number of bars the last request sent asks for, and its date.
    static int askedCount()
    {
        const Bytes& last = FakeNet::current().sent.back();
        return last[last.size() - 2] | last[last.size() - 1] << 8;
    }
    static int askedDate()
    {
        const Bytes& last = FakeNet::current().sent.back();
        const size_t at = last.size() - 6;
        return int(uint32_t(last[at]) | uint32_t(last[at + 1]) << 8 | uint32_t(last[at + 2]) << 16 |
                   uint32_t(last[at + 3]) << 24);
    }
};

} // namespace

TEST_F(Kline, FullRequestBytesCarryTheTagKindOfItsPeriod)
{
    struct Case { int8_t period; uint8_t tag; };
    const Case cases[] = { { 7, 0x3B }, { 8, 0x7B }, { 9, 0x7B }, { 2, 0xBB }, { 1, 0xBB } };
    for (const Case& c : cases) {
        FakeNet::current().sent.clear();
        engine.requestKline("SH600000", c.period, 0, 100);
        ASSERT_EQ(FakeNet::current().sent.size(), 1u);
        const Bytes expected {
            c.tag, 0x80, 0x0B, 0x02, 0x00, 0x11, 0x00,
            0x08, 0x00, 'S', 'H', '6', '0', '0', '0', '0', '0',
            uint8_t(c.period), 0x00, 0x00, 0x00, 0x00, 0x64, 0x00,
        };
        EXPECT_EQ(FakeNet::current().sent[0], expected) << int(c.period);
        EXPECT_EQ(engine.kline_type, c.period);
        engine.clearRequestQueue();
    }
}

TEST_F(Kline, FullRequestDropsTheHeldSeriesAtOnce)
{
    full(answer({ { 20261201, 1, 2, 1, 2, 5, 6 } }));
    engine.ddxBeginDate = 20261201;
    engine.requestKline("SH600000", 7, 0, 100);
    EXPECT_TRUE(engine.stk_kline.empty());
    EXPECT_EQ(engine.ddxBeginDate, 0);
}

TEST_F(Kline, IncrementalRequestsAskForHistoryOrTheNewestBars)
{
    engine.requestMargKline(0, 50);
    EXPECT_TRUE(FakeNet::current().sent.empty()) << "no static record, no bars: nothing goes out";
    holdStatic("SZ000001");
    engine.requestMargKline(0, 50);
    EXPECT_TRUE(FakeNet::current().sent.empty()) << "no bars held";

    engine.kline_type = 7;
    full(answer({ { 20261201, 1, 2, 1, 2, 5, 6 }, { 20261202, 1, 2, 1, 2, 5, 6 } }));
    engine.requestMargKline(0, 50);
    engine.clearRequestQueue();
    deliver(answer({ { 20261130, 1, 2, 1, 2, 5, 6 } }), 0);  // the page's answer: a refresh may go
    engine.requestFuturesMargKLine(1, 1);
    ASSERT_EQ(FakeNet::current().sent.size(), 2u);
    const Bytes history {
        0x3B, 0x80, 0x0B, 0x02, 0x00, 0x11, 0x00,
        0x08, 0x00, 'S', 'Z', '0', '0', '0', '0', '0', '1',
        0x07, 0x51, 0x29, 0x35, 0x01, 0x32, 0x00,  // 20261201 little-endian, 50 bars
    };
    const Bytes refresh {
        0x3B, 0x80, 0x0B, 0x02, 0x00, 0x11, 0x00,
        0x08, 0x00, 'S', 'Z', '0', '0', '0', '0', '0', '1',
        0x07, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    };
    EXPECT_EQ(FakeNet::current().sent[0], history);
    EXPECT_EQ(FakeNet::current().sent[1], refresh);
    EXPECT_EQ(engine.margKLineType, 1);
}

TEST_F(Kline, FullAnswerReplacesTheSeriesLinksTheBarsAndRecomputes)
{
    full(answer({ { 20261201, 10, 12, 9, 11, 100, 7 }, { 20261202, 11, 13, 10, 12, 200, 8 } }, 1), "0");
    ASSERT_EQ(engine.stk_kline.size(), 2u);
    const KLineItem& second = engine.stk_kline[1];
    EXPECT_EQ(second.ktype, 7);
    EXPECT_EQ(second.close, 12);
    EXPECT_EQ(second.vol, 200);
    EXPECT_EQ(second.position, 77);
    expectLinked();
    ASSERT_TRUE(KLineIndicators::of(engine).m_ma);
    EXPECT_FLOAT_EQ(KLineIndicators::of(engine).m_ma->getValue(1)->dMA1, 11.5f);
}

TEST_F(Kline, PeriodClassGivesTheBarKind)
{
    struct Case { const char* period; int ktype; };
    for (const Case& c : { Case { "0", 7 }, Case { "1", 8 }, Case { "2", 1 }, Case { "", 0 } }) {
        full(answer({ { 1, 1, 1, 1, 1, 1, 1 } }), c.period);
        ASSERT_EQ(engine.stk_kline.size(), 1u);
        EXPECT_EQ(engine.stk_kline[0].ktype, c.ktype) << c.period;
    }
}

TEST_F(Kline, EmptyAnswerLeavesAnEmptySeriesAndEmptyIndicators)
{
    full(answer({ { 20261201, 1, 2, 1, 2, 5, 6 } }));
    full(answer({}));
    EXPECT_TRUE(engine.stk_kline.empty());
    ASSERT_TRUE(KLineIndicators::of(engine).m_ma);
    EXPECT_EQ(KLineIndicators::of(engine).m_ma->getValue(0), nullptr);
}

TEST_F(Kline, ShortOrLyingAnswersChangeNothing)
{
    full(answer({ { 20261201, 1, 2, 1, 2, 5, 6 } }));
    Bytes lying = answer({ { 20261202, 1, 2, 1, 2, 5, 6 } }, 0, 3);
    Bytes withFlag = answer({ { 20261202, 1, 2, 1, 2, 5, 6 } }, 0);
    withFlag[0] = 1;  // announces open interest the bar does not carry
    for (const Bytes& bad : { lying, withFlag, Bytes { 0x00, 0x01 }, Bytes {} }) {
        full(bad);
        marg(bad);
        EXPECT_EQ(dates(), std::vector<int> { 20261201 });
    }
    Bytes good = answer({ { 20261202, 1, 2, 1, 2, 5, 6 } });
    for (size_t cut = 0; cut < good.size(); ++cut) {
        full(Bytes(good.begin(), good.begin() + cut));
        EXPECT_EQ(dates(), std::vector<int> { 20261201 }) << cut;
    }
}

TEST_F(Kline, HistoryGoesInFrontAndRelinks)
{
    full(answer({ { 20261203, 1, 2, 1, 2, 5, 6 }, { 20261204, 1, 2, 1, 2, 5, 6 } }));
    engine.margKLineType = 0;
    marg(answer({ { 20261201, 1, 2, 1, 2, 5, 6 }, { 20261202, 1, 2, 1, 2, 5, 6 } }));
    EXPECT_EQ(dates(), (std::vector<int> { 20261201, 20261202, 20261203, 20261204 }));
    expectLinked();
    EXPECT_EQ(engine.stk_kline[2].preKItem, &engine.stk_kline[1]);
}

TEST_F(Kline, DayRefreshReplacesAppendsOrDiscards)
{
    struct Case { std::vector<int> answerDates; std::vector<int> held; };
    const Case cases[] = {
        { { 20261202 }, { 20261201, 20261202 } },                 // same day replaces
        { { 20261203 }, { 20261201, 20261202, 20261203 } },       // a new day appends
        { { 20261130 }, { 20261201, 20261202 } },                 // older is discarded
        { { 20261202, 20261203 }, { 20261201, 20261202, 20261203 } },
        { { 20261203, 20261202 }, { 20261201, 20261202, 20261203 } },  // the late one is older than the newest
    };
    for (const Case& c : cases) {
        full(answer({ { 20261201, 1, 2, 1, 2, 5, 6 }, { 20261202, 1, 2, 1, 2, 5, 6 } }));
        auto mark = std::make_shared<BSItem>();
        engine.stk_kline[1].bsitem = mark;
        engine.margKLineType = 1;
        engine.kline_type = 7;
        marg(answerOf(c.answerDates, { 1, 2, 1, 3, 9, 9 }));
        EXPECT_EQ(dates(), c.held);
        expectLinked();
        EXPECT_EQ(engine.stk_kline[1].bsitem, mark) << "the day keeps its buy/sell mark";
    }
}

TEST_F(Kline, FiveMinuteRefreshReplacesTheBarOfItsBucket)
{
    struct Case { int hour, minute; size_t bars; };
    const Case cases[] = {
        { 10, 55, 3 },  // 10:51 to 10:55: the last bar's
        { 10, 56, 4 },  // a new bar
    };
    for (const Case& c : cases) {
        engine.kline_type = 2;
        full(answer({ { packed(10, 45), 1, 2, 1, 2, 5, 6 }, { packed(10, 50), 1, 2, 1, 2, 5, 6 },
                      { packed(10, 55), 1, 2, 1, 2, 5, 6 } }), "2");
        engine.margKLineType = 1;
        marg(answer({ { packed(c.hour, c.minute), 1, 2, 1, 9, 5, 6 } }), "2");
        EXPECT_EQ(engine.stk_kline.size(), c.bars) << c.minute;
        EXPECT_EQ(engine.stk_kline.back().close, 9);
        expectLinked();
    }
}

// A refresh answer's bars are matched to the held bars by their bucket of trading minutes, so a
// bar in progress (labelled by its newest minute) is finished by the answer that ends it, and the
// lunch break opens no bar of its own.
TEST_F(Kline, RefreshFindsEachBarsBucketInTradingMinutes)
{
    struct Case {
        const char* what;
        int period;
        std::vector<int> held, answerDates, after;
    };
    const Case cases[] = {
        { "5 minutes: the bar in progress finished", 2, { packed(10, 45), packed(10, 50), packed(10, 53) },
          { packed(10, 50), packed(10, 55) }, { packed(10, 45), packed(10, 50), packed(10, 55) } },
        { "5 minutes: finished, and the next begun", 2, { packed(10, 45), packed(10, 50), packed(10, 53) },
          { packed(10, 55), packed(10, 56) }, { packed(10, 45), packed(10, 50), packed(10, 55), packed(10, 56) } },
        { "60 minutes across the lunch break", 5, { packed(10, 30), packed(11, 30), packed(13, 3) },
          { packed(14, 0), packed(14, 51) }, { packed(10, 30), packed(11, 30), packed(14, 0), packed(14, 51) } },
        { "60 minutes: the morning's last bar, then the afternoon's first minute", 5,
          { packed(10, 30), packed(11, 5) }, { packed(11, 30), packed(13, 1) },
          { packed(10, 30), packed(11, 30), packed(13, 1) } },
        { "30 minutes over the lunch break", 4, { packed(11, 0), packed(11, 30) },
          { packed(11, 30), packed(13, 10) }, { packed(11, 0), packed(11, 30), packed(13, 10) } },
        { "240 minutes: one bar a day", 6, { packed(15, 0, 10), packed(11, 9) }, { packed(13, 31) },
          { packed(15, 0, 10), packed(13, 31) } },
        { "5 minutes into the next day", 2, { packed(14, 55, 10), packed(15, 0, 10), packed(9, 33) },
          { packed(9, 35), packed(9, 40) }, { packed(14, 55, 10), packed(15, 0, 10), packed(9, 35), packed(9, 40) } },
        { "5 minutes: the opening minute joins the first bar", 2, { packed(15, 0, 10), packed(9, 30) },
          { packed(9, 35) }, { packed(15, 0, 10), packed(9, 35) } },
        { "1 minute over the lunch break", 1, { packed(11, 29), packed(11, 30) },
          { packed(11, 30), packed(13, 1) }, { packed(11, 29), packed(11, 30), packed(13, 1) } },
        { "a bar an earlier answer left out goes in its place", 2, { packed(10, 35), packed(10, 50) },
          { packed(10, 40), packed(10, 45), packed(10, 50) },
          { packed(10, 35), packed(10, 40), packed(10, 45), packed(10, 50) } },
        { "bars older than every held bar are the history's", 2, { packed(10, 40), packed(10, 45) },
          { packed(10, 30), packed(10, 35), packed(10, 40), packed(10, 45) }, { packed(10, 40), packed(10, 45) } },
        { "week bars: the week in progress, dated a day later", 8, { 20261204, 20261209 }, { 20261210 },
          { 20261204, 20261210 } },
        { "week bars: a new week", 8, { 20261204, 20261211 }, { 20261211, 20261214 },
          { 20261204, 20261211, 20261214 } },
        { "month bars: the month in progress", 9, { 20261130, 20261209 }, { 20261210 }, { 20261130, 20261210 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* period = c.period == 8 || c.period == 9 ? "1" : "2";
        engine.kline_type = c.period;
        full(answerOf(c.held), period);
        engine.margKLineType = 1;
        engine.margKLineNum = int(c.answerDates.size());
        marg(answerOf(c.answerDates, { 3, 4, 3, 9, 7, 8 }), period);
        EXPECT_EQ(dates(), c.after);
        EXPECT_EQ(engine.stk_kline.back().close, 9) << "the answer's figures";
        for (const KLineItem& bar : engine.stk_kline)
            if (std::find(c.answerDates.begin(), c.answerDates.end(), bar.date) != c.answerDates.end()) {
                EXPECT_EQ(bar.vol, 7) << bar.date;
                EXPECT_EQ(bar.amount, 8) << bar.date;
            }
        expectLinked();
    }
}

// 5-minute bars from the one ending `from` trading minutes after 09:30, 48 a day.
std::vector<int> fiveMinuteBars(int from, int count, int day = 11)
{
    std::vector<int> dates;
    for (int i = 0; i < count; ++i) {
        const int k = from / 5 - 1 + i;
        const int t = 5 * (k % 48 + 1);
        const int clock = t <= 120 ? 9 * 60 + 30 + t : 13 * 60 + t - 120;
        dates.push_back(packed(clock / 60, clock % 60, day + k / 48));
    }
    return dates;
}

// A chart brought up to now after a break (a chart's worth of the newest bars merged with what it
// held): its bars tell how long the chart was away, not how fast bars come, so the next refresh
// asks the bar in progress and the one before, not twice the bars the catch-up brought.
TEST_F(Kline, RefreshAfterACatchUpAsksWhatIsNewSince)
{
    holdStatic("SH600103");
    engine.requestKline("SH600103", kCycleMin5, 0, 100);
    deliver(answerOf(fiveMinuteBars(5, 10)));  // 09:35 to 10:20
    ASSERT_EQ(engine.stk_kline.size(), 10u);

    engine.requestKlineToNow("SH600103", kCycleMin5);
    EXPECT_EQ(askedCount(), 100);
    EXPECT_EQ(askedDate(), 0);
    deliver(answerOf(fiveMinuteBars(5, 48)));  // the day up to its close
    ASSERT_EQ(engine.stk_kline.size(), 48u);
    EXPECT_EQ(engine.klineRefreshCount(), 2) << "the bar in progress and the one before";

    engine.requestMargKline(1, engine.klineRefreshCount());
    EXPECT_EQ(askedCount(), 2);
    deliver(answerOf(fiveMinuteBars(235, 2)));  // 14:55, 15:00
    EXPECT_EQ(engine.stk_kline.size(), 48u);
    EXPECT_EQ(engine.klineRefreshCount(), 2);
}

// The refresh asks for the bar in progress and the one before it (five 1-minute bars). An answer
// that does not reach back to the newest held bar is put aside and a full chart's worth asked for
// at once; the bars it then brings from the newest held on set the next refresh's count. An answer
// with fewer bars than asked left nothing out, and a full chart's worth that still does not reach
// back stands for the whole series, as a fresh load's.
TEST_F(Kline, RefreshThatDoesNotReachBackAsksAgainUntilItDoes)
{
    holdStatic("SH600103");
    engine.requestKline("SH600103", 1, 0, 100);
    EXPECT_EQ(engine.klineRefreshCount(), 5);
    engine.requestKline("SH600103", 7, 0, 100);
    EXPECT_EQ(engine.klineRefreshCount(), 2);
    engine.requestKline("SH600103", 2, 0, 100);
    EXPECT_EQ(engine.klineRefreshCount(), 2);
    for (int request = 0; request < 3; ++request)
        deliver(answerOf(fiveMinuteBars(5, 10)));  // 09:35 to 10:20, each full request's answer
    ASSERT_EQ(engine.stk_kline.size(), 10u);

    auto refresh = [&](const std::vector<int>& dates) {
        engine.requestMargKline(1, engine.klineRefreshCount());
        deliver(answerOf(dates, { 3, 4, 3, 9, 7, 8 }));
    };
    refresh(fiveMinuteBars(45, 2));  // 10:15, 10:20: reaches back to the newest held bar
    EXPECT_EQ(engine.klineRefreshCount(), 2) << "one bar from the newest held on";
    EXPECT_EQ(engine.stk_kline.size(), 10u);
    EXPECT_EQ(engine.stk_kline.back().close, 9);

    const size_t sent = FakeNet::current().sent.size();
    refresh(fiveMinuteBars(90, 2));  // 10:50, 10:55: 10:25 to 10:45 may be missing
    EXPECT_EQ(engine.stk_kline.size(), 10u) << "put aside";
    ASSERT_EQ(FakeNet::current().sent.size(), sent + 2) << "asked again at once";
    EXPECT_EQ(askedCount(), 100);
    EXPECT_EQ(askedDate(), 0);
    deliver(answerOf(fiveMinuteBars(5, 17)));  // all the server has: 09:35 to 10:55
    EXPECT_EQ(engine.stk_kline.size(), 17u);
    EXPECT_EQ(engine.stk_kline[10].date, packed(10, 25));
    EXPECT_EQ(engine.stk_kline.back().date, packed(10, 55));
    EXPECT_EQ(engine.klineRefreshCount(), 16) << "eight bars from the newest held on";

    refresh(fiveMinuteBars(95, 3));  // 11:05 to 11:15: fewer than asked, so nothing left out
    EXPECT_EQ(engine.stk_kline.size(), 20u);
    EXPECT_EQ(engine.stk_kline.back().date, packed(11, 15));
    EXPECT_EQ(engine.klineRefreshCount(), 6);

    engine.margKLineRefreshNum = 100;
    refresh(fiveMinuteBars(5, 100, 14));  // days later
    EXPECT_EQ(dates(), fiveMinuteBars(5, 100, 14)) << "stands for the whole series";
    EXPECT_EQ(engine.klineRefreshCount(), 2);
    expectLinked();
}

namespace {

// n weekdays as yyyymmdd, the first on or after `from` (going back: the last on or before it).
std::vector<int> weekdays(std::chrono::year_month_day from, int n, bool back = false)
{
    std::vector<int> dates;
    for (std::chrono::sys_days d { from }; int(dates.size()) < n; d += std::chrono::days(back ? -1 : 1)) {
        const unsigned w = std::chrono::weekday(d).c_encoding();
        if (w == 0 || w == 6)
            continue;
        const std::chrono::year_month_day ymd(d);
        dates.push_back(int(ymd.year()) * 10000 + int(unsigned(ymd.month())) * 100 + int(unsigned(ymd.day())));
    }
    if (back)
        std::reverse(dates.begin(), dates.end());
    return dates;
}

// n week bars (each Friday) from that Friday on; n month bars (each on the 28th) from January of
// that year on; n 1-minute bars from that minute of the day on (the morning's session up to
// 11:30).
std::vector<int> weekly(int friday, int n)
{
    using namespace std::chrono;
    std::vector<int> dates;
    sys_days d { year_month_day { year(friday / 10000), month(unsigned(friday / 100 % 100)), day(unsigned(friday % 100)) } };
    for (int i = 0; i < n; ++i, d += days(7)) {
        const year_month_day ymd(d);
        dates.push_back(int(ymd.year()) * 10000 + int(unsigned(ymd.month())) * 100 + int(unsigned(ymd.day())));
    }
    return dates;
}
std::vector<int> monthly(int fromYear, int n)
{
    std::vector<int> dates;
    for (int i = 0; i < n; ++i)
        dates.push_back((fromYear + i / 12) * 10000 + (i % 12 + 1) * 100 + 28);
    return dates;
}
std::vector<int> oneMinuteBars(int minuteOfDay, int n)
{
    std::vector<int> dates;
    for (int i = 0; i < n; ++i)
        dates.push_back(packed((minuteOfDay + i) / 60, (minuteOfDay + i) % 60));
    return dates;
}

} // namespace

// A refresh of a chart's worth whose oldest bar comes right after the newest held bar joins it,
// none missing: the pages held stay. One that starts a bar later may have left bars out and stands
// for the whole series; fewer than asked left nothing out. Fewer asked for, an answer that does not
// reach back is put aside and a chart's worth asked for, which brings the newest held bar again.
TEST_F(Kline, ARefreshStartingRightAfterTheNewestHeldBarJoinsIt)
{
    using namespace std::chrono;
    const std::vector<int> held = weekdays(2026y / December / 11, 150, true);  // to Friday 12-11
    ASSERT_EQ(held.back(), 20261211);
    const std::vector<int> fridays { 20261127, 20261204, 20261211 };
    const struct {
        const char* name;
        int period, tagKind;
        std::vector<int> held, answer;
        int asked;
        size_t after;       // bars held after the answer
        bool askedAgain;    // a chart's worth asked for at once
    } cases[] = {
        { "a chart's worth from Monday: joins", kCycleDay, 0, held, weekdays(2026y / December / 14, 100), 100, 250, false },
        { "a chart's worth from Tuesday: Monday missing, the whole series", kCycleDay, 0, held,
          weekdays(2026y / December / 15, 100), 100, 100, false },
        { "99 from Tuesday, 100 asked: nothing left out", kCycleDay, 0, held, weekdays(2026y / December / 15, 99), 100, 249, false },
        { "a day after Thursday", kCycleDay, 0, weekdays(2026y / December / 10, 150, true), weekdays(2026y / December / 11, 100),
          100, 250, false },
        { "the next week", kCycleWeek, 1, fridays, weekly(20261218, 100), 100, 103, false },
        { "a week missing", kCycleWeek, 1, fridays, weekly(20261225, 100), 100, 100, false },
        { "the next month across the year", kCycleMonth, 1, { 20261030, 20261130, 20261231 }, monthly(2027, 100), 100, 103, false },
        { "5-minute bars right after 10:20", kCycleMin5, 2, fiveMinuteBars(5, 10), fiveMinuteBars(55, 100), 100, 110, false },
        { "5-minute bars from 10:30", kCycleMin5, 2, fiveMinuteBars(5, 10), fiveMinuteBars(60, 100), 100, 100, false },
        { "1-minute bars across the lunch break", kCycleMin1, 2, { packed(11, 28), packed(11, 29), packed(11, 30) },
          oneMinuteBars(13 * 60 + 1, 100), 100, 103, false },
        { "5-minute bars of the next day: not told adjacent", kCycleMin5, 2, fiveMinuteBars(5, 48), fiveMinuteBars(5, 100, 12), 100, 100, false },
        { "fewer asked for, right after: a chart's worth asked for, which brings the newest held bar", kCycleMin5, 2,
          fiveMinuteBars(5, 10), fiveMinuteBars(55, 2), 2, 10, true },
    };
    holdStatic("SH600103");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.requestKline("SH600103", int8_t(c.period), 0, uint16_t(c.held.size()));
        deliver(answerOf(c.held), c.tagKind);
        ASSERT_EQ(dates(), c.held);
        engine.margKLineRefreshNum = c.asked;
        engine.requestMargKline(1, c.asked);
        const size_t sent = FakeNet::current().sent.size();
        deliver(answerOf(c.answer, { 3, 4, 3, 9, 7, 8 }), c.tagKind);
        EXPECT_EQ(engine.stk_kline.size(), c.after);
        const std::vector<int> now = dates();
        if (c.after == c.held.size() + c.answer.size() && now.size() == c.after) {
            EXPECT_TRUE(std::equal(c.held.begin(), c.held.end(), now.begin())) << "the pages held stay";
            EXPECT_EQ(now.back(), c.answer.back());
        }
        EXPECT_EQ(FakeNet::current().sent.size() > sent, c.askedAgain);
        if (c.askedAgain) {
            EXPECT_EQ(askedCount(), kKLineChartBars);
            deliver(answerOf(c.answer), c.tagKind);  // its answer: the same bars, put aside again at worst
        }
        expectLinked();
    }
}

// Minute dates carry month and day but no year: across the year's turn the bars of 12-31 stay
// before those of 01-02, a refresh finishes the 12-31 bar in progress, and a history page of
// December goes in front of January.
TEST_F(Kline, MinuteBarsKeepTheirOrderAcrossTheYearsTurn)
{
    const int dec30 = packed(15, 0, 30, 12), dec31a = packed(14, 55, 31, 12), dec31 = packed(15, 0, 31, 12);
    const int dec31early = packed(14, 57, 31, 12);
    const int jan2a = packed(9, 35, 2, 1), jan2b = packed(9, 40, 2, 1);
    struct Case {
        const char* what;
        int period;
        std::vector<int> held, answerDates, after;
        int asked;
    };
    const Case cases[] = {
        { "the old year's last bar finished, the new year's begun", 2, { dec30, dec31a, dec31early },
          { dec31a, dec31, jan2a }, { dec30, dec31a, dec31, jan2a }, 2 },
        { "the new year's bars after the old year's", 2, { dec30, dec31a, dec31 }, { dec31, jan2a, jan2b },
          { dec30, dec31a, dec31, jan2a, jan2b }, 3 },
        { "1-minute bars", 1, { dec31a, dec31early }, { dec31early, dec31, jan2a },
          { dec31a, dec31early, dec31, jan2a }, 5 },
        { "a refresh of the new year finishing its first bar", 2, { dec31, packed(9, 31, 2, 1) }, { dec31, jan2a },
          { dec31, jan2a }, 2 },
        { "60 minutes", 5, { packed(14, 0, 31, 12), dec31early }, { dec31, packed(10, 30, 2, 1) },
          { packed(14, 0, 31, 12), dec31, packed(10, 30, 2, 1) }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.kline_type = c.period;
        full(answerOf(c.held), "2");
        engine.margKLineType = 1;
        engine.margKLineNum = c.asked;
        marg(answerOf(c.answerDates, { 3, 4, 3, 9, 7, 8 }), "2");
        EXPECT_EQ(dates(), c.after);
        EXPECT_EQ(engine.stk_kline.back().close, 9);
        for (const KLineItem& bar : engine.stk_kline) {
            if (bar.date == dec31) {
                EXPECT_EQ(bar.close, 9) << "the finished bar's close";
            }
        }
        expectLinked();
    }

    engine.kline_type = 2;
    full(answerOf({ jan2a, jan2b }), "2");
    engine.margKLineType = 0;
    marg(answerOf({ dec31a, dec31, jan2a }), "2");
    EXPECT_EQ(dates(), (std::vector<int> { dec31a, dec31, jan2a, jan2b })) << "the page's repeat of 01-02 left out";
}

// A minute bar's bucket counts the trading minutes of its own market's day: Hong Kong trades
// until 12:00 and from 13:30, the financial futures from 09:15 to 15:15.
TEST_F(Kline, MinuteBarsAreCountedInTheirMarketsSession)
{
    struct Case {
        const char* what;
        int market, type, period;
        std::vector<int> held, answerDates, after;
    };
    const Case cases[] = {
        { "Hong Kong: 5-minute bars after 11:30 each a bar", 3, 3, 2, { packed(11, 30), packed(11, 35) },
          { packed(11, 35), packed(11, 40) }, { packed(11, 30), packed(11, 35), packed(11, 40) } },
        { "Hong Kong: 12:00 ends the morning, 13:31 begins the afternoon's first", 3, 3, 2,
          { packed(11, 55), packed(12, 0) }, { packed(12, 0), packed(13, 31) },
          { packed(11, 55), packed(12, 0), packed(13, 31) } },
        { "Hong Kong: the 60-minute bar begun at 11:31 ends at 14:00", 3, 3, 5,
          { packed(10, 30), packed(11, 30), packed(12, 0) }, { packed(14, 0) },
          { packed(10, 30), packed(11, 30), packed(14, 0) } },
        { "Futures from 09:15: bars before 09:30 each a bar", 9, 7, 2, { packed(9, 20) },
          { packed(9, 20), packed(9, 25), packed(9, 30) }, { packed(9, 20), packed(9, 25), packed(9, 30) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holdStatic("XX000001", c.market, c.type);
        engine.kline_type = c.period;
        full(answerOf(c.held), "2");
        engine.margKLineType = 1;
        engine.margKLineNum = int(c.answerDates.size());
        marg(answerOf(c.answerDates, { 3, 4, 3, 9, 7, 8 }), "2");
        EXPECT_EQ(dates(), c.after);
        expectLinked();
    }
}

// Each answer is the answer to the request it came for, whatever was asked since: a history page
// and a refresh out together, their answers in either order; a period chosen while a refresh is
// out.
TEST_F(Kline, AnswersAreAppliedAsTheirOwnRequestsAsked)
{
    holdStatic("SH600103");
    const std::vector<int> loaded = fiveMinuteBars(55, 4), older = fiveMinuteBars(35, 4);
    const std::vector<int> newer = { fiveMinuteBars(70, 1)[0], fiveMinuteBars(75, 1)[0] };
    std::vector<int> whole = older;
    whole.insert(whole.end(), loaded.begin(), loaded.end());
    whole.push_back(newer.back());
    struct Case {
        const char* what;
        bool historyFirst;
    };
    for (const Case& c : { Case { "a history page, then a refresh", true }, Case { "a refresh, then a history page", false } }) {
        SCOPED_TRACE(c.what);
        engine.requestKline("SH600103", 2, 0, 100);
        deliver(answerOf(loaded));  // 10:25 to 10:40
        for (bool history : { c.historyFirst, !c.historyFirst }) {
            if (history)
                engine.requestMargKline(0, 4);
            else
                engine.requestMargKline(1, 2);
        }
        engine.clearRequestQueue();  // a refresh tick in between
        for (bool history : { c.historyFirst, !c.historyFirst })
            deliver(answerOf(history ? older : newer));
        EXPECT_EQ(dates(), whole);
        expectLinked();
    }

    engine.requestMargKline(1, 2);
    engine.requestKline("SH600103", 7, 0, 100);
    deliver(answerOf({ packed(10, 45) }));
    EXPECT_TRUE(engine.stk_kline.empty()) << "the 5-minute refresh is not the day bars";
    deliver(answerOf({ 20261210, 20261211 }), 0);
    EXPECT_EQ(dates(), (std::vector<int> { 20261210, 20261211 }));
}

TEST_F(Kline, IncrementalAnswerWithoutHeldBarsChangesNothing)
{
    marg(answer({ { 20261201, 1, 2, 1, 2, 5, 6 } }));
    EXPECT_TRUE(engine.stk_kline.empty());
    EXPECT_FALSE(KLineIndicators::of(engine).m_ma);
}

TEST_F(Kline, ClearDropsBarsIndicatorsAndDatesButKeepsTheVolumeAverages)
{
    full(answer({ { 20261201, 1, 2, 1, 2, 5, 6 } }));
    engine.capLineEndDate = 20261201;
    engine.strBSInfo = "B";
    engine.clearKlineData();
    EXPECT_TRUE(engine.stk_kline.empty());
    EXPECT_FALSE(KLineIndicators::of(engine).m_ma);
    EXPECT_FALSE(KLineIndicators::of(engine).m_macd);
    EXPECT_TRUE(KLineIndicators::of(engine).m_vol);
    EXPECT_EQ(engine.capLineEndDate, 0);
    EXPECT_TRUE(engine.strBSInfo.empty());
}

// The server dropped one refresh's answer; the chart then switches period. The new period's
// answer cannot be the lost refresh's (another period class, or more bars than it asked for):
// it is taken for the load it answers, as a fresh load's would be, and nothing stays awaited.
TEST_F(Kline, ALostAnswerDoesNotShiftTheNextLoadsAnswer)
{
    std::vector<int> days;
    for (int d = 1; d <= 20; ++d)
        days.push_back(20261100 + d);
    struct Case {
        const char* what;
        int period;
        int tagKind;
        std::vector<int> loaded;
    };
    const Case cases[] = {
        { "to day bars", kCycleDay, 0, days },
        { "to 1-minute bars", kCycleMin1, 2, fiveMinuteBars(5, 20, 12) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holdStatic("SH600103");
        engine.requestKline("SH600103", kCycleMin5, 0, 100);
        deliver(answerOf(fiveMinuteBars(5, 10)));
        ASSERT_EQ(engine.stk_kline.size(), 10u);
        engine.requestMargKline(1, engine.klineRefreshCount());  // its answer never comes
        engine.requestKline("SH600103", int8_t(c.period), 0, 100);
        deliver(answerOf(c.loaded), c.tagKind);
        EXPECT_EQ(dates(), c.loaded);
        EXPECT_EQ(engine.klineAnswersAwaited(), 0u);
    }
}

// Refreshes asked while the socket ring takes nothing wait as one: the first is queued for the
// connection, the others are the one that follows its answer. The series never runs past its
// bound of requests out, and each answer is taken for its own request.
TEST_F(Kline, RefreshesBehindAFullRingWaitAsOne)
{
    holdStatic("SH600103");
    engine.requestKline("SH600103", kCycleDay, 0, 100);
    deliver(answerOf({ 20261201, 20261202 }), 0);
    ASSERT_EQ(engine.stk_kline.size(), 2u);
    FakeNet::current().askNum = 12;  // the ring is full: nothing more is handed
    for (int i = 0; i < 70; ++i)
        engine.requestMargKline(1, 2);
    EXPECT_EQ(engine.klineAnswersAwaited(), 1u);
    const uint8_t klineTag = engine.__ctag;
    FakeNet::current().askNum = 0;
    FakeNet::current().sent.clear();
    engine.requestDynamic("SH600103");  // the queue drains from its head: the refresh goes
    ASSERT_EQ(FakeNet::current().sent.size(), 1u);
    EXPECT_EQ(askedDate(), 0);
    EXPECT_EQ(askedCount(), 2);
    EXPECT_EQ(engine.nextKlineAnswer().form, SeriesAsks::Form::From);
    engine.__ctag = klineTag;  // the answer carries its own request's tag
    deliver(answerOf({ 20261202, 20261203 }), 0);
    EXPECT_EQ(dates(), (std::vector<int> { 20261201, 20261202, 20261203 }));
    EXPECT_EQ(engine.klineAnswersAwaited(), 1u) << "the one that waited is asked";
    engine.requestDynamic("SH600103");
    engine.requestDynamic("SH600103");
    int klines = 0;
    for (const Bytes& b : FakeNet::current().sent)
        klines += b.size() > 7 && (b[1] | b[2] << 8) == 2944;
    EXPECT_EQ(klines, 2) << "seventy refreshes asked, two sent";
    deliver(answerOf({ 20261203, 20261204 }), 0);
    EXPECT_EQ(engine.stk_kline.size(), 4u);
    EXPECT_EQ(engine.klineAnswersAwaited(), 0u);
}

namespace {

// The system log's lines kept while a case runs.
class KlineLogged : public Kline {
protected:
    int logged(const std::string& text) const { return log.count(text); }
    void clearLog() { log.clear(); }
    KeptLog log;

    // A request asked while another's answer is awaited waits; a request's lifetime after that
    // one went out, the connection goes with it and the waiting one goes out by itself.
    void askAndWaitALifetime(int margType, int num)
    {
        const size_t sent = FakeNet::current().sent.size();
        const int cuts = FakeNet::current().endCalls;
        engine.requestMargKline(margType, num);
        EXPECT_EQ(FakeNet::current().sent.size(), sent) << "it waits";
        base::RunLoop::main().runFor(engine_limits::kRequestLifetime);
        EXPECT_EQ(FakeNet::current().sent.size(), sent + 1) << "it goes out";
        EXPECT_GT(FakeNet::current().endCalls, cuts) << "on a new connection";
    }

    // History pages the engine has handed to the socket layer: K-line requests with a date.
    static int pagesSent()
    {
        int pages = 0;
        for (const Bytes& b : FakeNet::current().sent)
            if (b.size() > 7 && (b[1] | b[2] << 8) == 2944 && b[b.size() - 6] | b[b.size() - 5] | b[b.size() - 4] | b[b.size() - 3])
                ++pages;
        return pages;
    }
};

std::vector<int> months(int from, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        const int m = from % 100 - 1 + i;
        out.push_back((from / 100 + m / 12) * 100 + m % 12 + 1);
    }
    for (int& d : out)
        d = d * 100 + 28;
    return out;
}

} // namespace

// The month chart holds every month the server has; paging back past the oldest brings a page of
// no bars, compressed as qel-sim sends it: an empty answer, not a broken stream. The history ends
// there: no page is asked again until a fresh load, while refreshes go on.
TEST_F(KlineLogged, AnEmptyPageEndsTheHistoryWithoutAFailure)
{
    holdStatic("SH600103");
    const std::vector<int> held = months(202406, 30);
    engine.requestKline("SH600103", kCycleMonth, 0, 100);
    deliver(answerOf(held), 1);
    ASSERT_EQ(dates(), held);

    engine.requestMargKline(0, 100);
    EXPECT_EQ(pagesSent(), 1);
    deliverCompressedEmpty(1, kCycleMonth);
    EXPECT_EQ(dates(), held) << "the chart unchanged";
    EXPECT_EQ(engine.klineAnswersAwaited(), 0u);
    EXPECT_EQ(logged("解压失败"), 0);
    EXPECT_EQ(logged("--K线历史已到最早--"), 1);
    for (int tap = 0; tap < 5; ++tap)
        engine.requestMargKline(0, 100);
    EXPECT_EQ(pagesSent(), 1) << "no page asked after the empty one";

    const size_t sent = FakeNet::current().sent.size();
    engine.requestMargKline(1, engine.klineRefreshCount());
    EXPECT_EQ(FakeNet::current().sent.size(), sent + 1) << "the refresh still goes out";
    deliver(answerOf({ held.back() }, { 3, 4, 3, 9, 7, 8 }), 1);
    EXPECT_EQ(engine.stk_kline.back().close, 9);

    // A broken stream is still one, and says so.
    engine.requestMargKline(1, engine.klineRefreshCount());
    const Bytes broken { uint8_t((engine.__ctag & 0x3F) | (1 << 6)), 0x80, 0x0B, 0x02, 0x00, 7, 0,
                         0, 0, 0, 1, 0, uint8_t(kCycleMonth), 0x02 };
    testing::internal::CaptureStdout();
    received(broken);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(logged("--忽略K线数据: 解压失败--"), 1);
    EXPECT_EQ(engine.stk_kline.size(), held.size());

    // A fresh load, or another period, may page back again.
    engine.requestKline("SH600103", kCycleWeek, 0, 100);
    deliver(answerOf({ 20261204, 20261211 }), 1);
    engine.requestMargKline(0, 100);
    EXPECT_EQ(pagesSent(), 2);
    deliverCompressedEmpty(1, kCycleWeek);
    engine.requestMargKline(0, 100);
    EXPECT_EQ(pagesSent(), 2);
    engine.clearKlineData();
    engine.requestKline("SH600103", kCycleWeek, 0, 100);
    deliver(answerOf({ 20261204, 20261211 }), 1);
    engine.requestMargKline(0, 100);
    EXPECT_EQ(pagesSent(), 3);
    // An answer of no payload to a page says the same.
    deliver({}, 1);
    engine.requestMargKline(0, 100);
    EXPECT_EQ(pagesSent(), 3);
    EXPECT_EQ(logged("解压失败"), 1);
}

// The server dropped one request's answer; the requests asked after it are answered in order. No
// answer is taken for a request whose answer it cannot be: the bars of a history page are no
// newer than the oldest bar held when it was asked, a refresh's newest bar no older. So the
// page asked again takes the page, the refresh its own answer, and the chart is what the answers
// make it, minute bars across the year's turn included.
TEST_F(KlineLogged, ALostAnswerLeavesNoLaterOneTakenForTheWrongRequest)
{
    const int dec31a = packed(14, 55, 31, 12), dec31 = packed(15, 0, 31, 12);
    const int jan2a = packed(9, 35, 2, 1), jan2b = packed(9, 40, 2, 1), jan2c = packed(9, 45, 2, 1);
    struct Case {
        const char* what;
        int period, tagKind;
        std::vector<int> loaded, page, refresh, after;
        // The lost request: a page (then the page asked again, then a refresh) or a refresh (then a
        // page, then the refresh asked again).
        bool pageLost;
    };
    const std::vector<int> five = fiveMinuteBars(55, 4), older = fiveMinuteBars(45, 2);
    const std::vector<int> newer = fiveMinuteBars(70, 2);
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<int> fiveAfter = join(join(older, five), { newer.back() });
    const Case cases[] = {
        { "5 minutes, a page lost", kCycleMin5, 2, five, older, newer, fiveAfter, true },
        { "5 minutes, a refresh lost", kCycleMin5, 2, five, older, newer, fiveAfter, false },
        { "5 minutes over the year's turn, a page lost", kCycleMin5, 2, { jan2a, jan2b }, { dec31a, dec31 },
          { jan2b, jan2c }, { dec31a, dec31, jan2a, jan2b, jan2c }, true },
        { "5 minutes over the year's turn, a refresh lost", kCycleMin5, 2, { jan2a, jan2b }, { dec31a, dec31 },
          { jan2b, jan2c }, { dec31a, dec31, jan2a, jan2b, jan2c }, false },
        { "month bars, a page lost", kCycleMonth, 1, months(202501, 24), months(202411, 2),
          { 20261228, 20270128 }, join(months(202411, 26), { 20270128 }), true },
        { "month bars, a refresh lost", kCycleMonth, 1, months(202501, 24), months(202411, 2),
          { 20261228, 20270128 }, join(months(202411, 26), { 20270128 }), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        holdStatic("SH600103");
        engine.requestKline("SH600103", int8_t(c.period), 0, 100);
        deliver(answerOf(c.loaded), c.tagKind);
        ASSERT_EQ(dates(), c.loaded);
        // Each request asks for the two bars its answer brings, so the count tells none apart.
        // What is asked waits behind the request of the lost answer; when a request's lifetime
        // has passed since that one went out, the connection goes with it and the waiting ones go
        // out on the next, in the order asked. A page is not asked again while it is out: the
        // step after the cut asks it anew.
        if (c.pageLost) {
            engine.requestMargKline(0, 2);  // its answer never comes
            askAndWaitALifetime(1, 2);
            deliver(answerOf(c.refresh, { 3, 4, 3, 9, 7, 8 }), c.tagKind);
            engine.requestMargKline(0, 2);
            deliver(answerOf(c.page), c.tagKind);
        } else {
            engine.requestMargKline(1, 2);  // its answer never comes
            engine.requestMargKline(0, 2);
            askAndWaitALifetime(1, 2);  // the page goes, the refresh after its answer
            deliver(answerOf(c.page), c.tagKind);
            deliver(answerOf(c.refresh, { 3, 4, 3, 9, 7, 8 }), c.tagKind);
        }
        EXPECT_EQ(dates(), c.after);
        EXPECT_EQ(engine.stk_kline.back().close, 9) << "the refresh's figures";
        EXPECT_EQ(engine.klineAnswersAwaited(), 0u);
        EXPECT_EQ(logged("忽略过期"), 0);
        EXPECT_EQ(logged("秒未到, 重新连接"), 1);
        expectLinked();
    }
}

// A page and a refresh are never out together: a yearless minute date cannot tell a page's bars
// from a refresh's across a gap of weeks. The one asked second waits, and goes out once the
// first one's answer has come, asking for what is due then: a page for the bars before the oldest
// bar held then, a refresh for as many bars as the answers have made due. An answer lost on a
// kept connection holds it until a request's lifetime has passed; then the connection goes and
// the waiting one goes out on the next.
TEST_F(KlineLogged, APageAndARefreshAreNeverOutTogether)
{
    struct Case {
        const char* what;
        int first;  // margType of the request asked first
        bool answered;
    };
    const Case cases[] = {
        { "a page, then a refresh", 0, true },
        { "a refresh, then a page", 1, true },
        { "a page lost, then a refresh", 0, false },
        { "a refresh lost, then a page", 1, false },
    };
    const std::vector<int> loaded = { 20261201, 20261202, 20261203, 20261204 };
    const std::vector<int> page = { 20261127, 20261130 }, refresh = { 20261204, 20261207 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        holdStatic("SH600103");
        engine.requestKline("SH600103", kCycleDay, 0, 100);
        deliver(answerOf(loaded), 0);
        FakeNet::current().sent.clear();
        const int second = 1 - c.first;
        auto ask = [&](int margType) { engine.requestMargKline(margType, margType == 0 ? 30 : 2); };
        ask(c.first);
        ask(second);
        ASSERT_EQ(FakeNet::current().sent.size(), 1u) << "the second waits";
        if (c.answered) {
            deliver(answerOf(c.first == 0 ? page : refresh), 0);
            ASSERT_EQ(FakeNet::current().sent.size(), 2u) << "and goes out with the first one's answer";
        } else {
            base::RunLoop::main().runFor(engine_limits::kRequestLifetime - 1);
            ask(second);
            ASSERT_EQ(FakeNet::current().sent.size(), 1u) << "within a request's lifetime";
            base::RunLoop::main().runFor(1);
            ASSERT_EQ(FakeNet::current().sent.size(), 2u) << "at its end, by itself";
            EXPECT_EQ(logged("--应答17秒未到, 重新连接--"), 1);
        }
        EXPECT_EQ(engine.klineAnswersAwaited(), 1u);
        if (second == 0) {
            EXPECT_EQ(askedDate(), engine.stk_kline.front().date);
            EXPECT_EQ(askedCount(), 30);
        } else {
            EXPECT_EQ(askedDate(), 0);
            EXPECT_EQ(askedCount(), engine.klineRefreshCount());
        }
        deliver(answerOf(second == 0 ? page : refresh), 0);
        std::vector<int> all = loaded;
        if (c.answered || second == 0)
            all.insert(all.begin(), page.begin(), page.end());
        if (c.answered || second == 1)
            all.push_back(refresh.back());
        EXPECT_EQ(dates(), all);
        EXPECT_EQ(engine.klineAnswersAwaited(), 0u);
        EXPECT_EQ(FakeNet::current().sent.size(), 2u) << "nothing more";
    }
}

// A 5-minute chart after the close, the broker's bars still: the screen refreshes every 15 s and
// the user steps back every 5 s, and every request is answered at once but one, lost on a
// connection that stays open. What is asked meanwhile waits behind it, a page and a refresh at
// most, however often asked; a request's lifetime after the lost one went out the connection goes
// with it, and the waiting ones go out on the next in the order asked. From then on each goes as
// asked and the chart pages back a day a page.
TEST_F(KlineLogged, AnAnswerLostHoldsWhatIsAskedALifetimeFromItsRequest)
{
    struct Case {
        const char* what;
        int lost;       // margType of the request whose answer never comes, asked first
        int firstStep;  // seconds to the user's first step back
    };
    const Case cases[] = {
        { "a refresh lost, pages wait", 1, 2 },
        { "a page lost, refreshes wait", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        FakeNet::current() = FakeNet {};
        holdStatic("SH600103");
        engine.requestKline("SH600103", kCycleMin5, 0, 144);
        deliver(answerOf(fiveMinuteBars(5, 144, 20)));  // the three days up to the close
        const std::vector<int> still = { engine.stk_kline[142].date, engine.stk_kline[143].date };
        size_t handled = FakeNet::current().sent.size();
        const int cuts = FakeNet::current().endCalls;
        bool lost = false;
        double lostAt = -1;
        // The broker: answers each K-line request it got, but the lost one.
        auto answerAll = [&] {
            for (; handled < FakeNet::current().sent.size(); ++handled) {
                const Bytes& asked = FakeNet::current().sent[handled];
                const bool page = asked[asked.size() - 6] | asked[asked.size() - 5] | asked[asked.size() - 4] |
                                  asked[asked.size() - 3];
                if (!lost && page == (c.lost == 0)) {
                    lost = true;
                    lostAt = base::RunLoop::main().now();
                    continue;
                }
                const int oldestDay = (engine.stk_kline.front().date >> 11) & 0x1F;
                deliver(answerOf(page ? fiveMinuteBars(5, 48, oldestDay - 1) : still));
            }
        };
        const double start = base::RunLoop::main().now();
        double cutAt = -1;
        size_t sentAtLoss = 0, sentBeforeCut = 0, heldAtCut = 0;
        int pagesAtCut = 0;
        std::vector<int> askedWhileLost;  // margTypes, in the order first asked
        auto isPage = [](const Bytes& b) { return (b[b.size() - 6] | b[b.size() - 5] | b[b.size() - 4] | b[b.size() - 3]) != 0; };
        for (int t = 0; t <= 90; ++t) {
            const bool tick = t % 15 == 0, step = t >= c.firstStep && (t - c.firstStep) % 5 == 0;
            for (int margType : { c.lost, 1 - c.lost }) {
                if (margType == 1 ? !tick : !step)
                    continue;
                const bool waiting = lost && cutAt < 0;
                engine.requestMargKline(margType, margType == 0 ? 48 : engine.klineRefreshCount());
                if (waiting && std::find(askedWhileLost.begin(), askedWhileLost.end(), margType) == askedWhileLost.end())
                    askedWhileLost.push_back(margType);
                answerAll();
                if (lost && sentAtLoss == 0)
                    sentAtLoss = FakeNet::current().sent.size();
            }
            const size_t sentBeforeRun = FakeNet::current().sent.size();
            base::RunLoop::main().runFor(1);
            const bool cutNow = cutAt < 0 && FakeNet::current().endCalls > cuts;
            answerAll();
            if (cutNow) {
                cutAt = base::RunLoop::main().now();
                sentBeforeCut = sentBeforeRun;
                heldAtCut = engine.stk_kline.size();
                pagesAtCut = pagesSent();
            }
        }
        ASSERT_GE(lostAt, start) << "an answer was lost";
        ASSERT_GE(cutAt, 0) << "and the connection was cut";
        EXPECT_NEAR(cutAt - lostAt, engine_limits::kRequestLifetime, 1) << "a lifetime after its request went out";
        EXPECT_EQ(sentBeforeCut, sentAtLoss) << "nothing goes out while the lost answer is awaited";
        ASSERT_EQ(askedWhileLost.size(), 2u) << "both kinds were asked meanwhile";
        const auto& sent = FakeNet::current().sent;
        ASSERT_GE(sent.size(), sentAtLoss + 2);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(isPage(sent[sentAtLoss + i]), askedWhileLost[i] == 0) << "the waiting ones go in the order asked";
        EXPECT_EQ(logged("--应答17秒未到, 重新连接--"), 1);
        EXPECT_GE(pagesSent() - pagesAtCut, 8) << "the chart pages back";
        EXPECT_EQ(engine.stk_kline.size(), heldAtCut + 48 * size_t(pagesSent() - pagesAtCut)) << "a day a page";
        EXPECT_EQ(engine.klineAnswersAwaited(), 0u);
        engine.clearRequestQueue();
    }
}

// A page goes out once: a step asking for the same bars while it is out sends nothing (a second
// asking's answer would be taken for the next page, whose own answer would be put aside). One
// out a request's lifetime is taken as lost: the connection goes with it and it is asked anew.
TEST_F(KlineLogged, APageOutIsAskedOnceUntilItsLifetimeHasPassed)
{
    holdStatic("SH600103");
    const std::vector<int> loaded = { 20261201, 20261202, 20261203, 20261204 };
    engine.requestKline("SH600103", kCycleDay, 0, 100);
    deliver(answerOf(loaded), 0);
    FakeNet::current().sent.clear();
    const int cuts = FakeNet::current().endCalls;
    engine.requestMargKline(0, 30);
    ASSERT_EQ(pagesSent(), 1);
    for (int step = 0; step < 5; ++step) {
        base::RunLoop::main().runFor(3);
        engine.requestMargKline(0, 30);
    }
    EXPECT_EQ(pagesSent(), 1) << "not asked again within its lifetime";
    EXPECT_EQ(FakeNet::current().endCalls, cuts);
    base::RunLoop::main().runFor(engine_limits::kRequestLifetime - 15);
    engine.requestMargKline(0, 30);
    EXPECT_EQ(pagesSent(), 2) << "asked anew a lifetime on";
    EXPECT_GT(FakeNet::current().endCalls, cuts) << "on a new connection";
    EXPECT_EQ(logged("--应答17秒未到, 重新连接--"), 1);
    EXPECT_EQ(askedDate(), loaded.front());
    const std::vector<int> page = { 20261127, 20261130 };
    deliver(answerOf(page), 0);
    EXPECT_EQ(engine.klineAnswersAwaited(), 0u);
    engine.requestMargKline(0, 30);
    EXPECT_EQ(pagesSent(), 3) << "the next page goes out at once";
    EXPECT_EQ(askedDate(), page.front());
    std::vector<int> all = page;
    all.insert(all.end(), loaded.begin(), loaded.end());
    EXPECT_EQ(dates(), all);
    EXPECT_EQ(logged("忽略过期"), 0);
}

// A page lost at a moment whose lifetime ends across a power of two of the clock's seconds, where
// the end less the start comes out a hair short of the lifetime: the lifetime is over when its
// end comes all the same, whether a refresh waits behind the page (the lifetime's timer) or the
// user steps back again (the next ask). A clock of some 2,000 s after boot crosses 2,048 so.
TEST_F(KlineLogged, ALifetimeEndingAcrossAPowerOfTwoOfTheClockEndsOnTime)
{
    struct Case {
        const char* what;
        bool refreshWaits;
    };
    for (const Case c : { Case { "a refresh waits", true }, Case { "the next step back", false } }) {
        SCOPED_TRACE(c.what);
        FakeNet::current() = FakeNet {};
        clearLog();
        holdStatic("SH600103");
        engine.requestKline("SH600103", kCycleDay, 0, 100);
        deliver(answerOf({ 20261201, 20261202, 20261203, 20261204 }), 0);
        // A lifetime short of the next power of two, and one step of the clock's last bit: the sum,
        // half a step of the power's last bit over it, rounds to even, the power itself.
        const double power = std::exp2(std::ceil(std::log2(clock.now() + engine_limits::kRequestLifetime + 1)));
        const double sentAt = power - engine_limits::kRequestLifetime + power * 0x1p-53;
        ASSERT_LT(sentAt + engine_limits::kRequestLifetime - sentAt, engine_limits::kRequestLifetime) << "the case's moment";
        clock.set(sentAt);
        const int cuts = FakeNet::current().endCalls;
        engine.requestMargKline(0, 30);  // its answer is lost
        if (c.refreshWaits)
            engine.requestMargKline(1, 2);
        base::RunLoop::main().runFor(engine_limits::kRequestLifetime);
        if (!c.refreshWaits)
            engine.requestMargKline(0, 30);
        EXPECT_GT(FakeNet::current().endCalls, cuts) << "cut a lifetime after the page went out";
        EXPECT_EQ(logged("--应答17秒未到, 重新连接--"), 1);
        EXPECT_EQ(engine.klineAnswersAwaited(), 1u) << (c.refreshWaits ? "the refresh" : "the page") << " out anew";
        engine.clearRequestQueue();
    }
}

// A broker's gap of a year puts a full load across more than eleven months: the bars past the
// reach go, and the history ends there, as paging would have ended it.
TEST_F(KlineLogged, AFullLoadAcrossAGapOfAYearKeepsTheReach)
{
    std::vector<int> recent;
    for (int day = 1; day <= 25; ++day)
        for (int hour : { 10, 11, 14, 15 })
            recent.push_back(packed(hour, hour <= 11 ? 30 : 0, day, 12));
    recent.resize(99);
    std::vector<int> answer = { packed(15, 0, 5, 12) };  // a year before the rest
    answer.insert(answer.end(), recent.begin(), recent.end());
    holdStatic("SH600103");
    engine.requestKline("SH600103", kCycleMin60, 0, 100);
    deliver(answerOf(answer));
    EXPECT_EQ(dates(), recent);
    EXPECT_EQ(logged("--K线历史已到最早--"), 1);
    const size_t sent = FakeNet::current().sent.size();
    engine.requestMargKline(0, 100);
    EXPECT_EQ(FakeNet::current().sent.size(), sent) << "no page";
    expectLinked();
}

namespace {

// Minute bars of every weekday from `from` to `to` (yyyymmdd), each day's labelled by its bars'
// last minutes: a broker's history of that period.
std::vector<int> weekdayBars(int from, int to, const std::vector<int>& labels)
{
    std::vector<int> out;
    for (int64_t n = sim::MarketData::dayNumber(from); n <= sim::MarketData::dayNumber(to); ++n) {
        const int32_t date = sim::MarketData::dateOf(n);
        if (!sim::MarketData::isWeekday(date))
            continue;
        for (int hhmm : labels)
            out.push_back(packed(hhmm / 100, hhmm % 100, date % 100, date / 100 % 100));
    }
    return out;
}

const std::vector<int> kHourLabels = { 1030, 1130, 1400, 1500 };

std::vector<int> fiveMinuteLabels()
{
    std::vector<int> out;
    for (int t = 5; t <= 240; t += 5) {
        const int clock = t <= 120 ? 9 * 60 + 30 + t : 13 * 60 + t - 120;
        out.push_back(clock / 60 * 100 + clock % 60);
    }
    return out;
}

std::vector<int> slice(const std::vector<int>& all, size_t from, size_t to)
{
    return { all.begin() + ptrdiff_t(from), all.begin() + ptrdiff_t(to) };
}

} // namespace

// A minute chart paged back until it spans more than half a year, or nine months, of a broker's
// history keeps taking its refreshes, the year's turn within it or not (a broker keeping more than
// a year: BrokerKeepingAYearOrMore): a refresh is told by the
// newest bars held when it was asked, a page by the oldest. Every page stays, nothing is loaded
// again, and a request whose answer the server lost takes no other's: the answer lies near the
// end its own request reaches from.
TEST_F(KlineLogged, AChartPagedBackMonthsKeepsTakingItsRefreshes)
{
    enum class Lost { None, Page, Refresh };
    struct Case {
        const char* what;
        int period;
        std::vector<int> history;  // the server's bars up to the load, oldest first
        std::vector<int> newer;    // the bars that come after, one a refresh
        int page;                  // bars a page asks for
        Lost lost;
    };
    const std::vector<int> five = fiveMinuteLabels();
    const Case cases[] = {
        { "60 minutes over seven months", kCycleMin60, weekdayBars(20260511, 20261210, kHourLabels),
          weekdayBars(20261211, 20261211, kHourLabels), 100, Lost::None },
        { "60 minutes over ten months", kCycleMin60, weekdayBars(20260212, 20261210, kHourLabels),
          weekdayBars(20261211, 20261214, kHourLabels), 100, Lost::None },
        { "5 minutes over seven months and the year's turn", kCycleMin5, weekdayBars(20260601, 20270107, five),
          slice(weekdayBars(20270108, 20270108, five), 0, 6), 1000, Lost::None },
        { "5 minutes over ten months and the year's turn", kCycleMin5, weekdayBars(20260302, 20270107, five),
          slice(weekdayBars(20270108, 20270108, five), 0, 6), 1000, Lost::None },
        { "60 minutes over ten months, a page lost", kCycleMin60, weekdayBars(20260212, 20261210, kHourLabels),
          weekdayBars(20261211, 20261214, kHourLabels), 100, Lost::Page },
        { "60 minutes over ten months, a refresh lost", kCycleMin60, weekdayBars(20260212, 20261210, kHourLabels),
          weekdayBars(20261211, 20261214, kHourLabels), 100, Lost::Refresh },
        { "5 minutes over ten months and the year's turn, a page lost", kCycleMin5,
          weekdayBars(20260302, 20270107, five), slice(weekdayBars(20270108, 20270108, five), 0, 6), 1000, Lost::Page },
        { "5 minutes over ten months and the year's turn, a refresh lost", kCycleMin5,
          weekdayBars(20260302, 20270107, five), slice(weekdayBars(20270108, 20270108, five), 0, 6), 1000,
          Lost::Refresh },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        holdStatic("SH600103");
        const size_t total = c.history.size(), page = size_t(c.page);
        // A page of the history before the `held` newest bars of it.
        auto pageBefore = [&](size_t held, size_t bars) {
            return slice(c.history, total - held - std::min(bars, total - held), total - held);
        };
        engine.requestKline("SH600103", int8_t(c.period), 0, 100);
        deliver(answerOf(slice(c.history, total - 100, total)));
        // Paged back to a few bars short of the server's oldest.
        while (total - engine.stk_kline.size() > page + 2) {
            engine.requestMargKline(0, c.page);
            deliver(answerOf(pageBefore(engine.stk_kline.size(), page)));
        }
        ASSERT_EQ(dates(), slice(c.history, total - engine.stk_kline.size(), total));

        // Refreshes, each bringing the newest bar and a new one; the first with a loss around it.
        size_t fromHistory = engine.stk_kline.size();
        int newest = c.history.back();
        for (size_t i = 0; i < c.newer.size(); ++i) {
            const std::vector<int> refresh = { newest, c.newer[i] };
            // What is asked waits behind the lost one's request (askAndWaitALifetime).
            if (i == 0 && c.lost == Lost::Page) {
                engine.requestMargKline(0, c.page);  // its answer never comes
                askAndWaitALifetime(1, 2);
            } else if (i == 0 && c.lost == Lost::Refresh) {
                engine.requestMargKline(1, 2);  // its answer never comes
                engine.requestMargKline(0, 2);
                askAndWaitALifetime(1, 2);  // the page goes, the refresh after its answer
                deliver(answerOf(pageBefore(fromHistory, 2)));
                fromHistory += 2;
            } else {
                engine.requestMargKline(1, 2);
            }
            deliver(answerOf(refresh, { 3, 4, 3, 9, 7, 8 }));
            newest = c.newer[i];
            ASSERT_EQ(engine.stk_kline.back().date, newest) << "refresh " << i;
            EXPECT_EQ(engine.stk_kline.back().close, 9);
            ASSERT_EQ(engine.stk_kline.size(), fromHistory + i + 1) << "refresh " << i;
        }
        // And on back to the server's oldest bar.
        while (fromHistory < total) {
            engine.requestMargKline(0, c.page);
            deliver(answerOf(pageBefore(fromHistory, page)));
            fromHistory = std::min(total, fromHistory + page);
        }
        std::vector<int> all = c.history;
        all.insert(all.end(), c.newer.begin(), c.newer.end());
        EXPECT_EQ(dates(), all);
        EXPECT_EQ(engine.klineAnswersAwaited(), 0u);
        EXPECT_EQ(logged("忽略过期"), 0);
        EXPECT_EQ(logged("重新全量"), 0);
        expectLinked();
    }
}

namespace {

// A broker's minute bars as qel-sim keeps them: those of the weekdays after its trading day a year
// before (or after an earlier day: a broker keeping more; but those of a span it lacks), then the
// trading day's so far. A page's date carries no year: it names this year's day unless its month
// and day lie after the trading day's. Each bar's figures are its own.
class MinuteBroker {
public:
    explicit MinuteBroker(std::vector<int> labels) : m_labels(std::move(labels)) {}

    struct Bar {
        int day, date, close;
        bool operator==(const Bar&) const = default;
    };
    // The trading day, its bars so far, the day the broker's history begins after and the days it
    // lacks (yyyymmdd, both included).
    void stand(int tradingDay, size_t barsToday, int keptAfter = 0, std::pair<int, int> lacked = {})
    {
        m_today = tradingDay;
        m_bars.clear();
        const int after = keptAfter != 0 ? keptAfter : tradingDay - 10000;
        for (int64_t n = sim::MarketData::dayNumber(after) + 1; n <= sim::MarketData::dayNumber(tradingDay); ++n) {
            const int32_t day = sim::MarketData::dateOf(n);
            if (!sim::MarketData::isWeekday(day) || (day >= lacked.first && day <= lacked.second))
                continue;
            const size_t bars = day == tradingDay ? barsToday : m_labels.size();
            for (size_t i = 0; i < bars; ++i) {
                const int hhmm = m_labels[i];
                m_bars.push_back({ day, packed(hhmm / 100, hhmm % 100, day % 100, day / 100 % 100),
                                   1000 + int((n * 31 + hhmm) % 997) });
            }
        }
    }
    // The bars of the days after that one.
    std::vector<Bar> barsAfter(int day) const
    {
        std::vector<Bar> out;
        for (const Bar& b : m_bars)
            if (b.day > day)
                out.push_back(b);
        return out;
    }
    const std::vector<Bar>& bars() const { return m_bars; }
    int today() const { return m_today; }

    // The answer to a K-line request: the newest bars, or those before a page's date.
    Bytes answer(const Bytes& packet) const
    {
        const size_t codeSize = size_t(packet[7] | packet[8] << 8);
        int32_t date;
        std::memcpy(&date, packet.data() + 9 + codeSize + 1, 4);
        const size_t count = size_t(packet[9 + codeSize + 5] | packet[9 + codeSize + 6] << 8);
        auto end = m_bars.end();
        if (date != 0) {
            const int monthDay = ((date >> 16) & 0xF) * 100 + ((date >> 11) & 0x1F);
            const int day = (m_today / 10000 - (monthDay > m_today % 10000 ? 1 : 0)) * 10000 + monthDay;
            const int time = ((date >> 6) & 0x1F) * 100 + (date & 0x3F);
            end = std::find_if(m_bars.begin(), m_bars.end(), [&](const Bar& b) {
                return b.day > day || (b.day == day && ((b.date >> 6) & 0x1F) * 100 + (b.date & 0x3F) >= time);
            });
        }
        const auto begin = end - std::min<ptrdiff_t>(end - m_bars.begin(), ptrdiff_t(count));
        fnd::ByteWriter w;
        w.i8(0);
        w.i16(int16_t(end - begin));
        for (auto b = begin; b != end; ++b)
            for (int v : { b->date, b->close - 3, b->close + 5, b->close - 7, b->close, 100, 200 })
                w.i32(v);
        return w.take();
    }

private:
    std::vector<int> m_labels;
    std::vector<Bar> m_bars;
    int m_today { 0 };
};

const std::vector<int> kHalfHourLabels = { 1000, 1030, 1100, 1130, 1330, 1400, 1430, 1500 };


} // namespace

// The broker answers each K-line request as it goes out, in order; it may lose one page.
class KlineAgainstABroker : public KlineLogged {
protected:
    void serve(const MinuteBroker& broker)
    {
        auto& sent = FakeNet::current().sent;
        for (; served < sent.size(); ++served) {
            const Bytes packet = sent[served];
            if (packet.size() < 16 || (packet[1] | packet[2] << 8) != 2944)
                continue;
            const bool page = packet[packet.size() - 6] | packet[packet.size() - 5] | packet[packet.size() - 4] |
                              packet[packet.size() - 3];
            if (page && pagesToLose > 0 && --pagesToLose == 0)
                continue;
            deliver(broker.answer(packet));
        }
    }
    // Pages back as the chart does until it asks no more; the pages sent. A page out is not asked
    // again: the steps go on until its lifetime has passed, when a lost one is asked anew.
    int pageBack(const MinuteBroker& broker)
    {
        const int before = pagesSent();
        for (int pages = 0; pages < 300; ++pages) {
            const size_t sent = FakeNet::current().sent.size();
            engine.requestMargKline(0, kKLineChartBars);
            if (FakeNet::current().sent.size() == sent && engine.klineAnswersAwaited() > 0) {
                base::RunLoop::main().runFor(engine_limits::kRequestLifetime);
                engine.requestMargKline(0, kKLineChartBars);
            }
            if (FakeNet::current().sent.size() == sent)
                break;
            serve(broker);
        }
        return pagesSent() - before;
    }
    // The screens' refresh, asked again on their ticks until it has gone out: it waits while a
    // page is out, one whose answer was lost until a request's lifetime has passed.
    void refresh(const MinuteBroker& broker)
    {
        const size_t sent = FakeNet::current().sent.size();
        engine.requestMargKline(1, engine.klineRefreshCount());
        for (int tick = 0; tick < 5 && FakeNet::current().sent.size() == sent; ++tick) {
            base::RunLoop::main().runFor(5);
            engine.requestMargKline(1, engine.klineRefreshCount());
        }
        serve(broker);
    }
    std::vector<MinuteBroker::Bar> held() const
    {
        std::vector<MinuteBroker::Bar> out;
        for (const KLineItem& bar : engine.stk_kline)
            out.push_back({ 0, bar.date, bar.close });
        return out;
    }
    static std::vector<MinuteBroker::Bar> yearless(std::vector<MinuteBroker::Bar> bars)
    {
        for (MinuteBroker::Bar& b : bars)
            b.day = 0;
        return bars;
    }
    size_t served { 0 };
    int pagesToLose { 0 };
};

// Minute dates carry no year, so a minute chart holds less than a year: paged back as far as it
// goes, it ends at the first bar after its newest bar's day eleven months before, whatever more
// the broker keeps (a page reaching past it ends the history, one whose newest bar lies exactly a
// year before the newest held too), and never holds a bar twice. Left open into the next trading
// day (after a weekend, across the year's turn) it takes every refresh, lets go of the bars fallen
// eleven months behind and holds the broker's bars as a fresh load paged as far would.
TEST_F(KlineAgainstABroker, BrokerKeepingAYearOrMore)
{
    struct Case {
        const char* what;
        int period;
        const std::vector<int>* labels;
        int keptAfter;  // 0: a year
        int losePage;   // the page whose answer the broker loses (0: none)
        std::pair<int, int> lacked;
        // The trading day paged on, after its close, and the next one (yyyymmdd).
        int day { 20261211 }, next { 20261214 };
    };
    const Case cases[] = {
        { "60 minutes, a year kept", kCycleMin60, &kHourLabels, 0, 0, {} },
        { "30 minutes, a year kept", kCycleMin30, &kHalfHourLabels, 0, 0, {} },
        { "60 minutes, thirteen months kept", kCycleMin60, &kHourLabels, 20251110, 0, {} },
        { "30 minutes, thirteen months kept", kCycleMin30, &kHalfHourLabels, 20251110, 0, {} },
        { "60 minutes, thirteen months kept, a page lost", kCycleMin60, &kHourLabels, 20251110, 4, {} },
        { "60 minutes, the page before the reach a year back", kCycleMin60, &kHourLabels, 20251110, 0,
          { 20251212, 20260111 } },
        { "60 minutes, a year kept, into the next year", kCycleMin60, &kHourLabels, 0, 0, {}, 20261231, 20270104 },
        { "30 minutes, thirteen months kept, in January", kCycleMin30, &kHalfHourLabels, 20251201, 0, {}, 20270108,
          20270111 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        holdStatic("SH600103");
        MinuteBroker broker(*c.labels);
        const size_t perDay = c.labels->size();
        broker.stand(c.day, perDay, c.keptAfter, c.lacked);
        engine.requestKline("SH600103", int8_t(c.period), 0, kKLineChartBars);
        serve(broker);
        pagesToLose = c.losePage;
        const int pages = pageBack(broker);
        const std::vector<MinuteBroker::Bar> year = yearless(broker.barsAfter(minuteReachDay(c.day)));
        EXPECT_EQ(held(), year) << "the broker's bars of eleven months, each once";
        // A lost page is asked once more, a request's lifetime on; every other page once.
        const int pagesNeeded = int(year.size() / kKLineChartBars) + 3;
        EXPECT_LE(pages, c.losePage != 0 ? pagesNeeded + 1 : pagesNeeded) << "paging ends";
        EXPECT_EQ(logged("秒未到, 重新连接"), c.losePage != 0 ? 1 : 0);
        EXPECT_EQ(logged("忽略过期"), 0) << "no answer put aside";
        EXPECT_EQ(logged("--K线历史已到最早--"), 1);
        expectLinked();

        // The next trading day, after a night or a weekend, with two bars so far, then its close.
        for (size_t today : { size_t(2), perDay }) {
            broker.stand(c.next, today, c.keptAfter, c.lacked);
            refresh(broker);
            EXPECT_EQ(held(), yearless(broker.barsAfter(minuteReachDay(c.next)))) << today << " bars the next day";
            EXPECT_EQ(pageBack(broker), 0) << "the history still ends there";
        }
        expectLinked();
        EXPECT_EQ(logged("重新全量"), 0);
        if (c.losePage == 0) {
            EXPECT_EQ(logged("忽略过期"), 0);
        }
        engine.clearKlineData();
        engine.requestKline("SH600103", int8_t(c.period), 0, kKLineChartBars);
        serve(broker);
        pageBack(broker);
        EXPECT_EQ(held(), yearless(broker.barsAfter(minuteReachDay(c.next)))) << "a fresh load paged as far";
        while (engine.klineAnswersAwaited() > 0)
            deliver({});
    }
}

namespace {

// The yyyymmdd day that many days after another.
int daysAfter(int day, int days)
{
    return sim::MarketData::dateOf(sim::MarketData::dayNumber(day) + days);
}

} // namespace

// A broker's suspension of three to eight weeks, at the oldest end of a 60-minute chart paged
// near its full reach or at its newest end, and the day turning while a page and a refresh are
// asked together, in either order. A yearless date cannot tell the two apart then (a page's bars
// of the year before lie where a refresh's would, a resumed day's where a page's would), so the
// second waits for the first one's answer: each answer goes to its own request, and the chart
// holds what a fresh load paged as far holds.
TEST_F(KlineAgainstABroker, ASuspensionOfWeeksAtEitherEnd)
{
    enum class End { Oldest, Newest };
    struct Case {
        const char* what;
        int weeks;
        End end;
        bool pageFirst;
    };
    const Case cases[] = {
        { "3 weeks at the oldest end, the page first", 3, End::Oldest, true },
        { "3 weeks at the oldest end, the refresh first", 3, End::Oldest, false },
        { "8 weeks at the oldest end, the page first", 8, End::Oldest, true },
        { "8 weeks at the oldest end, the refresh first", 8, End::Oldest, false },
        { "3 weeks at the newest end, the page first", 3, End::Newest, true },
        { "3 weeks at the newest end, the refresh first", 3, End::Newest, false },
        { "8 weeks at the newest end, the page first", 8, End::Newest, true },
        { "8 weeks at the newest end, the refresh first", 8, End::Newest, false },
    };
    const int day = 20261211, keptAfter = 20251110;  // a Friday; thirteen months kept
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        holdStatic("SH600103");
        // The next trading day: the Monday after, or the Monday the suspension ends on.
        const int next = c.end == End::Newest ? daysAfter(20261214, 7 * c.weeks) : 20261214;
        const std::pair<int, int> lacked =
            c.end == End::Newest ? std::pair { 20261214, daysAfter(next, -1) }
                                 : std::pair { daysAfter(minuteReachDay(next), 1), daysAfter(minuteReachDay(next), 7 * c.weeks) };
        MinuteBroker broker(kHourLabels);
        broker.stand(day, kHourLabels.size(), keptAfter, lacked);
        engine.requestKline("SH600103", kCycleMin60, 0, kKLineChartBars);
        serve(broker);
        // Paged back to the first bar after the suspension, or to a bar some days short of the
        // reach: the next page's newest bar lies across the gap, or its oldest past the reach.
        const std::vector<MinuteBroker::Bar>& bars = broker.bars();
        const int limit = c.end == End::Oldest ? lacked.first : daysAfter(minuteReachDay(day), 4);
        const size_t target = size_t(
            std::find_if(bars.begin(), bars.end(), [&](const MinuteBroker::Bar& b) { return b.day >= limit; }) - bars.begin());
        while (bars.size() - engine.stk_kline.size() > target) {
            engine.requestMargKline(0, int(std::min<size_t>(kKLineChartBars, bars.size() - engine.stk_kline.size() - target)));
            serve(broker);
        }
        ASSERT_EQ(held(), yearless(std::vector(bars.begin() + ptrdiff_t(target), bars.end())));
        ASSERT_EQ(logged("--K线历史已到最早--"), 0);

        // The day turns with two bars, a page and a refresh asked together.
        broker.stand(next, 2, keptAfter, lacked);
        const size_t sent = FakeNet::current().sent.size();
        for (int margType : c.pageFirst ? std::array { 0, 1 } : std::array { 1, 0 })
            engine.requestMargKline(margType, margType == 0 ? kKLineChartBars : engine.klineRefreshCount());
        EXPECT_EQ(FakeNet::current().sent.size(), sent + 1) << "the second waits";
        serve(broker);
        // Nothing shown meanwhile is another day's: the newest bar is the resumed day's, the bars
        // are the broker's, in order, each once, and the months paged stay, but for the days the
        // reach has let go.
        const std::vector<MinuteBroker::Bar> all = yearless(bars), shown = held();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), all.back()) << "the newest bar";
        const auto from = std::search(all.begin(), all.end(), shown.begin(), shown.end());
        const size_t kept = all.size() - broker.barsAfter(minuteReachDay(next)).size();
        EXPECT_LE(size_t(from - all.begin()), std::max(target, kept)) << "the broker's bars, the months paged";
        refresh(broker);
        pageBack(broker);
        const std::vector<MinuteBroker::Bar> reach = yearless(broker.barsAfter(minuteReachDay(next)));
        EXPECT_EQ(held(), reach) << "the broker's bars within the reach, each once";
        EXPECT_GE(logged("--K线历史已到最早--"), 1);
        EXPECT_EQ(logged("忽略过期"), 0);
        EXPECT_EQ(logged("重新全量"), 0);
        expectLinked();
        engine.clearKlineData();
        engine.requestKline("SH600103", kCycleMin60, 0, kKLineChartBars);
        serve(broker);
        pageBack(broker);
        EXPECT_EQ(held(), reach) << "a fresh load paged as far";
        while (engine.klineAnswersAwaited() > 0)
            deliver({});
    }
}

// A break (a new connection, a sleep, the broker restarted, perhaps on another day) is answered
// by bringing the chart up to the broker's now: a chart's worth of the newest bars joins what is
// held, so that the months paged back stay and the chart holds what a fresh load paged as far
// holds; only a gap past that reach stands for the whole series. The bars stay on show until the
// answer comes.
TEST_F(KlineAgainstABroker, ABreakBringsAChartPagedBackUpToNowKeepingItsPages)
{
    struct Case {
        const char* what;
        int period;
        const std::vector<int>* labels;
        int day;
        size_t barsToday;
        int pages;  // pages back before the break; -1 as far as it goes
        int next;
        size_t barsNext;
        bool gap;  // past a refresh's reach
    };
    const std::vector<int> five = fiveMinuteLabels();
    const Case cases[] = {
        { "5 minutes, a restart on the same day and minute", kCycleMin5, &five, 20261211, 20, 10, 20261211, 20, false },
        { "5 minutes, the next day, 48 bars on", kCycleMin5, &five, 20261210, 48, 10, 20261211, 6, false },
        { "60 minutes paged eleven months, Friday to Monday", kCycleMin60, &kHourLabels, 20261211, 4, -1, 20261214, 2,
          false },
        { "5 minutes, three days past the reach", kCycleMin5, &five, 20261208, 48, 10, 20261211, 20, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        holdStatic("SH600103");
        MinuteBroker broker(*c.labels);
        broker.stand(c.day, c.barsToday);
        engine.requestKline("SH600103", int8_t(c.period), 0, kKLineChartBars);
        serve(broker);
        if (c.pages < 0) {
            pageBack(broker);
        } else {
            for (int page = 0; page < c.pages; ++page) {
                engine.requestMargKline(0, kKLineChartBars);
                serve(broker);
            }
        }
        const std::vector<MinuteBroker::Bar> before = held();
        ASSERT_GT(before.size(), size_t(kKLineChartBars));

        // The broker back, nothing of the old connection awaited; the screen's refresh batch.
        broker.stand(c.next, c.barsNext);
        engine.clearRequestQueue(1);
        const size_t sent = FakeNet::current().sent.size();
        engine.requestKlineToNow("SH600103", int8_t(c.period));
        ASSERT_EQ(FakeNet::current().sent.size(), sent + 1);
        EXPECT_EQ(askedDate(), 0) << "the newest bars";
        EXPECT_EQ(askedCount(), kKLineChartBars) << "a chart's worth";
        EXPECT_EQ(held(), before) << "on show until the answer";
        serve(broker);

        const std::vector<MinuteBroker::Bar> all = yearless(broker.bars()), shown = held();
        ASSERT_FALSE(shown.empty());
        if (c.gap) {
            EXPECT_EQ(shown, std::vector<MinuteBroker::Bar>(all.end() - kKLineChartBars, all.end())) << "a fresh load";
        } else {
            const size_t kept = c.pages < 0 ? broker.barsAfter(minuteReachDay(c.next)).size() : 0;
            EXPECT_EQ(shown.front().date, kept ? all[all.size() - kept].date : before.front().date) << "the pages stay";
            EXPECT_EQ(shown, std::vector<MinuteBroker::Bar>(all.end() - ptrdiff_t(shown.size()), all.end()))
                << "what a fresh load paged as far holds";
        }
        EXPECT_EQ(logged("重新全量"), 0);
        EXPECT_EQ(logged("忽略过期"), 0);
        expectLinked();
        while (engine.klineAnswersAwaited() > 0)
            deliver({});
    }

    // Nothing of that series held (another period, another security): a whole load.
    const size_t sent = FakeNet::current().sent.size();
    engine.requestKlineToNow("SH600103", kCycleDay);
    ASSERT_EQ(FakeNet::current().sent.size(), sent + 1);
    EXPECT_EQ(engine.nextKlineAnswer().form, SeriesAsks::Form::Whole);
    EXPECT_TRUE(engine.stk_kline.empty()) << "another period's bars are not drawn as day bars";
}

// A broker that answers every K-line request 12 s after it went out, inside a request's
// lifetime, and adds a 5-minute bar every 20 s of the first two minutes: the screen refreshes
// every 5 s and ◀ is held (a step a second) for three minutes. The asks go out one at a time; a
// refresh asked while a page waits goes after it, one for every tick that wanted one, and
// brings the broker's new bars; nothing is cut, each page is asked once and the chart pages on.
TEST_F(KlineAgainstABroker, ALateBrokerIsWaitedForAndPagingMovesOn)
{
    holdStatic("SH600103");
    MinuteBroker broker(fiveMinuteLabels());
    constexpr size_t kBarsAtStart = 20, kBarsAdded = 6;
    broker.stand(20261211, kBarsAtStart);
    engine.requestKline("SH600103", kCycleMin5, 0, kKLineChartBars);
    serve(broker);
    const int cuts = FakeNet::current().endCalls;
    auto& sent = FakeNet::current().sent;
    std::vector<double> wentOut(sent.size(), 0);
    std::vector<int32_t> pageDates;
    size_t mostAwaited = 0;
    for (int t = 0; t < 180; ++t) {
        if (t > 0 && t % 20 == 0 && t / 20 <= int(kBarsAdded))
            broker.stand(20261211, kBarsAtStart + size_t(t / 20));
        // The step first: each refresh is asked while a page is out, and only one that waits for
        // it brings the new bars.
        engine.requestMargKline(0, kKLineChartBars);
        if (t % 5 == 0)
            engine.requestMargKline(1, engine.klineRefreshCount());
        mostAwaited = std::max(mostAwaited, engine.klineAnswersAwaited());
        wentOut.resize(sent.size(), base::RunLoop::main().now());
        base::RunLoop::main().runFor(1);
        // The broker answers, in order, what went out 12 s ago; what its answers let go goes now.
        for (; served < sent.size() && wentOut[served] + 12 <= base::RunLoop::main().now(); ++served) {
            const Bytes packet = sent[served];
            if (packet.size() < 16 || (packet[1] | packet[2] << 8) != 2944)
                continue;
            int32_t date;
            std::memcpy(&date, packet.data() + packet.size() - 6, 4);
            if (date != 0)
                pageDates.push_back(date);
            deliver(broker.answer(packet));
            wentOut.resize(sent.size(), base::RunLoop::main().now());
        }
    }
    EXPECT_EQ(FakeNet::current().endCalls, cuts) << "no cut";
    EXPECT_EQ(logged("秒未到, 重新连接"), 0);
    EXPECT_EQ(mostAwaited, 1u) << "one at a time";
    std::vector<int32_t> distinct = pageDates;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), pageDates.size()) << "each page asked once";
    EXPECT_GE(pageDates.size(), 6u) << "the chart pages on, a page and a refresh every 24 s";
    const std::vector<MinuteBroker::Bar> all = yearless(broker.bars()), shown = held();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), all.back()) << "the refreshes brought the broker's newest bar";
    EXPECT_EQ(shown.size(), kKLineChartBars * (pageDates.size() + 1) + kBarsAdded) << "a chart's worth a page, and the new bars";
    EXPECT_EQ(shown, std::vector<MinuteBroker::Bar>(all.end() - ptrdiff_t(shown.size()), all.end()));
    EXPECT_EQ(logged("忽略过期"), 0);
}
