#include "Level2Fixture.h"

#include "Market/DataProvider/BSItem.h"

#include <cmath>

namespace {

using DailyMerge = Level2Test;

struct Entry {
    int32_t date;
    int32_t value;
};

// 2918, 2919, 2928: i16 n, entries of i32 date and i16 value; 2920 carries a 4-byte value field.
Bytes dailyPayload(int type, const std::vector<Entry>& entries)
{
    Bytes p;
    put16(p, int(entries.size()));
    for (const Entry& e : entries) {
        put32(p, e.date);
        if (type == 2920)
            put32(p, e.value);
        else
            put16(p, e.value);
    }
    return p;
}

float DailyMergeValue(const KLineItem& bar, int type)
{
    switch (type) {
    case 2918: return bar.ddxvalue;
    case 2919: return bar.ddyvalue;
    case 2920: return bar.ddzvalue;
    default: return bar.suplvalue;
    }
}

std::pair<int, int> rangeOf(const DataEngine& e, int type)
{
    switch (type) {
    case 2918: return { e.ddxBeginDate, e.ddxEndDate };
    case 2919: return { e.ddyBeginDate, e.ddyEndDate };
    case 2920: return { e.ddzBeginDate, e.ddzEndDate };
    default: return { e.capLineBeginDate, e.capLineEndDate };
    }
}

// The entries d1, d3, d2 against bars d1 < d2 < d3: the search never goes back, so d2 is dropped.
TEST_F(DailyMerge, ForwardCursorDropsWhatItPassed)
{
    for (int type : { 2918, 2919, 2920, 2928 }) {
        holdBars(kBars);
        deliver(answer(kFull, type, dailyPayload(type, { { dateOf(10), 100 }, { dateOf(12), 300 }, { dateOf(11), 200 } })));
        EXPECT_NE(DailyMergeValue(engine.stk_kline[10], type), DailyMergeValue(engine.stk_kline[9], type)) << type;
        EXPECT_NE(DailyMergeValue(engine.stk_kline[12], type), DailyMergeValue(engine.stk_kline[9], type)) << type;
        EXPECT_EQ(DailyMergeValue(engine.stk_kline[11], type), DailyMergeValue(engine.stk_kline[9], type)) << type;
        EXPECT_EQ(rangeOf(engine, type), std::make_pair(dateOf(10), dateOf(12))) << type;
    }
}

TEST_F(DailyMerge, ValuesAsTheServerScalesThem)
{
    struct Case {
        int type;
        int32_t wire;
        float stored;
    };
    const Case cases[] = {
        { 2918, 1234, 1.234f }, { 2918, -75, -0.075f }, { 2919, 32767, 32.767f },
        // Only the low 16 bits of the DDZ field count: 0x0001'0005 is 5.
        { 2920, 0x00010005, 0.005f }, { 2920, int32_t(0xFFFFFFFE), -0.002f }, { 2920, 0x7FFF8000, -32.768f },
        { 2928, 1234, 62.34f }, { 2928, -5000, 0.f }, { 2928, 0, 50.f }, { 2928, 5000, 100.f },
    };
    for (const Case& c : cases) {
        holdBars(kBars);
        deliver(answer(kFull, c.type, dailyPayload(c.type, { { dateOf(3), c.wire } })));
        EXPECT_NEAR(DailyMergeValue(engine.stk_kline[3], c.type), c.stored, 1e-4) << c.type << " " << c.wire;
    }
}

// Increments only widen the range: older bars lower the begin date, newer ones raise the end.
TEST_F(DailyMerge, IncrementsWidenTheRangeBothWays)
{
    for (int type : { 2918, 2919, 2920, 2928 }) {
        holdBars(kBars);
        engine.ddxBeginDate = engine.ddxEndDate = engine.ddyBeginDate = engine.ddyEndDate = 0;
        engine.ddzBeginDate = engine.ddzEndDate = engine.capLineBeginDate = engine.capLineEndDate = 0;
        std::vector<Entry> middle, older, newer, inside;
        for (int i = 50; i < 60; ++i)
            middle.push_back({ dateOf(i), i });
        for (int i = 40; i < 46; ++i)
            older.push_back({ dateOf(i), i });
        for (int i = 70; i < 76; ++i)
            newer.push_back({ dateOf(i), i });
        inside = { { dateOf(1) + 5, 1 }, { dateOf(55), 2 } };  // one unknown date, one inside
        deliver(answer(kFull, type, dailyPayload(type, middle)));
        EXPECT_EQ(rangeOf(engine, type), std::make_pair(dateOf(50), dateOf(59))) << type;
        deliver(answer(kFull, type, dailyPayload(type, older)));
        EXPECT_EQ(rangeOf(engine, type), std::make_pair(dateOf(40), dateOf(59))) << type;
        deliver(answer(kFull, type, dailyPayload(type, newer)));
        EXPECT_EQ(rangeOf(engine, type), std::make_pair(dateOf(40), dateOf(75))) << type;
        deliver(answer(kFull, type, dailyPayload(type, inside)));
        EXPECT_EQ(rangeOf(engine, type), std::make_pair(dateOf(40), dateOf(75))) << type;
    }
}

// A K-line answer without bars leaves an empty series: the full forms run on it and are heard.
TEST_F(DailyMerge, WithoutBarsTheFullFormMatchesNothingAndIsBroadcast)
{
    engine.clearKlineData();
    Bytes noBars;
    noBars.push_back(0);
    put16(noBars, 0);
    deliver(answer(kFull, 2944, noBars));
    ASSERT_TRUE(engine.stk_kline.empty());
    deliver(answer(kFull, 2918, dailyPayload(2918, { { dateOf(1), 5 } })));
    deliver(answer(kFull, 2928, dailyPayload(2928, { { dateOf(1), 5 } })));
    EXPECT_EQ(engine.ddxBeginDate, 0);
    EXPECT_EQ(engine.capLineEndDate, 0);
    // An empty answer is not broadcast.
    deliver(answer(kFull, 2919, {}));
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "ddx", "capline" }));
}

// No series at all (before the first K-line answer, after a full request or a clear): the daily
// DDX, DDY and DDZ answers are not heard; the main-capital line is heard without being parsed.
TEST_F(DailyMerge, WithoutASeriesOnlyTheCapitalLineIsHeard)
{
    auto deliverAll = [&] {
        for (int type : { 2918, 2919, 2920, 2928 })
            deliver(answer(kFull, type, dailyPayload(type, { { dateOf(1), 5 } })));
    };
    engine.clearKlineData();
    deliverAll();
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "capline" }));

    DataEngine fresh;
    EXPECT_FALSE(fresh.hasKlineData());

    holdBars(kBars);
    engine.requestKline("SZ000017", 7, 0, 100);
    level2.heard.clear();
    deliverAll();
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "capline" }));
    EXPECT_EQ(engine.capLineBeginDate, 0);
}

TEST_F(DailyMerge, EntriesRunningPastThePayloadChangeNothing)
{
    Bytes lying = dailyPayload(2918, { { dateOf(2), 500 }, { dateOf(3), 600 } });
    lying[0] = 3;
    deliver(answer(kFull, 2918, lying));
    lying = dailyPayload(2920, { { dateOf(2), 500 } });
    lying.pop_back();
    deliver(answer(kFull, 2920, lying));
    EXPECT_EQ(engine.stk_kline[2].ddxvalue, 0.f);
    EXPECT_EQ(engine.stk_kline[2].ddzvalue, 0.f);
    EXPECT_EQ(engine.ddxBeginDate, 0);
}

TEST_F(DailyMerge, KlineRequestAndClearingResetTheRanges)
{
    deliver(answer(kFull, 2918, dailyPayload(2918, { { dateOf(2), 500 } })));
    deliver(answer(kFull, 2928, dailyPayload(2928, { { dateOf(2), 500 } })));
    engine.requestKline("SZ000017", 7, 0, 120);
    EXPECT_EQ(engine.ddxBeginDate, 0);
    EXPECT_EQ(engine.capLineBeginDate, dateOf(2));  // kept by the K-line request
    engine.stockERList.resize(2);
    engine.clearKlineData();
    EXPECT_EQ(engine.capLineBeginDate, 0);
    EXPECT_TRUE(engine.stockERList.empty());
}

struct BS {
    int8_t tag;
    int32_t udd;
};

Bytes bsPayload(int n, int8_t tag = 5)
{
    Bytes p;
    put16(p, n);
    for (int i = 0; i < n; ++i) {
        p.push_back(uint8_t(tag));
        for (int32_t v : { 1000 + i, 1100 + i, 1200 + i, 1300 + i })
            put32(p, v);
        put16(p, 250);
    }
    return p;
}

// Bars that took an entry, in order, by the udd they carry (1000 + entry number).
std::vector<std::pair<int, int>> marked(const DataEngine& e)
{
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < e.stk_kline.size(); ++i)
        if (e.stk_kline[i].bsitem)
            out.push_back({ int(i), e.stk_kline[i].bsitem->udd - 1000 });
    return out;
}

std::vector<std::pair<int, int>> run(int firstBar, int lastBar, int firstEntry)
{
    std::vector<std::pair<int, int>> out;
    for (int b = firstBar; b <= lastBar; ++b)
        out.push_back({ b, firstEntry + b - firstBar });
    return out;
}

TEST_F(DailyMerge, FullBuySellPointsPlacedOnTheNewestBarsOrFromTheDatedBar)
{
    struct Case {
        const char* name;
        int bars;
        int requestDate;  // bar index, -1 for date 0, -2 for a date no bar has
        int n;
        std::vector<std::pair<int, int>> placed;
        int begin, end;   // bar indexes of the range, -1 for unchanged (0)
    };
    const Case cases[] = {
        { "newest 50 of 120", 120, -1, 50, run(70, 119, 0), 70, 119 },
        { "50 of 30", 30, -1, 50, {}, -1, -1 },
        // start = k - n - 1 = 100 - 10 - 1
        { "dated bar 100", 120, 100, 10, run(89, 98, 0), 89, 98 },
        // start = 5 - 10 - 1 = -6: six entries skipped, the rest from bar 0
        { "dated bar 5", 120, 5, 10, run(0, 3, 6), 0, 3 },
        { "unknown date", 120, -2, 10, {}, -1, -1 },
        // bar 0 is never examined
        { "dated bar 0", 120, 0, 3, {}, -1, -1 },
        // placing stops at the last bar
        { "dated last bar", 20, 19, 0, {}, -1, -1 },
    };
    for (const Case& c : cases) {
        holdBars(c.bars);
        engine.bsInfoBeginDate = engine.bsInfoEndDate = 0;
        engine.requestDate = c.requestDate == -1 ? 0 : c.requestDate == -2 ? 20250001 : dateOf(c.requestDate);
        deliver(answer(kFull, 2933, bsPayload(c.n)));
        EXPECT_EQ(marked(engine), c.placed) << c.name;
        EXPECT_EQ(engine.bsInfoBeginDate, c.begin < 0 ? 0 : dateOf(c.begin)) << c.name;
        EXPECT_EQ(engine.bsInfoEndDate, c.end < 0 ? 0 : dateOf(c.end)) << c.name;
    }
}

TEST_F(DailyMerge, MarksGoOnlyOnDayBarsButEveryPlacedBarCountsForTheFullRange)
{
    engine.stk_kline[119].ktype = 8;
    engine.stk_kline[100].ktype = 1;
    engine.securitystaticlist->median = 3;
    engine.requestDate = 0;
    deliver(answer(kFull, 2933, bsPayload(20, 5)));
    EXPECT_EQ(engine.stk_kline[100].bsitem, nullptr);
    EXPECT_EQ(engine.stk_kline[119].bsitem, nullptr);
    EXPECT_EQ(engine.bsInfoEndDate, dateOf(119));
    const BSItem& mark = *engine.stk_kline[101].bsitem;
    EXPECT_EQ(mark.bit, 3);
    EXPECT_EQ(mark.udd, 1001);
    EXPECT_EQ(mark.upp, 1101);
    EXPECT_EQ(mark.ls, 1201);
    EXPECT_EQ(mark.hs, 1301);
    EXPECT_EQ(mark.d3, 250);
    EXPECT_EQ(mark.p1, 1);
    EXPECT_EQ(mark.s1, 0);
    EXPECT_EQ(mark.bs, 1);
}

TEST_F(DailyMerge, IncrementalBuySellPointsByTagKind)
{
    // Kind 1: older bars, dated bar searched upward; the first placed day bar lowers the begin.
    engine.bsInfoBeginDate = dateOf(60);
    engine.bsInfoEndDate = dateOf(80);
    engine.requestDate = dateOf(40);
    deliver(answer(kIncrement, 2933, bsPayload(10)));
    EXPECT_EQ(marked(engine), run(29, 38, 0));
    EXPECT_EQ(engine.bsInfoBeginDate, dateOf(29));
    EXPECT_EQ(engine.bsInfoEndDate, dateOf(80));

    // Kind 2: newer bars; the bar taking the answer's last entry raises the end.
    holdBars(kBars);
    engine.requestDate = dateOf(119);
    deliver(answer(0xBB, 2933, bsPayload(5)));
    EXPECT_EQ(marked(engine), run(113, 117, 0));
    EXPECT_EQ(engine.bsInfoBeginDate, dateOf(29));
    EXPECT_EQ(engine.bsInfoEndDate, dateOf(117));

    // A date no bar has places nothing; kind 3 changes nothing; every kind is broadcast.
    holdBars(kBars);
    engine.requestDate = 20250001;
    deliver(answer(kIncrement, 2933, bsPayload(5)));
    engine.requestDate = dateOf(50);
    deliver(answer(0xFB, 2933, bsPayload(5)));
    EXPECT_TRUE(marked(engine).empty());
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "bs", "bs", "bs", "bs" }));
}

TEST_F(DailyMerge, IncrementalRangeIgnoresBarsThatAreNotDayBars)
{
    engine.stk_kline[29].ktype = 8;
    engine.requestDate = dateOf(40);
    deliver(answer(kIncrement, 2933, bsPayload(10)));
    EXPECT_EQ(engine.stk_kline[29].bsitem, nullptr);
    EXPECT_EQ(engine.bsInfoBeginDate, 0);  // the first placed entry fell on a week bar
    EXPECT_NE(engine.stk_kline[30].bsitem, nullptr);
}

TEST_F(DailyMerge, LyingBuySellAnswerPlacesNothing)
{
    Bytes lying = bsPayload(3);
    lying.pop_back();
    engine.requestDate = 0;
    deliver(answer(kFull, 2933, lying));
    EXPECT_TRUE(marked(engine).empty());
    EXPECT_EQ(engine.bsInfoBeginDate, 0);
}

} // namespace
