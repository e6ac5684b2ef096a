/*
 * Checks the indicator lines against small series whose results can be worked out by hand. Most
 * tests build bars with closes, run a line over them through computed, and read single bars with
 * getValue or a range with getMaxMinInfo. The cases cover windows that are not yet full, flat and
 * zero prices, empty series and ranges that do not fit. A line keeps a pointer to its bars, so the
 * series is usually a named variable that outlives it.
 */
#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"
#include "ComputedLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

// Makes bars without any height, where open, high, low and close are equal, and with a constant
// volume of 500. A test that needs a range or changing volumes sets those fields afterwards.
KLineSeries closes(std::initializer_list<int> values)
{
    KLineSeries bars;
    for (int c : values) {
        KLineItem bar;
        bar.open = bar.high = bar.low = bar.close = c;
        bar.vol = 500;
        bars.push_back(bar);
    }
    return bars;
}

} // namespace

TEST(CMA, FirstBarsAverageEverythingSoFar)
{
    KLineSeries bars = closes({ 10, 20, 30 });
    CMA ma = computed<CMA>(bars);
    ASSERT_EQ(ma.m_maValue.size(), 3u);
    EXPECT_FLOAT_EQ(ma.getValue(0)->dMA1, 10);
    EXPECT_FLOAT_EQ(ma.getValue(1)->dMA1, 15);
    EXPECT_FLOAT_EQ(ma.getValue(2)->dMA1, 20);
    // The 30-bar window holds just the same three bars, so it averages them like the 5-bar one.
    EXPECT_FLOAT_EQ(ma.getValue(2)->dMA4, 20);
}

TEST(CMA, WindowDropsTheOldestBarOnceFull)
{
    KLineSeries bars = closes({ 1, 2, 3, 4, 5, 6, 7 });
    CMA ma = computed<CMA>(bars);
    EXPECT_FLOAT_EQ(ma.getValue(4)->dMA1, 3);  // 1..5
    EXPECT_FLOAT_EQ(ma.getValue(5)->dMA1, 4);  // 2..6
    EXPECT_FLOAT_EQ(ma.getValue(6)->dMA1, 5);  // 3..7
    EXPECT_FLOAT_EQ(ma.getValue(6)->dMA2, 4);  // all seven
}

TEST(TechLine, GetValueAnswersNoneOutsideTheBars)
{
    KLineSeries bars = closes({ 10, 20, 30 });
    CMA ma = computed<CMA>(bars);
    EXPECT_EQ(ma.getValue(3), nullptr);
    EXPECT_EQ(ma.getValue(-1), nullptr);
    KLineSeries none;
    // An empty series gives a line without values, so even bar 0 is refused.
    CRSI rsi = computed<CRSI>(none);
    EXPECT_TRUE(rsi.m_rsiValue.empty());
    EXPECT_EQ(rsi.getValue(0), nullptr);
    // calculate must also cope with a line that was given no series, and leave it without values.
    CMA unset;
    unset.calculate(0);
    EXPECT_EQ(unset.getValue(0), nullptr);
}

TEST(CMACD, FirstBarStartsTheAveragesAtThePrice)
{
    // Prices are in thousandths, so these closes are 1.0 and 1.1.
    KLineSeries bars = closes({ 1000, 1100 });
    CMACD macd = computed<CMACD>(bars);
    const MACD_VALUE* first = macd.getValue(0);
    EXPECT_FLOAT_EQ(first->dEMA1, 1.0f);
    EXPECT_FLOAT_EQ(first->dEMA2, 1.0f);
    EXPECT_FLOAT_EQ(first->dDIF, 0);
    EXPECT_FLOAT_EQ(first->dDEA, 0);
    const MACD_VALUE* second = macd.getValue(1);
    EXPECT_NEAR(second->dEMA1, 1.0 * 11 / 13 + 2 * 1.1 / 13, 1e-6);  // 1.0153846
    EXPECT_NEAR(second->dEMA2, 1.0 * 25 / 27 + 2 * 1.1 / 27, 1e-6);  // 1.0074074
    EXPECT_NEAR(second->dDIF, 0.0079772, 1e-6);
    // dDEA starts at 0 and its period is 9, so the second bar takes 2 / (9 + 1) of the new
    // difference.
    EXPECT_NEAR(second->dDEA, 0.0079772 * 2 / 10, 1e-6);
}

TEST(CKDJ, TwoBarsFromHandComputedValues)
{
    KLineSeries bars(2);
    // The close lies in the middle of the range, so RSV is 50 and K and D stay at their start of
    // 50.
    bars[0].high = 1100, bars[0].low = 1000, bars[0].close = 1050;
    // The window now spans 1.0 to 1.2, and (1.18 - 1.0) / 0.2 gives an RSV of 90. K is 2 * 50 / 3
    // + 90 / 3 = 63.333, D is 2 * 50 / 3 + 63.333 / 3 = 54.444, and J is 3 * K - 2 * D.
    bars[1].high = 1200, bars[1].low = 1050, bars[1].close = 1180;
    CKDJ kdj = computed<CKDJ>(bars);
    EXPECT_NEAR(kdj.getValue(0)->K, 50, 1e-4);
    EXPECT_NEAR(kdj.getValue(0)->D, 50, 1e-4);
    EXPECT_NEAR(kdj.getValue(0)->J, 50, 1e-4);
    EXPECT_NEAR(kdj.getValue(1)->K, 63.333, 1e-3);
    EXPECT_NEAR(kdj.getValue(1)->D, 54.444, 1e-3);
    EXPECT_NEAR(kdj.getValue(1)->J, 81.111, 1e-3);
}

TEST(CKDJ, FlatWindowGivesRsvOfOneHundred)
{
    KLineSeries bars = closes({ 1000, 1000, 1000 });
    CKDJ kdj = computed<CKDJ>(bars);
    // K starts at 50 and moves a third of the way to 100, which gives 66.667.
    EXPECT_NEAR(kdj.getValue(0)->K, 2 * 50.0 / 3 + 100.0 / 3, 1e-4);
}

TEST(CKDJ, WindowIsTheLastNineBars)
{
    // A spike at bar 0 leaves the window at bar 9: H falls back to the later highs.
    KLineSeries bars = closes({ 5000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1100 });
    // With bar 0 still in the window, the last RSV would be (1100 - 900) / (5000 - 900) * 100,
    // about 4.9, far from the expected 100.
    bars[0].low = 900;
    CKDJ kdj = computed<CKDJ>(bars);
    // Bar 10's window is bars 2..10: H 1.1, L 1.0, close 1.1 → RSV 100.
    const KDJ_VALUE* before = kdj.getValue(9);
    const KDJ_VALUE* last = kdj.getValue(10);
    EXPECT_NEAR(last->K, 2 * before->K / 3 + 100.0 / 3, 1e-3);
}

TEST(CRSI, SumsOfRisesAndFallsOverTheLastDifferences)
{
    // Seven closes make six differences: four rises of 1 and two falls of 1, so bar 6 gives 4 *
    // 100 / (4 + 2) = 66.667. Bars 0 to 5 have too few differences and stay at 0, as does the
    // 12-difference value throughout.
    KLineSeries bars = closes({ 10, 11, 12, 11, 12, 13, 12 });
    CRSI rsi = computed<CRSI>(bars);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(rsi.getValue(i)->dRSI1, 0) << i;
    EXPECT_NEAR(rsi.getValue(6)->dRSI1, 66.6667, 1e-3);
    EXPECT_FLOAT_EQ(rsi.getValue(6)->dRSI2, 0);
}

TEST(CRSI, SixRisesOrSixUnchangedClosesGiveOneHundred)
{
    // Without falls the rises are the whole sum, so the ratio is 100. The flat series below has a
    // sum of 0 and gets its 100 from the guard against dividing by it.
    CRSI rising = computed<CRSI>(closes({ 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_FLOAT_EQ(rising.getValue(6)->dRSI1, 100);
    KLineSeries flatBars = closes({ 5, 5, 5, 5, 5, 5, 5 });
    CRSI flat = computed<CRSI>(flatBars);
    EXPECT_FLOAT_EQ(flat.getValue(6)->dRSI1, 100);
}

TEST(CBIAS, FlatSeriesHasNoBiasAndZeroPricesDoNotDivideByZero)
{
    KLineSeries flatBars = closes({ 1000, 1000, 1000 });
    CBIAS flat = computed<CBIAS>(flatBars);
    EXPECT_FLOAT_EQ(flat.getValue(2)->dBIAS1, 0);
    // The average is 0 here, so the percentage would be 0 / 0; the line must give 0 instead of
    // NaN.
    KLineSeries zeroBars = closes({ 0, 0, 0 });
    CBIAS zeros = computed<CBIAS>(zeroBars);
    for (const BIAS_VALUE& v : zeros.m_biasValue)
        EXPECT_TRUE(std::isfinite(v.dBIAS1) && v.dBIAS1 == 0);
}

TEST(CBIAS, CloseAboveItsAverage)
{
    KLineSeries bars = closes({ 100, 200 });
    CBIAS bias = computed<CBIAS>(bars);
    // The average of the two closes is 150, and the close of 200 lies a third above it.
    EXPECT_NEAR(bias.getValue(1)->dBIAS1, (200 - 150) / 150.0 * 100, 1e-4);
}

TEST(CCCI, NoDeviationGivesZeroNeverNan)
{
    // Each price equals the average, so the mean deviation, and with it the divisor, is 0.
    KLineSeries flatBars = closes({ 1000, 1000, 1000, 1000 });
    CCCI cci = computed<CCCI>(flatBars);
    for (const CCI_VALUE& v : cci.m_cciValue)
        EXPECT_EQ(v.dCCI, 0);
}

TEST(CCCI, TypicalPriceIsAnIntegerDivision)
{
    // Bar 0: (10 + 10 + 11) / 3 = 10; bar 1: (20 + 20 + 20) / 3 = 20. MA 15, MD 5.
    KLineSeries bars(2);
    bars[0].high = 10, bars[0].low = 10, bars[0].close = 11;
    bars[1].high = 20, bars[1].low = 20, bars[1].close = 20;
    CCCI cci = computed<CCCI>(bars);
    EXPECT_NEAR(cci.getValue(1)->dCCI, (20 - 15) / (0.015 * 5), 1e-3);
}

TEST(CVolume, RangeOfAFlatWindowIsWidenedByOne)
{
    KLineSeries bars = closes({ 1, 2, 3, 4 });
    CVolume vol = computed<CVolume>(bars);
    int max = 0, min = 0;
    // Three bars ending one before the last are bars 0 to 2, all with volume 500. Raising max to
    // 501 keeps the range from being empty, so a caller can divide by it.
    ASSERT_TRUE(vol.getMaxMinInfo(3, 1, max, min));
    EXPECT_EQ(max, 501);
    EXPECT_EQ(min, 500);
}

TEST(CVolume, RangeWindowEndsOffsetBarsBeforeTheLast)
{
    KLineSeries bars = closes({ 1, 2, 3, 4, 5 });
    for (int i = 0; i < 5; ++i)
        bars[i].vol = (i + 1) * 100;  // 100 .. 500
    CVolume vol = computed<CVolume>(bars);
    int max = 0, min = 0;
    // The last bar is 4, so an offset of 1 ends the window at bar 3 and two bars reach back to bar
    // 2.
    ASSERT_TRUE(vol.getMaxMinInfo(2, 1, max, min));  // bars 2 and 3
    EXPECT_EQ(max, 400);
    EXPECT_EQ(min, 300);
    ASSERT_TRUE(vol.getMaxMinInfo(5, 0, max, min));
    EXPECT_EQ(max, 500);
    EXPECT_EQ(min, 100);
}

TEST(TechLine, RangeRefusedWhenTheWindowDoesNotFit)
{
    struct Case { int num, offset; bool answer; };
    // A window fits when it has at least one bar, a nonnegative offset, and num + offset within
    // the five bars. So 1 with offset 4 is bar 0 alone, while 5 with offset 1 would need a sixth
    // bar.
    const Case cases[] = { { 5, 0, true }, { 5, 1, false }, { 6, 0, false }, { 0, 0, false },
                           { 1, -1, false }, { 1, 4, true } };
    KLineSeries bars = closes({ 1, 2, 3, 4, 5 });
    CVolume vol = computed<CVolume>(bars);
    CMACD macd = computed<CMACD>(bars);
    CBIAS bias = computed<CBIAS>(bars);
    CCCI cci = computed<CCCI>(bars);
    for (const Case& c : cases) {
        // Marker values set anew for each case: a refused range must leave the caller's variables
        // untouched.
        int imax = -7, imin = -7;
        float fmax = -7, fmin = -7;
        EXPECT_EQ(vol.getMaxMinInfo(c.num, c.offset, imax, imin), c.answer) << c.num << "," << c.offset;
        EXPECT_EQ(macd.getMaxMinInfo(c.num, c.offset, fmax, fmin), c.answer);
        EXPECT_EQ(bias.getMaxMinInfo(c.num, c.offset, fmax, fmin), c.answer);
        EXPECT_EQ(cci.getMaxMinInfo(c.num, c.offset, fmax, fmin), c.answer);
        if (!c.answer) {
            EXPECT_EQ(imax, -7);
            EXPECT_EQ(fmax, -7);
        }
    }
    KLineSeries none;
    CVolume empty = computed<CVolume>(none);
    int a, b;
    EXPECT_FALSE(empty.getMaxMinInfo(1, 0, a, b));
}

TEST(CMACD, RangeCoversDifDeaAndTwiceTheirDifference)
{
    KLineSeries bars = closes({ 1000, 1100, 1300, 1200 });
    CMACD macd = computed<CMACD>(bars);
    float max = 0, min = 0;
    ASSERT_TRUE(macd.getMaxMinInfo(4, 0, max, min));
    // Start values far outside the results, so the first value read replaces both.
    float hi = -1e9, lo = 1e9;
    for (const MACD_VALUE& v : macd.m_macdValue)
        for (float x : { v.dDIF, v.dDEA, 2 * (v.dDIF - v.dDEA) })
            hi = std::max(hi, x), lo = std::min(lo, x);
    EXPECT_FLOAT_EQ(max, hi);
    EXPECT_FLOAT_EQ(min, lo);
    // The rising closes lift the short average above the long one, so this rules out a range made
    // only of zeros.
    EXPECT_GT(max, 0);
}
