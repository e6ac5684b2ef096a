/*
 * Checks the texts and colours that quote rows, sector member rows and attention days give for raw
 * integer fields. The tests fill the fields by hand and compare the formatted result, with no
 * network answer involved. Expected colours are looked up by key through RecordFormat::color, so
 * no concrete colour value is written here. An attention day is not self-contained: its price text
 * and colour also depend on state in the DataEngine singleton, which the test sets before each
 * check that needs it.
 */
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/PlantList.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Market/DataProvider/StockList.h"
#include "Util/ColorConstant.h"

#include <gtest/gtest.h>

namespace {

// The value bit is the number of decimals in the integer prices: 1234 with bit 2 reads 12.34, and
// 12345 with bit 3 reads 12.345.
StockList quoteRow(int32_t newprice, int32_t lastclose, int bit = 2)
{
    StockList row;
    row.newprice = newprice;
    row.lastcloseprice = lastclose;
    row.bit = bit;
    return row;
}

// The same prices read differently in a quote row (signed percent, unsigned change) and in a
// sector member row (unsigned percent, signed change 6 wide).
TEST(RowRecords, SignAndWidthByClass)
{
    struct Case {
        int32_t newprice, lastclose, bit;
        const char *price, *zf, *zd;        // StockList
        const char *plantZf, *plantZd;      // PlantList
        const char* key;
    };
    // The first case works out as (1234 - 1250) / 1250 = -1.28 percent. A zero new price blanks
    // every text, while a zero last close blanks just the percent and leaves the whole price,
    // 12.50, as the change. The last case shows that long texts are cut, not rounded: 12345.678
    // becomes 12345.67 at 8 wide, and the change 1234.567 becomes 1234.5 at 6 wide.
    const Case cases[] = {
        { 1234, 1250, 2, "12.34", "-1.28", "0.16", "1.28", "-0.16", "clrFall" },
        { 1300, 1250, 2, "13.00", "4.00", "0.50", "4.00", "0.50", "clrRise" },
        { 1250, 1250, 2, "12.50", "0.00", "0.00", "0.00", "0.00", "clrPlane" },
        { 12345, 12345, 3, "12.345", "0.00", "0.00", "0.00", "0.00", "clrPlane" },
        { 0, 1250, 2, "--", "--", "--", "--", "--", "clrPlane" },
        { 1250, 0, 2, "12.50", "--", "12.50", "--", "12.50", "clrRise" },
        { 12345678, 11111111, 3, "12345.67", "11.11", "1234.567", "11.11", "1234.5", "clrRise" },
    };
    for (const Case& c : cases) {
        StockList row = quoteRow(c.newprice, c.lastclose, c.bit);
        EXPECT_EQ(row.getNewPriceString(), c.price) << c.newprice;
        EXPECT_EQ(row.getZFString(), c.zf) << c.newprice;
        EXPECT_EQ(row.getZDString(), c.zd) << c.newprice;
        EXPECT_EQ(row.getZFColor(), RecordFormat::color(c.key)) << c.newprice;
        EXPECT_EQ(row.getZDColor(), RecordFormat::color(c.key)) << c.newprice;
        EXPECT_EQ(row.getNewPriceColor(), RecordFormat::color(c.key)) << c.newprice;

        PlantList member;
        member.newprice = c.newprice;
        member.lastcloseprice = c.lastclose;
        member.bit = c.bit;
        EXPECT_EQ(member.getZFString(), c.plantZf) << c.newprice;
        EXPECT_EQ(member.getZDString(), c.plantZd) << c.newprice;
        EXPECT_EQ(member.getZFColor(), RecordFormat::color(c.key)) << c.newprice;
    }
    PlantList member;
    member.bit = 3;
    member.newprice = 12345678;
    EXPECT_EQ(member.getNewPriceString(), "12345.6");  // 7 wide
    EXPECT_EQ(member.getLaseClosePriceColor(), RecordFormat::color("clrPlane"));
}

TEST(RowRecords, OptionalFieldTexts)
{
    StockList row = quoteRow(1000, 1000);
    // P/E drops its decimals where P/B keeps two, so the same 1234 reads 12 in one and 12.34 in
    // the other.
    row.syRatio = 1234;
    row.sjRatio = 1234;
    row.hs = 123;
    row.speedUp = -45;
    row.wb = 250;
    row.ratio = 0;
    // The ddx and ddz values have three decimals, not two: -1500 reads -1.500.
    row.ddx = -1500;
    row.ddz = 2500;
    row.ddxRedDayNum = 7;
    row.ddxRedNum = 0;
    // The volume is divided by 10000 and rounded, 12.3456 to 12.35, while the amount 5000 keeps
    // its number and just gains the unit.
    row.vol = 123456;
    row.amount = 5000;
    row.zf7day = 1234;
    // A negative turnover still takes the volume colour, not the falling one.
    row.hs30day = -1;
    EXPECT_EQ(row.getSYRatioString(), "12");
    EXPECT_EQ(row.getSJRatioString(), "12.34");
    EXPECT_EQ(row.getHSString(), "1.23");
    EXPECT_EQ(row.getSpeedUpString(), "-0.45");
    EXPECT_EQ(row.getSpeedUpColor(), RecordFormat::color("clrFall"));
    EXPECT_EQ(row.getWBString(), "2.50");
    EXPECT_EQ(row.getWBColor(), RecordFormat::color("clrRise"));
    EXPECT_EQ(row.getVolRatioString(), "--");
    EXPECT_EQ(row.getDDXString(), "-1.500");
    EXPECT_EQ(row.getDDZString(), "2.500");
    EXPECT_EQ(row.getDDXRedDayNum(), "7");
    EXPECT_EQ(row.getDDXRedNum(), "0");
    EXPECT_EQ(row.getVolString(), "12.35万");
    EXPECT_EQ(row.getAmountString(), "5000万");
    EXPECT_EQ(row.getZF7DayString(), "12.34");
    EXPECT_EQ(row.getZF7DayColor(), RecordFormat::color("clrRise"));
    EXPECT_EQ(row.getHS30DayString(), "-0.01");
    EXPECT_EQ(row.getHS30DayColor(), RecordFormat::color("clrVol"));
    row.speedUp = 0;
    EXPECT_EQ(row.getSpeedUpString(), "--");
    EXPECT_EQ(row.getSpeedUpColor(), RecordFormat::color("clrWhiteText"));

    // P/E and P/B keep 32 bits: 400.00 is no wrapped negative.
    row.syRatio = 40000;
    // Cut to 16 bits, 40000 would turn into -25536 and 70000 into 4464, so both values show a
    // narrowed field.
    row.sjRatio = 70000;
    EXPECT_EQ(row.getSYRatioString(), "400");
    EXPECT_EQ(row.getSJRatioString(), "700.00");
}

TEST(RowRecords, Amplitude)
{
    StockList row = quoteRow(1000, 1000);
    row.highprice = 1100;
    row.lowprice = 1000;
    EXPECT_EQ(row.getZFFString(), "10.00");  // over the low, not the close
    // The low is the divisor, so a zero low has to give dashes even with a valid high.
    row.lowprice = 0;
    EXPECT_EQ(row.getZFFString(), "--");
    row.highprice = 0;
    EXPECT_EQ(row.getZFFString(), "--");
}

TEST(RowRecords, AttentionDay)
{
    DataEngine& engine = DataEngine::Instance();
    AttentionTrendListItem day;
    day.date = 20110315;
    day.attention = 321;
    day.price = 1234;
    EXPECT_EQ(day.getDateString(), "03/15");
    EXPECT_EQ(day.getAttentionString(), "321");
    engine.attenBitStock = 2;
    EXPECT_EQ(day.getPriceString(), "12.34");
    // The engine is shared by the whole process, so a quote held from elsewhere has to go before
    // the case without a quote is checked.
    engine.stk_dynamic.reset();
    EXPECT_EQ(day.getPriceColor(), ColorConstant::blackColor());
    engine.stk_dynamic = std::make_unique<Stkdynamic>();
    engine.stk_dynamic->lastclose = 1200;
    EXPECT_EQ(day.getPriceColor(), RecordFormat::color("clrRise"));
    engine.stk_dynamic->lastclose = 1234;
    EXPECT_EQ(day.getPriceColor(), ColorConstant::blackColor());
    engine.stk_dynamic.reset();
    // Too few digits for a year, month and day, so the text is dashes and not 03/15.
    day.date = 315;
    EXPECT_EQ(day.getDateString(), "--");
}

} // namespace
