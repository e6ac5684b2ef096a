/*
 * Checks how packed or scaled integers in market records become dates, percentages and colours:
 * user rights and their validity, stock pool entries, and open fund and exchange rate records. The
 * records are filled field by field and their text getters compared, with -- as the usual text for
 * a missing value. The trend record differs, as it takes its decimals from the shared DataEngine.
 */
#include "Foundation/Dates.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/OpenFundHoldItem.h"
#include "Market/DataProvider/OpenFundList_Memory.h"
#include "Market/DataProvider/OpenFundList_Stock.h"
#include "Market/DataProvider/OpenFundSharesItem.h"
#include "Market/DataProvider/OpenFundStructItem.h"
#include "Market/DataProvider/OpenFundTrendItem.h"
#include "Market/DataProvider/RMBRateItem.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Market/DataProvider/SPoolPoolInfoSubItem.h"
#include "Market/DataProvider/SPoolStockListItem.h"
#include "Market/DataProvider/SPoolTime.h"
#include "Market/DataProvider/UserPower.h"
#include "Util/ColorConstant.h"

#include <gtest/gtest.h>

namespace {

// Packs a period the way the login answer carries it.
int32_t packedRange(int by, int bm, int bd, int ey, int em, int ed)
{
    // Each half has 7 bits of year from 2000, 4 of month and 5 of day, with the begin in the low
    // 16 bits. An end day of 16 or more reaches bit 31, which is why the parts are shifted
    // unsigned. Year 2000 with month and day 0 makes an end half of zero, which means no end.
    return int32_t(uint32_t(by - 2000) | uint32_t(bm) << 7 | uint32_t(bd) << 11 | uint32_t(ey - 2000) << 16
                   | uint32_t(em) << 23 | uint32_t(ed) << 27);
}

double at(int y, int m, int d, int hour, int minute)
{
    fnd::DateComponents c;
    c.year = y;
    c.month = m;
    c.day = d;
    c.hour = hour;
    c.minute = minute;
    return fnd::Dates::fromComponents(c);
}

TEST(UserRights, ValidityOnAFixedDay)
{
    // 12 December 2026, 10:00 in Shanghai.
    const double now = at(2026, 12, 12, 10, 0);
    struct Case {
        const char* name;
        bool bit;
        int32_t range;
        bool valid;
    };
    // The end day itself no longer counts, and the begin day is not looked at: a right that begins
    // next year is valid already. A clear bit refuses whatever the dates say.
    const Case cases[] = {
        { "bit clear, end next year", false, packedRange(2026, 1, 1, 2027, 1, 1), false },
        { "no end", true, 0, true },
        { "no end, begin set", true, packedRange(2026, 1, 1, 2000, 0, 0), true },
        { "end tomorrow", true, packedRange(2026, 1, 1, 2026, 12, 13), true },
        { "end today", true, packedRange(2026, 1, 1, 2026, 12, 12), false },
        { "ended last year", true, packedRange(2024, 1, 1, 2025, 6, 30), false },
        { "begins next year", true, packedRange(2027, 5, 1, 2028, 1, 1), true },
    };
    for (const Case& c : cases) {
        UserPower power;
        power.login_power = c.bit ? 1u << 3 : 0;
        // Entry i belongs to bit i. The other entries are 0, which means no end, so reading the
        // wrong one would make the ended cases valid.
        for (int i = 0; i < 15; ++i)
            power.powerlist.push_back(UserPowerItem::fromPacked(i == 3 ? c.range : 0));
        EXPECT_EQ(power.isPowerValidAt(3, now), c.valid) << c.name;
    }
    // End today: valid until the last moment of yesterday.
    UserPower power;
    power.login_power = 1;
    power.powerlist.push_back(UserPowerItem::fromPacked(packedRange(2026, 1, 1, 2026, 12, 12)));
    EXPECT_TRUE(power.isPowerValidAt(0, at(2026, 12, 11, 23, 59)));
    EXPECT_FALSE(power.isPowerValidAt(0, at(2026, 12, 12, 0, 0)));
}

TEST(UserRights, HighBitsAndMissingEntries)
{
    UserPower power;
    // The shift needs a 64-bit operand, and 40 is 8 modulo 32, so 32-bit arithmetic could confuse
    // the two. The 41 default entries have no end, which makes bit 40 valid even at time 0.
    power.login_power = uint64_t(1) << 40;
    power.powerlist.resize(41);
    EXPECT_TRUE(power.isPowerValidAt(40, 0));
    EXPECT_FALSE(power.isPowerValidAt(8, 0));  // bit 40 is not bit 8
    EXPECT_FALSE(power.isPowerValidAt(41, 0));  // no entry
    EXPECT_FALSE(power.isPowerValidAt(-1, 0));
    EXPECT_EQ(power.getPowerBeginDataString(99), "--");
}

TEST(UserRights, TextsOfTheAccountScreen)
{
    UserPower power;
    // Index 14 has no text of its own and returns that of the call before: nothing on a new
    // object, the name of 13 further down. The order of these calls is therefore part of the test.
    EXPECT_EQ(power.getPowerString(14), "");
    EXPECT_EQ(power.getPowerString(0), "全球指数");
    EXPECT_EQ(power.getPowerString(13), "主题投资");
    EXPECT_EQ(power.getPowerString(14), "主题投资");
    EXPECT_EQ(power.getPowerString(7), "深圳level2");
    EXPECT_EQ(power.getPowerColor(3), RecordFormat::color("clrText"));

    power.login_power = 0b11;
    power.powerlist.push_back(UserPowerItem::fromPacked(packedRange(2011, 2, 1, 2099, 3, 5)));
    power.powerlist.push_back(UserPowerItem::fromPacked(packedRange(2011, 0, 1, 2099, 3, 0)));
    EXPECT_EQ(power.getPowerValidString(0), "有效");
    EXPECT_EQ(power.getPowerBeginDataString(0), "2011/02/01");
    EXPECT_EQ(power.getPowerEndDataString(0), "2099/03/05");
    EXPECT_EQ(power.getPowerBeginDataString(1), "--");  // month 0
    EXPECT_EQ(power.getPowerEndDataString(1), "--");    // day 0
    power.login_power = 0;
    EXPECT_EQ(power.getPowerValidString(0), "无效");
    EXPECT_EQ(UserPowerItem::fromPacked(0).getEnddateString(), "--");
}

TEST(StockPoolRecords, PackedEntryTimes)
{
    const int32_t t = SPoolTime::pack(2011, 3, 5, 9, 7);
    EXPECT_EQ(SPoolTime::year(t), 2011);
    SPoolStockListItem item;
    item.in_time = t;
    EXPECT_EQ(item.getInPoolTimeString(), "03/05 09:07");
    EXPECT_EQ(item.getDateString(), "20110305");
    SPoolPoolInfoSubItem entry;
    entry.in_time = SPoolTime::pack(2026, 12, 31, 14, 59);
    EXPECT_EQ(entry.getInPoolTimeString(), "12/31 14:59");
    EXPECT_EQ(entry.getDateString(), "20261231");
    EXPECT_EQ(entry.getTimeString(), "1459");
    entry.in_time = t;
    // The hour is written without a leading zero and the minute with two digits: 09:07 gives 907
    // and midnight 000.
    EXPECT_EQ(entry.getTimeString(), "907");
    // The year's top bit set stays a positive year.
    entry.in_time = SPoolTime::pack(4095, 1, 2, 0, 0);
    EXPECT_EQ(entry.getDateString(), "40950102");
    EXPECT_EQ(entry.getTimeString(), "000");
}

TEST(StockPoolRecords, ChangeAndGainTexts)
{
    struct Case {
        int32_t lastclose, newprice, in_price;
        const char *zf, *sy;
        const char* syColour;
    };
    // zf is the change against lastclose, sy the gain against in_price, or against lastclose when
    // in_price is not positive: (1050 - 1100) / 1100 is -4.55 percent. A newprice of 0 blanks
    // both. The colour follows the gain, so the last row gets clrPlane in spite of its 10.00
    // change.
    const Case cases[] = {
        { 1000, 1050, 1000, "5.00", "5.00", "clrRise" },
        { 1000, 1050, 0, "5.00", "5.00", "clrRise" },     // no entry price: against the close
        { 1000, 950, -3, "-5.00", "-5.00", "clrFall" },
        { 1000, 0, 900, "--", "--", "clrPlane" },
        { 1000, 1000, 1000, "0.00", "0.00", "clrPlane" },
        { 0, 1050, 1100, "--", "-4.55", "clrFall" },       // no close: no change
        { 1000, 1100, 1100, "10.00", "0.00", "clrPlane" },
    };
    for (const Case& c : cases) {
        SPoolStockListItem item;
        item.median = 2;
        item.lastclose = c.lastclose;
        item.newprice = c.newprice;
        item.in_price = c.in_price;
        EXPECT_EQ(item.getZFString(), c.zf) << c.newprice << " " << c.in_price;
        EXPECT_EQ(item.getSYString(), c.sy) << c.newprice << " " << c.in_price;
        EXPECT_EQ(item.getSYColor(), RecordFormat::color(c.syColour)) << c.newprice << " " << c.in_price;
    }
    SPoolStockListItem item;
    item.nType = 1;
    item.median = 3;
    item.newprice = 12345;
    item.in_price = 1000;
    EXPECT_EQ(item.getNewPriceString(), "12.345");
    EXPECT_EQ(item.getInPoolPriceString(), "1.000");
}

TEST(OpenFundRecords, ChangeAgainstPar)
{
    struct Case {
        int32_t value, bit, lastvalue;
        const char* text;
        const char* key;
    };
    // Par is 1 written with bit decimals, so 10000 for bit 4: 12345 lies 23.45 percent above it.
    // lastvalue plays no part, or the 20000 would make that row a fall. A value at par gives --
    // and not 0.00.
    const Case cases[] = {
        { 10000, 4, 9000, "--", "clrPlane" },
        { 12345, 4, 20000, "23.45", "clrRise" },
        { 9500, 4, 9000, "-5.00", "clrFall" },
        { 0, 4, 9000, "--", "clrPlane" },
        { 1100, 3, 0, "10.00", "clrRise" },
    };
    for (const Case& c : cases) {
        OpenFundList_Stock row;
        row.value = c.value;
        row.bit = c.bit;
        row.lastvalue = c.lastvalue;
        EXPECT_EQ(row.getZFString(), c.text) << c.value;
        EXPECT_EQ(row.getZFColor(), RecordFormat::color(c.key)) << c.value;
    }
    OpenFundList_Stock row;
    row.bit = 4;
    row.value = 12345;
    row.date = 20110315;
    EXPECT_EQ(row.getValueString(), "1.2345");
    EXPECT_EQ(row.getDateString(), "110315");
    row.date = 0;
    EXPECT_EQ(row.getDateString(), "--");

    OpenFundList_Memory money;
    money.bit = 4;
    money.value = 12345;
    money.date = 20110315;
    EXPECT_EQ(money.getValueString(), "1.234");  // five characters, fraction cut
    EXPECT_EQ(money.getDateString(), "20110315");
}

TEST(OpenFundRecords, HoldingsSharesStructureAndRates)
{
    struct Hold {
        int32_t pre, now;
        const char* text;
    };
    // The earlier holding is the base: (200 - 150) / 150 is 33.33 percent. With no earlier holding
    // the text is 0.00%, as there is nothing to divide by, and with nothing held now it is --
    // rather than -100.00%.
    const Hold holds[] = {
        { 200, 150, "-25.00%" }, { 150, 200, "33.33%" }, { 0, 200, "0.00%" }, { 200, 200, "0.00%" }, { 200, 0, "--" },
    };
    for (const Hold& h : holds) {
        OpenFundHoldItem item;
        item.prestock = h.pre;
        item.nowStock = h.now;
        EXPECT_EQ(item.getFundDiffPerString(), h.text) << h.pre << " " << h.now;
    }
    OpenFundHoldItem item;
    item.fundper = 523;
    item.fundstock = 120;
    EXPECT_EQ(item.getFundPerString(), "5.23");
    EXPECT_EQ(item.getFundStockString(), "1.20");

    // Both parts are measured against their sum, 300 of 1000 being 30.00; a sum of 0 has no share
    // to show.
    OpenFundStructItem s;
    s.fundstock = 300;
    s.prvitestock = 700;
    EXPECT_EQ(s.getStockPerString(), "30.00");
    EXPECT_EQ(s.getPrivatePerString(), "70.00");
    s.fundstock = s.prvitestock = 0;
    EXPECT_EQ(s.getStockPerString(), "--");
    EXPECT_EQ(s.getPrivatePerString(), "--");

    // An unset date gives an empty text here, not the -- of the fund rows. The count is shown in
    // units of ten thousand: 123456 is 12.3456, rounded to 12.35.
    OpenFundSharesItem shares;
    EXPECT_EQ(shares.getDateString(), "");
    shares.date = 20120630;
    shares.numstock = 123456;
    EXPECT_EQ(shares.getDateString(), "120630");
    EXPECT_EQ(shares.getNumStockString(), "12.35万");

    RMBRateItem rate;
    rate.bit = 4;
    rate.value = 68312;
    EXPECT_EQ(rate.getValueString(), "6.8312");
}

TEST(OpenFundRecords, TrendFollowsTheHeldFundInformation)
{
    // The instance is shared by the process, so the held fund information is cleared before and
    // after. Without it a value gets four decimals; with it, bit sets their number, so 12345 turns
    // from 1.2345 into 12.345.
    DataEngine& engine = DataEngine::Instance();
    OpenFundTrendItem point;
    point.value = 12345;
    point.lastvalue = 23456;
    engine.openfund_static.reset();
    EXPECT_EQ(point.getValueString(), "1.2345");
    engine.openfund_static = std::make_unique<OpenFundStatic>();
    engine.openfund_static->type = 7;  // width 8
    engine.openfund_static->bit = 3;
    EXPECT_EQ(point.getValueString(), "12.345");
    EXPECT_EQ(point.getLastValueString(), "23.456");
    EXPECT_EQ(point.getLastValueColor(), RecordFormat::color("clrPriceAve"));
    engine.openfund_static.reset();
}

} // namespace
