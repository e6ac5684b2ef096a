#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Foundation/ByteWriter.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "tests/MarketEngine/FakeNet.h"

#include <gtest/gtest.h>

#include <array>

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

int packed(int hour, int minute, int day = 11)
{
    return (12 << 16) | (day << 11) | (hour << 6) | minute;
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
    void holdStatic(const char* code)
    {
        engine.securitystaticlist = std::make_unique<SecurityStatic>();
        engine.securitystaticlist->code = code;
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

// The refresh asks for the bar in progress and the one before it (five 1-minute bars), for twice
// as many after an answer that did not reach back to the newest held bar, and takes an answer of
// a full chart's worth that still does not reach it as the whole series.
TEST_F(Kline, RefreshAsksForEnoughBarsToReachTheBarInProgress)
{
    holdStatic("SH600103");
    engine.requestKline("SH600103", 1, 0, 100);
    EXPECT_EQ(engine.klineRefreshCount(), 5);
    engine.requestKline("SH600103", 7, 0, 100);
    EXPECT_EQ(engine.klineRefreshCount(), 2);
    engine.requestKline("SH600103", 2, 0, 100);
    EXPECT_EQ(engine.klineRefreshCount(), 2);
    engine.clearRequestQueue();

    // 5-minute bars from the one ending `from` trading minutes after 09:30, 48 a day.
    auto bars = [](int from, int count, int day = 11) {
        std::vector<int> dates;
        for (int i = 0; i < count; ++i) {
            const int k = from / 5 - 1 + i;
            const int t = 5 * (k % 48 + 1);
            const int clock = t <= 120 ? 9 * 60 + 30 + t : 13 * 60 + t - 120;
            dates.push_back(packed(clock / 60, clock % 60, day + k / 48));
        }
        return answerOf(dates);
    };
    full(bars(5, 10), "2");  // 09:35 to 10:20
    auto refresh = [&](const Bytes& payload) {
        engine.requestMargKline(1, engine.klineRefreshCount());
        engine.clearRequestQueue();
        marg(payload, "2");
    };
    refresh(bars(45, 2));  // 10:15, 10:20: reaches back to the newest held bar
    EXPECT_EQ(engine.klineRefreshCount(), 2);
    EXPECT_EQ(engine.stk_kline.size(), 10u);
    refresh(bars(60, 2));  // 10:30, 10:35: 10:25 may be missing
    EXPECT_EQ(engine.klineRefreshCount(), 4);
    EXPECT_EQ(engine.stk_kline.size(), 12u);
    refresh(bars(55, 4));  // 10:25 to 10:40: the gap filled, two bars from 10:35 on
    EXPECT_EQ(engine.klineRefreshCount(), 4);
    EXPECT_EQ(engine.stk_kline.size(), 14u);
    EXPECT_EQ(engine.stk_kline[10].date, packed(10, 25));
    refresh(bars(75, 3));  // 10:45 to 10:55: fewer than asked, so nothing older is missing
    EXPECT_EQ(engine.klineRefreshCount(), 6) << "three bars since the newest held";
    EXPECT_EQ(engine.stk_kline.size(), 17u);

    engine.margKLineRefreshNum = 100;
    refresh(bars(5, 100, 14));  // days later
    EXPECT_EQ(engine.stk_kline.size(), 100u) << "stands for the whole series";
    EXPECT_EQ(engine.stk_kline.front().date, packed(9, 35, 14));
    EXPECT_EQ(engine.klineRefreshCount(), 2);
    expectLinked();
}

TEST_F(Kline, IncrementalAnswerWithoutHeldBarsChangesNothing)
{
    marg(answer({ { 20261201, 1, 2, 1, 2, 5, 6 } }));
    EXPECT_TRUE(engine.stk_kline.empty());
    EXPECT_FALSE(KLineIndicators::of(engine).m_ma);
}

TEST(KlineNewBar, TradingMinutesAgainstTheBarLength)
{
    struct Case { int period, from, to; bool answer; };
    const Case cases[] = {
        { 2, packed(10, 50), packed(10, 55), false },
        { 2, packed(10, 50), packed(10, 56), true },
        { 3, packed(10, 0), packed(10, 16), true },
        { 5, packed(10, 0), packed(11, 0), false },
        { 5, packed(11, 30), packed(13, 1), false },  // one trading minute: the lunch is no time
        { 5, packed(10, 30), packed(13, 1), true },   // 91 trading minutes
        { 5, packed(11, 30), packed(14, 0), false },
        { 5, packed(11, 30), packed(14, 1), true },
        { 2, packed(15, 0, 10), packed(9, 35), false }, // the next day's first bar
        { 2, packed(15, 0, 10), packed(9, 36), true },
        { 6, packed(9, 30), packed(13, 31), false },  // 151 trading minutes
        { 6, packed(15, 0, 10), packed(15, 0), false },
        { 6, packed(9, 31, 10), packed(9, 32), true },
        { 1, packed(9, 30), packed(14, 0), false },  // 1-minute bars never open a new bar here
        { 7, 20261201, 20261231, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataEngine::generateNewKline(c.period, c.from, c.to), c.answer) << c.period;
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
