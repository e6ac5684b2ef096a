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

int packed(int hour, int minute)
{
    return (12 << 16) | (11 << 11) | (hour << 6) | minute;
}

class Kline : public FakeNetEngineTest {
protected:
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
        fnd::ByteWriter w;
        w.i8(0);
        w.i16(int16_t(c.answerDates.size()));
        for (int d : c.answerDates)
            for (int v : { d, 1, 2, 1, 3, 9, 9 })
                w.i32(v);
        Bytes payload = w.take();
        marg(payload);
        EXPECT_EQ(dates(), c.held);
        expectLinked();
        EXPECT_EQ(engine.stk_kline[1].bsitem, mark) << "the day keeps its buy/sell mark";
    }
}

TEST_F(Kline, FiveMinuteRefreshComparesWithTheBarBeforeTheLast)
{
    struct Case { int hour, minute; size_t bars; };
    const Case cases[] = {
        { 10, 55, 3 },  // 5 minutes after 10:50: replaces the last bar
        { 10, 56, 4 },  // 6 minutes after: a new bar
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

TEST_F(Kline, IncrementalAnswerWithoutHeldBarsChangesNothing)
{
    marg(answer({ { 20261201, 1, 2, 1, 2, 5, 6 } }));
    EXPECT_TRUE(engine.stk_kline.empty());
    EXPECT_FALSE(KLineIndicators::of(engine).m_ma);
}

TEST(KlineNewBar, MinuteOfDayAgainstTheBarLength)
{
    struct Case { int period, from, to; bool answer; };
    const Case cases[] = {
        { 2, packed(10, 50), packed(10, 55), false },
        { 2, packed(10, 50), packed(10, 56), true },
        { 3, packed(10, 0), packed(10, 16), true },
        { 5, packed(10, 0), packed(11, 0), false },
        { 6, packed(9, 30), packed(13, 31), true },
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
