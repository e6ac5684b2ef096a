/*
 * Drives the engine with hand-built intraday answers: per-minute series, the ten-level book, order
 * queues and the order size distribution. The minute series build up over several answers: the
 * first entry of a later answer rewrites the last held minute and the others are appended, until a
 * new request makes the engine start over. The ten-level book depends on order too, since it only
 * completes a ladder that an earlier 2204 answer has laid out. Most checks therefore rest on the
 * state left by the deliveries before them, and level2.heard shows which answers were announced.
 */
#include "Level2Fixture.h"

namespace {

using IntradayLevel2 = Level2Test;

// Payload of 2922: an i16 count, then the running total of each minute as an i16, in thousandths.
Bytes totals16(const std::vector<int>& values)
{
    Bytes p;
    put16(p, int(values.size()));
    for (int v : values)
        put16(p, v);
    return p;
}

std::vector<float> rounded(const std::vector<float>& v)
{
    std::vector<float> out;
    for (float f : v)
        out.push_back(std::round(f * 1000.f) / 1000.f);
    return out;
}

// The first minute counts from zero: 100 gives 0.1, 250 - 100 gives 0.15 and 200 - 250 gives
// -0.05.
TEST_F(IntradayLevel2, FullMinuteDDXIsTheDifferenceOfRunningTotals)
{
    deliver(answer(kFull, 2922, totals16({ 100, 250, 200 })));
    EXPECT_EQ(engine.minddx_count, 3);
    EXPECT_EQ(rounded(engine.minddx_ddx), (std::vector<float> { 0.1f, 0.15f, -0.05f }));
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "minddx" }));
}

// The same totals give the same minutes whether they came whole or in pieces, wrap-around of the
// 16-bit totals included.
TEST_F(IntradayLevel2, IncrementalMinuteDDXEqualsTheFullForm)
{
    // The step from 32000 to -32000 is -64000, which does not fit into 16 bits. The test does not
    // fix its value, only that both ways of delivery agree on it.
    const std::vector<int> day { 100, 250, 200, -300, 32000, -32000, 5, 5, 17, -1, 400, 380 };
    deliver(answer(kFull, 2922, totals16(day)));
    const std::vector<float> whole = engine.minddx_ddx;

    // Starts the series over, so that the first five totals stand alone before the increments
    // arrive.
    engine.requestLevel2MinDDX("SZ000017");
    deliver(answer(kFull, 2922, totals16({ day.begin(), day.begin() + 5 })));
    // Each increment begins with the last minute held. With 5 held it carries minutes 4 to 8,
    // giving 5 - 1 + 5 = 9; with 9 held it carries minutes 8 to 11, giving 9 - 1 + 4 = 12.
    // Rewriting minute 4 takes the total of minute 3, which the increment does not carry, so it
    // has to come from what the engine holds.
    for (size_t held : { 5u, 9u }) {
        ASSERT_EQ(size_t(engine.minddx_count), held);
        const size_t upTo = held == 5 ? 9 : day.size();
        engine.requestMargLevel2MinDDX();
        deliver(answer(kIncrement, 2922, totals16({ day.begin() + long(held) - 1, day.begin() + long(upTo) })));
    }
    EXPECT_EQ(engine.minddx_count, int(day.size()));
    // Compared without rounding: the pieces must yield the very same floats as the whole.
    EXPECT_EQ(engine.minddx_ddx, whole);
}

TEST_F(IntradayLevel2, IncrementalMinuteDDXEdgeCases)
{
    // Equal totals make minute 0 worth 0.007 and the other nine 0, so any minute changed later
    // stands out.
    deliver(answer(kFull, 2922, totals16(std::vector<int>(10, 7))));
    const std::vector<float> held = engine.minddx_ddx;
    deliver(answer(kIncrement, 2922, totals16({})));
    EXPECT_EQ(engine.minddx_count, 10);
    EXPECT_EQ(engine.minddx_ddx, held);
    // One entry rewrites the last minute, as a full answer of the same totals would have it.
    deliver(answer(kIncrement, 2922, totals16({ 8 })));
    EXPECT_EQ(engine.minddx_count, 10);
    EXPECT_FLOAT_EQ(engine.minddx_ddx[9], 0.001f);
    // Three entries over ten minutes: minute 9 rewritten, 10 and 11 added.
    deliver(answer(kIncrement, 2922, totals16({ 9, 20, 50 })));
    // One minute rewritten and two added: 10 - 1 + 3 = 12.
    EXPECT_EQ(engine.minddx_count, 12);
    // Minute 9 is measured from minute 8's total of 7, not from the 8 it held a moment ago: 9 - 7
    // = 2, then 20 - 9 = 11 and 50 - 20 = 30.
    EXPECT_EQ(rounded(engine.minddx_ddx),
              (std::vector<float> { 0.007f, 0, 0, 0, 0, 0, 0, 0, 0, 0.002f, 0.011f, 0.03f }));

    // With nothing held an increment is a full answer.
    DataEngine fresh;
    fresh.setNetSocketCalls(CapturedNet::calls());
    Bytes packet = answer(kIncrement, 2922, totals16({ 100, 250 }));
    // The packet goes straight to this engine, because deliver feeds the fixture's own.
    fresh.procResponse(packet.data(), int(packet.size()), nullptr);
    EXPECT_EQ(fresh.minddx_count, 2);
    EXPECT_EQ(rounded(fresh.minddx_ddx), (std::vector<float> { 0.1f, 0.15f }));
}

// Payload of 2923: an i16 count, then three bytes for each minute, an i16 value and one more byte.
Bytes differ(const std::vector<int>& values)
{
    Bytes p;
    put16(p, int(values.size()));
    for (int v : values) {
        put16(p, v);
        p.push_back(0x5A);  // not used
    }
    return p;
}

// Every answer here carries the full tag, yet it is merged into what is held: one entry over three
// minutes leaves 3 - 1 + 1 = 3, three entries make 3 - 1 + 3 = 5. Unlike the 2922 totals, the
// values are stored as sent, without taking differences.
TEST_F(IntradayLevel2, OrderCountDifferenceFullAndIncremental)
{
    deliver(answer(kFull, 2923, differ({ 3, -4, 12 })));
    EXPECT_EQ(engine.mindiffer_value, (std::vector<int32_t> { 3, -4, 12 }));
    EXPECT_EQ(engine.mindiffer_count, 3);
    deliver(answer(kFull, 2923, differ({ -7 })));
    EXPECT_EQ(engine.mindiffer_value, (std::vector<int32_t> { 3, -4, -7 }));
    EXPECT_EQ(engine.mindiffer_count, 3);
    // No entries: the last held minute stays.
    deliver(answer(kFull, 2923, differ({})));
    EXPECT_EQ(engine.mindiffer_count, 3);
    EXPECT_EQ(engine.mindiffer_value, (std::vector<int32_t> { 3, -4, -7 }));
    deliver(answer(kFull, 2923, differ({ -8, 1, 2 })));
    EXPECT_EQ(engine.mindiffer_value, (std::vector<int32_t> { 3, -4, -8, 1, 2 }));
    EXPECT_EQ(engine.mindiffer_count, 5);
    // All four answers are announced, the one without entries included.
    EXPECT_EQ(level2.heard.size(), 4u);
}

// Payload of 2924: an i16 count, then the buy and sell volume of each minute as i32.
Bytes volumes(const std::vector<std::pair<int, int>>& minutes)
{
    Bytes p;
    put16(p, int(minutes.size()));
    for (auto [buy, sell] : minutes) {
        put32(p, buy);
        put32(p, sell);
    }
    return p;
}

// The second answer rewrites minute 1 and adds minute 2, so 2 - 1 + 2 = 3 are held.
TEST_F(IntradayLevel2, BidAndAskVolumesFullAndIncremental)
{
    deliver(answer(kFull, 2924, volumes({ { 10, 20 }, { 30, 40 } })));
    deliver(answer(kFull, 2924, volumes({ { 31, 41 }, { 50, 60 } })));
    ASSERT_EQ(engine.level2minbuysellvollist.size(), 3u);
    EXPECT_EQ(engine.level2minbuysellvollist[1].numbuy, 31);
    EXPECT_EQ(engine.level2minbuysellvollist[1].numsell, 41);
    EXPECT_EQ(engine.level2minbuysellvollist[2].numbuy, 50);
    // The request drops the held minutes. Without it the next answer would only rewrite the last
    // of three, and the size would stay 3.
    engine.requestLevel2BuySellVol("SZ000017");
    deliver(answer(kFull, 2924, volumes({ { 1, 2 } })));
    ASSERT_EQ(engine.level2minbuysellvollist.size(), 1u);
    EXPECT_EQ(engine.level2minbuysellvollist[0].numsell, 2);
    // An empty answer is still told.
    deliver(answer(kFull, 2924, {}));
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "minvol", "minvol", "minvol", "minvol" }));
}

// Payload of 2204: an i32, an i16 record count, then price and volume pairs with prices falling by
// one, so that each record can be told by its price.
Bytes bookOf(int levels, int32_t base)
{
    Bytes p;
    put32(p, 1000);
    put16(p, levels);
    for (int i = 0; i < levels; ++i) {
        put32(p, base - i);
        put32(p, 10 * (i + 1));
    }
    return p;
}

// Payload of 2915: average buy price, buy volume, average sell price and sell volume, then an i16
// count and the entries. Prices from 2000 up cannot be mistaken for those of bookOf.
Bytes tenLevel(int n)
{
    Bytes p;
    for (int32_t v : { 990, 5000, 1010, 6000 })
        put32(p, v);
    put16(p, n);
    for (int i = 0; i < n; ++i) {
        put32(p, 2000 + i);
        put32(p, 100 + i);
    }
    return p;
}

// Prices of all slots in ladder order; l2exbuysellinfo must already exist.
std::vector<int32_t> ladderPrices(const DataEngine& e)
{
    std::vector<int32_t> out;
    for (const auto& slot : e.l2exbuysellinfo->L2Exbuyselllist)
        out.push_back(slot.price);
    return out;
}

// The ten records of 2204 take slots 5 to 14 of twenty. Of n entries the first n / 2 go to the
// slots from 0 on, the rest to those from 10 + n / 2 on. Only n = 10 fits exactly around the
// middle; n = 7 overwrites slots 13 and 14, and n = 12 overwrites slot 5 and leaves slot 15 at 0.
TEST_F(IntradayLevel2, TenLevelBookFillsTheEndsOfTheLadder)
{
    struct Case {
        int n;
        std::vector<int32_t> prices;
    };
    const std::vector<int32_t> middle { 1510, 1509, 1508, 1507, 1506, 1505, 1504, 1503, 1502, 1501 };
    auto ladder = [&](std::vector<int32_t> front, std::vector<int32_t> mid, std::vector<int32_t> back) {
        front.insert(front.end(), mid.begin(), mid.end());
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    const Case cases[] = {
        { 10, ladder({ 2000, 2001, 2002, 2003, 2004 }, middle, { 2005, 2006, 2007, 2008, 2009 }) },
        // n = 7: three entries to slots 0-2, four to slots 13-16.
        { 7, ladder({ 2000, 2001, 2002, 0, 0 }, { 1510, 1509, 1508, 1507, 1506, 1505, 1504, 1503 },
                    { 2003, 2004, 2005, 2006, 0, 0, 0 }) },
        // n = 12: slots 20 and 21 do not exist and are not written.
        { 12, ladder({ 2000, 2001, 2002, 2003, 2004, 2005 }, { 1509, 1508, 1507, 1506, 1505, 1504, 1503, 1502, 1501 },
                     { 0, 2006, 2007, 2008, 2009 }) },
    };
    for (const Case& c : cases) {
        // Lays the ladder out anew with empty ends; otherwise slots 3 and 4 would still show the
        // previous case's prices when n is 7.
        deliver(answer(kFull, 2204, bookOf(10, 1510)));
        deliver(answer(kFull, 2915, tenLevel(c.n)));
        ASSERT_EQ(engine.l2exbuysellinfo->L2Exbuyselllist.size(), 20u) << c.n;
        EXPECT_EQ(ladderPrices(engine), c.prices) << c.n;
        // The count is kept as sent, even for n = 12, where only ten entries find a slot.
        EXPECT_EQ(engine.l2exbuysellinfo->count, c.n);
        EXPECT_EQ(engine.l2exbuysellinfo->qavebuyprice, 990);
        EXPECT_EQ(engine.l2exbuysellinfo->buyvol, 5000);
        EXPECT_EQ(engine.l2exbuysellinfo->qavesellprice, 1010);
        EXPECT_EQ(engine.l2exbuysellinfo->sellvol, 6000);
    }
    // Left by the n = 12 case: slot 19 took entry 9, the last one that fits, with volume 100 + 9.
    EXPECT_EQ(engine.l2exbuysellinfo->L2Exbuyselllist[19].vol, 109);
}

TEST_F(IntradayLevel2, TenLevelBookWithoutALadderWritesOnlyItsTotals)
{
    deliver(answer(kFull, 2915, tenLevel(10)));  // no five-level book yet: nothing to complete
    EXPECT_EQ(engine.l2exbuysellinfo, nullptr);
    deliver(answer(kFull, 2204, bookOf(5, 1510)));  // five records: no ladder
    deliver(answer(kFull, 2915, tenLevel(10)));
    EXPECT_TRUE(engine.l2exbuysellinfo->L2Exbuyselllist.empty());
    EXPECT_EQ(engine.l2exbuysellinfo->buyvol, 5000);
    EXPECT_EQ(engine.l2exbuysellinfo->count, 10);
    Bytes lying = tenLevel(10);
    lying.pop_back();
    // Sets the count to 3 first, so that a 10 taken from the truncated answer would show. That
    // answer must not even update the totals in front of its entries.
    deliver(answer(kFull, 2915, tenLevel(3)));
    deliver(answer(kFull, 2915, lying));
    EXPECT_EQ(engine.l2exbuysellinfo->count, 3);
}

// Payload of 2917: an i32 query id and a byte with the number of queues, then for each queue a
// type byte, an i32 price, an i32 order count, an i16 length and that many i32 sizes.
Bytes queues(int count)
{
    Bytes p;
    put32(p, 4321);
    p.push_back(uint8_t(count));
    p.push_back(1);
    put32(p, 1011);
    put32(p, 3);
    put16(p, 3);
    for (int v : { 5, 6, 7 })
        put32(p, v);
    if (count == 2) {
        p.push_back(0);
        put32(p, 1010);
        put32(p, 2);
        put16(p, 2);
        for (int v : { 8, 9 })
            put32(p, v);
    }
    return p;
}

// The first queue fills the _sell fields and the second the _buy fields, by position and not by
// type byte. wttype1_sell holds the number of queues, while wttype2_sell and wttype1_buy hold the
// type bytes.
TEST_F(IntradayLevel2, OrderQueuesOneOrTwo)
{
    deliver(answer(kFull, 2917, queues(2)));
    EXPECT_EQ(engine.wtqueryid, 4321);
    EXPECT_EQ(engine.wttype1_sell, 2);
    EXPECT_EQ(engine.wttype2_sell, 1);
    EXPECT_EQ(engine.wtprice_sell, 1011);
    EXPECT_EQ(engine.wtbuysells_sell, 3);
    EXPECT_EQ(engine.wtarray_sell, (std::vector<int32_t> { 5, 6, 7 }));
    EXPECT_EQ(engine.wtarray_sellcount, 3);
    EXPECT_EQ(engine.wttype1_buy, 0);
    EXPECT_EQ(engine.wtprice_buy, 1010);
    EXPECT_EQ(engine.wtarray_buy, (std::vector<int32_t> { 8, 9 }));
    EXPECT_EQ(engine.wtarray_buycount, 2);

    Bytes one = queues(1);
    // Byte 5, behind the 4-byte id and the queue count, is the first queue's type. Even with 0
    // there the queue still lands in the _sell fields, and the _buy fields keep the earlier
    // answer's queue.
    one[5] = 0;
    deliver(answer(kFull, 2917, one));
    EXPECT_EQ(engine.wttype1_sell, 1);
    EXPECT_EQ(engine.wttype2_sell, 0);
    EXPECT_EQ(engine.wtprice_buy, 1010);
    EXPECT_EQ(engine.wtarray_buycount, 2);

    Bytes lying = queues(2);
    // Cuts into the last size of the second queue. The first queue is complete, yet nothing of it
    // is stored: wttype1_sell stays 1 instead of becoming 2.
    lying.resize(lying.size() - 2);
    deliver(answer(kFull, 2917, lying));
    EXPECT_EQ(engine.wttype1_sell, 1);
}

TEST_F(IntradayLevel2, OrderSizeDistributionKeepsRowsLastFirst)
{
    Bytes p;
    // Twelve i16 figures, the last one being the number of rows; each row is a type byte, an i16
    // date and an i32 volume.
    for (int v : { 1234, 0, 5, 1, 2, 3, 100, 200, 7, 0, 40, 3 })
        put16(p, v);
    for (int i = 0; i < 3; ++i) {
        p.push_back(uint8_t(i));
        put16(p, 931 + i);
        put32(p, 1000 * (i + 1));
    }
    deliver(answer(kFull, 2931, p));
    ASSERT_TRUE(engine.level2catter);
    const Level2Catter& c = *engine.level2catter;
    EXPECT_EQ(c.midper, 1234);
    EXPECT_EQ(c.jgbuyunit, 7);
    EXPECT_EQ(c.pos, 40);
    ASSERT_EQ(c.items.size(), 3u);
    // Reversed on storing: index 0 is row 2 with date 931 + 2 = 933, and index 2 is row 0 with
    // volume 1000.
    EXPECT_EQ(c.items[0].jytype, 2);
    EXPECT_EQ(c.items[0].date, 933);
    EXPECT_EQ(c.items[2].vol, 1000);
    EXPECT_EQ(engine.level2catter->getMidPerString(), "12.34");

    Bytes lying = p;
    // Leaves the last row with four of its seven bytes. The held rows stay, but "scatter" is heard
    // again.
    lying.resize(lying.size() - 3);
    deliver(answer(kFull, 2931, lying));
    EXPECT_EQ(engine.level2catter->items.size(), 3u);
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "scatter", "scatter" }));
}

} // namespace
