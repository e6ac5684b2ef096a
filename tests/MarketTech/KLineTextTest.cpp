/*
 * Checks the texts and colours that bar and indicator records hand to the screen, against strings
 * written out by hand. Prices are integers in hundredths, so 1100 reads 11.00. The bar cases fill
 * a record and call its getters; the indicator cases point m_klines at a local series, call
 * calculate(0) and then read one bar's values. Colours are compared as pointers, so a getter has
 * to return the table's own entry, not an equal copy.
 */
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/KLineItem.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CRSI.h"

#include <gtest/gtest.h>

namespace {

const gfx::Color* color(const char* key)
{
    return RecordFormat::color(key);
}

// Six bits hold the minute and five the hour, with the day above them: day 5, 09:35 is 10240 + 576
// + 35 = 10851.
int packed(int day, int hour, int minute)
{
    return (day << 11) | (hour << 6) | minute;
}

} // namespace

TEST(KLineItemText, DatesOfMinuteAndDayBars)
{
    struct Case { int ktype, date; const char* text; };
    // ktype decides how date is read: packed for 1, year-month-day digits for 7 and 8, whose
    // century is dropped. A zero date gives an empty text.
    const Case cases[] = {
        { 1, packed(5, 9, 35), "05 09:35" },
        { 1, packed(12, 14, 5), "12 14:05" },
        { 7, 20100315, "100315" },
        { 8, 20091231, "091231" },
        { 7, 0, "" },
    };
    for (const Case& c : cases) {
        KLineItem bar;
        bar.ktype = c.ktype;
        bar.date = c.date;
        EXPECT_EQ(bar.getDateString(), c.text) << c.date;
        EXPECT_EQ(bar.getDateColor(), color("clrText"));
    }
}

TEST(KLineItemText, FirstBarIsRiseColouredAndChangesAgainstItsOpen)
{
    KLineItem first;
    // With no previous bar the open is the reference: (1100 - 1000) / 1000 is 10.00%. Even the low
    // of 900, below that open, takes the rise colour.
    first.open = 1000, first.high = 1100, first.low = 900, first.close = 1100;
    EXPECT_EQ(first.getOpenColor(), color("clrRise"));
    EXPECT_EQ(first.getLowColor(), color("clrRise"));
    EXPECT_EQ(first.getCloseColor(), color("clrRise"));
    EXPECT_EQ(first.getZFString(), "10.00%");
    EXPECT_EQ(first.getCloseString(), "11.00");
}

TEST(KLineItemText, ChangeAgainstThePreviousClose)
{
    struct Case { int previous, close; const char* text; const char* colour; };
    const Case cases[] = {
        { 1000, 1000, "0.00%", "clrPlane" },
        { 1000, 1100, "10.00%", "clrRise" },
        { 1000, 950, "-5.00%", "clrFall" },
        { 0, 950, "--", "clrRise" },   // the price rule has no zero test on the reference
    };
    for (const Case& c : cases) {
        KLineItem before, bar;
        before.close = c.previous;
        bar.preKItem = &before;
        bar.open = 990;
        bar.close = c.close;
        EXPECT_EQ(bar.getZFString(), c.text) << c.previous << "→" << c.close;
        EXPECT_EQ(bar.getZFColor(), color(c.colour)) << c.previous << "→" << c.close;
    }
}

TEST(KLineItemText, TurnoverNeedsTheDynamicQuote)
{
    DataEngine& engine = DataEngine::Instance();
    // The engine is shared by the whole test program, so its quote is moved aside and put back at
    // the end.
    auto saved = std::move(engine.stk_dynamic);
    KLineItem bar;
    bar.vol = 250;
    EXPECT_EQ(bar.getHSString(), nullptr);
    engine.stk_dynamic = std::make_unique<Stkdynamic>();
    ASSERT_NE(bar.getHSString(), nullptr);
    EXPECT_EQ(*bar.getHSString(), "--");
    // 250 of 10000 is 2.50 percent; with gb still zero the text was the placeholder.
    engine.stk_dynamic->gb = 10000;
    EXPECT_EQ(*bar.getHSString(), "2.50");
    engine.stk_dynamic = std::move(saved);
}

TEST(KLineItemText, CapitalFlowTextsAndOpenInterestChange)
{
    KLineItem bar;
    EXPECT_EQ(bar.getDDXValueString(), "--");
    bar.ddxvalue = 1.23456f;
    EXPECT_EQ(bar.getDDXValueString(), "1.235");  // printf rounding, then cut to 6 characters
    bar.position = 5;
    EXPECT_EQ(bar.getSecurityIncStockString(), "5");
    EXPECT_EQ(bar.getSecurityPositionString(), "5");
}

TEST(IndicatorText, CaptionsWithTwoDecimals)
{
    KLineSeries bars(2);
    bars[0].high = 1100, bars[0].low = 1000, bars[0].close = 1050;
    bars[1].high = 1200, bars[1].low = 1050, bars[1].close = 1180;
    CKDJ kdj;
    kdj.m_klines = &bars;
    kdj.calculate(0);
    // Bar 1 closes at 1180 in a range of 1000 to 1200, which is 90 percent. From 50 on bar 0, K is
    // (2 × 50 + 90) / 3, D is (2 × 50 + 63.33) / 3 and J is 3K - 2D.
    KDJ_VALUE& v = kdj.m_kdjValue[1];
    EXPECT_EQ(v.getKString(), "63.33");
    EXPECT_EQ(v.getDString(), "54.44");
    EXPECT_EQ(v.getJString(), "81.11");

    KLineSeries closes(7);
    // Four rises and two falls of one unit: 4 / 6 is 66.67 percent.
    const int values[] = { 10, 11, 12, 11, 12, 13, 12 };
    for (int i = 0; i < 7; ++i)
        closes[i].close = values[i];
    CRSI rsi;
    rsi.m_klines = &closes;
    rsi.calculate(0);
    EXPECT_EQ(rsi.m_rsiValue[6].getRsi1String(), "66.67");
}

TEST(IndicatorText, MovingAverageRoundsToAWholePriceInteger)
{
    KLineSeries bars(2);
    bars[0].close = 1000;
    bars[1].close = 1001;  // average 1000.5 → 1001
    CMA ma;
    ma.m_klines = &bars;
    ma.calculate(0);
    EXPECT_EQ(ma.m_maValue[1].getMa1String(), "10.01");
    EXPECT_EQ(ma.m_maValue[1].getMa1Color(), color("clrLine2"));
    EXPECT_EQ(ma.m_maValue[1].getMa4Color(), color("clrLine1"));
}
