/*
 * Builds capital-flow, ex-rights and attention payloads byte by byte, wraps them with answer,
 * hands them to the fixture's engine through deliver and reads back the engine's fields. Each test
 * starts with a fresh fixture but sends its answers to one engine, so later checks depend on what
 * earlier answers stored. level2.heard collects the notices in the order of delivery. Where bad
 * input is tested, a good answer goes first, so that the held data can be seen to survive it.
 */
#include "Level2Fixture.h"

#include <array>

namespace {

using CapitalFlow = Level2Test;

// Behind an i16 row count, each row is the code, the name, an i32 bit in hundredths (-523 prints
// as -5.23) and an i16 value.
TEST_F(CapitalFlow, IndexContributionRowsInOrderWithLongTextsCut)
{
    const std::string longName(150, 'n');
    Bytes p;
    put16(p, 2);
    putString(p, "SH600103");
    putString(p, "东方科技");
    put32(p, -523);
    put16(p, -12);
    putString(p, "SH600104");
    putString(p, longName);  // cut to 99 bytes, the fields behind it stay in place
    put32(p, 77);
    put16(p, 345);
    deliver(answer(kFull, 2929, p));
    ASSERT_EQ(engine.indexgxlist.size(), 2u);
    EXPECT_EQ(engine.indexgxlist[0].code, "SH600103");
    EXPECT_EQ(engine.indexgxlist[0].name, "东方科技");
    EXPECT_EQ(engine.indexgxlist[0].bit, -523);
    EXPECT_EQ(engine.indexgxlist[0].value, -12);
    EXPECT_EQ(engine.indexgxlist[0].getBitString(), "-5.23");
    EXPECT_EQ(engine.indexgxlist[1].name, longName.substr(0, 99));
    EXPECT_EQ(engine.indexgxlist[1].bit, 77);
    EXPECT_EQ(engine.indexgxlist[1].value, 345);

    // An empty answer tells "no data"; a lying one keeps the rows.
    Bytes lying = p;
    // One byte short, the second row's i16 value is incomplete. The answer is still announced as
    // "indexgx"; only the one without a payload is announced as "nodata".
    lying.resize(lying.size() - 1);
    deliver(answer(kFull, 2929, lying));
    deliver(answer(kFull, 2929, {}));
    EXPECT_EQ(engine.indexgxlist.size(), 2u);
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "indexgx", "indexgx", "nodata" }));
}

// The row count is the second i16 here, behind one whose value is not checked. A row is code,
// name, a type byte, an i16 time and an i32 volume.
TEST_F(CapitalFlow, BigOrdersOfAnIndexLastFirst)
{
    Bytes p;
    put16(p, 99);
    put16(p, 3);
    for (int i = 0; i < 3; ++i) {
        putString(p, "SZ00000" + std::to_string(i));
        putString(p, "名" + std::to_string(i));
        p.push_back(uint8_t(i));
        put16(p, 1001 + i);
        put32(p, 125000 + i);
    }
    deliver(answer(kFull, 2932, p));
    ASSERT_EQ(engine.indexbiglist.size(), 3u);
    // Index 0 holds entry 2, with time 1001 + 2 = 1003; index 2 holds entry 0, whose 125000 prints
    // as 12.50 ten-thousands.
    EXPECT_EQ(engine.indexbiglist[0].code, "SZ000002");
    EXPECT_EQ(engine.indexbiglist[0].type, 2);
    EXPECT_EQ(engine.indexbiglist[0].time, 1003);
    EXPECT_EQ(engine.indexbiglist[2].name, "名0");
    EXPECT_EQ(engine.indexbiglist[2].getVolString(), "12.50万");
}

TEST_F(CapitalFlow, CapitalFiguresAndTradeSizes)
{
    Bytes p;
    for (int32_t v : { 5000, 1234, 6000, 1240 })
        put32(p, v);
    put16(p, -75);
    for (int32_t v : { -12, 1, 2, 3, 4, 5, 6 })
        put32(p, v);
    // Four i32, one i16 and seven i32: 16 + 2 + 28 bytes. This guards the hand-built layout before
    // the engine sees it.
    ASSERT_EQ(p.size(), 46u);
    deliver(answer(kFull, 2930, p));
    ASSERT_TRUE(engine.capitalinfoitem);
    const CapitalInfoItem& c = *engine.capitalinfoitem;
    EXPECT_EQ(c.sellcount, 5000);
    EXPECT_EQ(c.buyave, 1240);
    EXPECT_EQ(c.ddx, -75);
    EXPECT_EQ(c.dc, -12);
    EXPECT_EQ(c.bigbig_buy, 1);
    EXPECT_EQ(c.mid_sell, 6);
    // With 45 bytes the last figure is incomplete: the held figures stay, yet "capinfo" is heard a
    // second time.
    p.pop_back();
    deliver(answer(kFull, 2930, p));
    EXPECT_EQ(engine.capitalinfoitem->sellcount, 5000);

    Bytes sizes;
    // Six i16 without a count in front; the closing -1 shows that they are read as signed.
    for (int v : { 100, 200, 300, 400, 500, -1 })
        put16(sizes, v);
    deliver(answer(kFull, 2927, sizes));
    ASSERT_TRUE(engine.stockscatteritem);
    EXPECT_EQ(engine.stockscatteritem->bigper_buy, 200);
    EXPECT_EQ(engine.stockscatteritem->bigbigper_sell, -1);
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "capinfo", "capinfo", "stockscatter" }));
}

TEST_F(CapitalFlow, InformationTimeAndExRights)
{
    Bytes time;
    put32(time, 1034);
    deliver(answer(kFull, 2957, time));
    EXPECT_EQ(engine.infoMineTime, 1034);
    // Zero is stored like any other time, so the field goes from 1034 back to 0.
    time = {};
    put32(time, 0);
    deliver(answer(kFull, 2957, time));
    EXPECT_EQ(engine.infoMineTime, 0);

    Bytes rights;
    put16(rights, 2);
    // Two rows of date, mutiplier and addnumber.
    for (int32_t v : { 20240611, 10000, -35, 20250612, 7692, 0 })
        put32(rights, v);
    deliver(answer(kFull, 2958, rights));
    ASSERT_EQ(engine.stockERList.size(), 2u);
    EXPECT_EQ(engine.stockERList[0].date, 20240611);
    EXPECT_EQ(engine.stockERList[0].addnumber, -35);
    EXPECT_EQ(engine.stockERList[1].mutiplier, 7692);
    Bytes lying = rights;
    // The count now promises more rows than follow. The two held rows stay, and "exright" is still
    // heard.
    lying[0] = 3;
    deliver(answer(kFull, 2958, lying));
    EXPECT_EQ(engine.stockERList.size(), 2u);
    // A count of zero is a complete answer and clears the rows, unlike a payload of no bytes at
    // all.
    deliver(answer(kFull, 2958, { 0, 0 }));
    EXPECT_TRUE(engine.stockERList.empty());
    // Empty answers are dropped.
    deliver(answer(kFull, 2957, {}));
    deliver(answer(kFull, 2958, {}));
    EXPECT_EQ(level2.heard, (std::vector<std::string> { "infotime", "infotime", "exright", "exright", "exright" }));
}

// The day list that ends both attention answers: an i16 count, then date, attention and price as
// i32 for each day.
Bytes points(const std::vector<std::array<int32_t, 3>>& days)
{
    Bytes p;
    put16(p, int(days.size()));
    for (const auto& d : days)
        for (int32_t v : d)
            put32(p, v);
    return p;
}

TEST_F(CapitalFlow, AttentionTrendsOfTheStockAndItsSector)
{
    // The braces make one byte of value 3, not three bytes; the i16 sort id and the day list
    // follow it.
    Bytes stock { 3 };
    put16(stock, 17);
    const Bytes days = points({ { 20251208, 120, 12345 }, { 20251209, 140, 12400 } });
    stock.insert(stock.end(), days.begin(), days.end());
    deliver(answer(kFull, 2960, stock));
    EXPECT_EQ(engine.attenBitStock, 3);
    EXPECT_EQ(engine.attenSortId, 17);
    ASSERT_EQ(engine.stockAttentionTrendList.size(), 2u);
    EXPECT_EQ(engine.stockAttentionTrendList[1].date, 20251209);
    EXPECT_EQ(engine.stockAttentionTrendList[1].attention, 140);
    EXPECT_EQ(engine.stockAttentionTrendList[1].price, 12400);

    Bytes sector;
    putString(sector, "SH000001");
    putString(sector, std::string(300, 'x'));  // cut to 255 bytes, the fields behind it in place
    sector.push_back(2);
    sector.insert(sector.end(), days.begin(), days.end());
    deliver(answer(kFull, 2962, sector));
    EXPECT_EQ(engine.attentionPlantCode, "SH000001");
    EXPECT_EQ(engine.attentionPlantName, std::string(255, 'x'));
    EXPECT_EQ(engine.attentionBit, 2);
    ASSERT_EQ(engine.plantAttentionTrendList.size(), 2u);
    EXPECT_EQ(engine.plantAttentionTrendList[0].price, 12345);

    // Empty answers tell "no data" and keep the trends; lying ones keep them too.
    Bytes lying = stock;
    // The last day's price loses a byte, so the day list runs past the payload.
    lying.pop_back();
    deliver(answer(kFull, 2960, lying));
    deliver(answer(kFull, 2960, {}));
    deliver(answer(kFull, 2962, {}));
    EXPECT_EQ(engine.stockAttentionTrendList.size(), 2u);
    EXPECT_EQ(engine.plantAttentionTrendList.size(), 2u);
    EXPECT_EQ(engine.attenSortId, 17);
}

} // namespace
