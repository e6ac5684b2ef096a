// The single-pass indicator forms give, bit for bit, the values of the straightforward loops
// over whole series of 10,000 random bars.
#include "ComputedLine.h"
#include "IndicatorReference.h"

#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SeriesCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    int base;      // first close
    int move;      // largest change between closes
    int spread;    // largest distance of high and low from the body
    int flatEvery; // every so many bars the close repeats (0: never)
};

// Prices around 10.000, index levels past float's exact integers, penny prices that go flat,
// moves whose 24-bar sums straddle float's exact integers, and wild moves across zero.
const SeriesCase kSeries[] = {
    { "Stock", 10000, 128, 64, 0 },
    { "IndexPastExactFloats", 30000000, 50000, 20000, 0 },
    { "PennyStockOftenFlat", 50, 3, 2, 3 },
    { "MoveSumsAroundExactFloats", 0, 2500000, 1000, 0 },
    { "WildAcrossZero", 0, 40000000, 10000000, 7 },
};

// The generator starts from a fixed seed, so a failure repeats on every run and a shorter series
// is the beginning of a longer one from the same case.
KLineSeries randomBars(const SeriesCase& c, int count)
{
    KLineSeries bars(count);
    uint32_t state = 2024;
    auto next = [&](int range) {
        // Unsigned arithmetic wraps by definition. The shift drops the low bits, which repeat with
        // short periods in this kind of generator. For a range of 2 the remainder is 0 to 4 and
        // the result -2 to 2.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
    };
    int close = c.base;
    for (int i = 0; i < count; ++i) {
        KLineItem& bar = bars[i];
        // Each bar opens at the previous close, so the series has no gaps between bars.
        const int open = close;
        // Bar 0 keeps the base price when flatEvery is set, as 0 % flatEvery is 0. The clamp also
        // keeps high + low + close inside an int: with the widest spread the sum stays near
        // 1,210,000,000, and CCI adds the three before dividing.
        if (c.flatEvery == 0 || i % c.flatEvery != 0)
            close = std::clamp(close + next(c.move), -400000000, 400000000);
        bar.open = open;
        bar.close = close;
        // The spread is added outside the body, so high is never below open or close and low never
        // above them.
        bar.high = std::max(open, close) + std::abs(next(c.spread));
        bar.low = std::min(open, close) - std::abs(next(c.spread));
        bar.vol = 100000 + next(90000);
    }
    return bars;
}

// Bitwise, so that a different rounding, a -0 or a NaN payload all show.
::testing::AssertionResult sameBits(float a, float b, int bar, int field)
{
    // Copying the bytes is the defined way to read a float's bits; a pointer cast would break the
    // aliasing rules. A plain == would take -0 for 0 and would fail on two equal NaNs.
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    if (x == y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "bar " << bar << " value " << field << ": " << a << " against " << b;
}

// Compares records with reference rows, where fields names one record member per column. Pass
// exactly N of them, in the column order of the reference function, or values are matched with the
// wrong column.
template <int N, typename Record, typename... Fields>
void expectSame(const std::vector<Record>& got, const reference::Values<N>& want, Fields... fields)
{
    // The ASSERT macros leave only this helper, at the first difference, so one bad bar does not
    // report thousands of others, and the calling test goes on to its next comparison.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const float values[] = { got[i].*fields... };
        for (int f = 0; f < N; ++f)
            ASSERT_TRUE(sameBits(values[f], want[i][f], static_cast<int>(i), f));
    }
}

class IndicatorEquivalence : public ::testing::TestWithParam<SeriesCase> {
protected:
    // Built anew for each test from its parameter; the fixed seed makes the tests of one case see
    // equal bars.
    const KLineSeries bars = randomBars(GetParam(), 10000);
};

} // namespace

TEST_P(IndicatorEquivalence, MovingAveragesAndVolumeAverages)
{
    // Closes above 16,777,216 no longer fit a float exactly, so here the running sums round and
    // the order of adding and subtracting shows in the bits. The volume sums below stay under that
    // limit.
    expectSame<4>(computed<CMA>(bars).m_maValue, reference::averages(bars, &KLineItem::close, { 5, 10, 20, 30 }),
                  &MA_VALUE::dMA1, &MA_VALUE::dMA2, &MA_VALUE::dMA3, &MA_VALUE::dMA4);
    expectSame<4>(computed<CVolume>(bars).m_VolValue, reference::averages(bars, &KLineItem::vol, { 5, 10, 20, 30 }),
                  &VOL_VALUE::dVol1, &VOL_VALUE::dVol2, &VOL_VALUE::dVol3, &VOL_VALUE::dVol4);
}

TEST_P(IndicatorEquivalence, Bias)
{
    expectSame<3>(computed<CBIAS>(bars).m_biasValue, reference::bias(bars, { 6, 12, 24 }), &BIAS_VALUE::dBIAS1,
                  &BIAS_VALUE::dBIAS2, &BIAS_VALUE::dBIAS3);
}

TEST_P(IndicatorEquivalence, Macd)
{
    expectSame<4>(computed<CMACD>(bars).m_macdValue, reference::macd(bars, 12, 26, 9), &MACD_VALUE::dEMA1,
                  &MACD_VALUE::dEMA2, &MACD_VALUE::dDIF, &MACD_VALUE::dDEA);
}

TEST_P(IndicatorEquivalence, Kdj)
{
    expectSame<3>(computed<CKDJ>(bars).m_kdjValue, reference::kdj(bars, 9, 3, 3), &KDJ_VALUE::K, &KDJ_VALUE::D,
                  &KDJ_VALUE::J);
}

TEST_P(IndicatorEquivalence, Rsi)
{
    expectSame<3>(computed<CRSI>(bars).m_rsiValue, reference::rsi(bars, { 6, 12, 24 }), &RSI_VALUE::dRSI1,
                  &RSI_VALUE::dRSI2, &RSI_VALUE::dRSI3);
}

TEST_P(IndicatorEquivalence, Cci)
{
    // The reference gives one float per bar instead of a row, so the values are compared directly
    // and not through expectSame.
    const std::vector<float> want = reference::cci(bars, 14, 0.015f);
    const CCCI line = computed<CCCI>(bars);
    ASSERT_EQ(line.m_cciValue.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_TRUE(sameBits(line.m_cciValue[i].dCCI, want[i], static_cast<int>(i), 0));
}

// Short series cover the bars before the windows fill, and the parameters a caller may change.
TEST(IndicatorEquivalenceShort, EveryLengthUpToTheLongestWindow)
{
    const SeriesCase wild = kSeries[4];
    // Starts with an empty series and goes past the longest RSI period, which needs 25 closes for
    // its 24 differences.
    for (int count = 0; count <= 40; ++count) {
        SCOPED_TRACE(count);
        const KLineSeries bars = randomBars(wild, count);
        expectSame<3>(computed<CKDJ>(bars).m_kdjValue, reference::kdj(bars, 9, 3, 3), &KDJ_VALUE::K, &KDJ_VALUE::D,
                      &KDJ_VALUE::J);
        expectSame<3>(computed<CRSI>(bars).m_rsiValue, reference::rsi(bars, { 6, 12, 24 }), &RSI_VALUE::dRSI1,
                      &RSI_VALUE::dRSI2, &RSI_VALUE::dRSI3);
        expectSame<4>(computed<CMACD>(bars).m_macdValue, reference::macd(bars, 12, 26, 9), &MACD_VALUE::dEMA1,
                      &MACD_VALUE::dEMA2, &MACD_VALUE::dDIF, &MACD_VALUE::dDEA);
        const std::vector<float> cci = reference::cci(bars, 14, 0.015f);
        const CCCI line = computed<CCCI>(bars);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(sameBits(line.m_cciValue[i].dCCI, cci[i], i, 0));
    }
}

TEST(IndicatorEquivalenceShort, ChangedParameters)
{
    const KLineSeries bars = randomBars(kSeries[0], 300);
    CKDJ kdj;
    kdj.m_klines = &bars;
    // A fraction makes the window uneven. In the reference, bar 5 is still below 5.5 and looks at
    // all six bars 0 to 5, while bar 6 looks back int(5.5) - 1 = 4 bars, so at bars 2 to 6.
    kdj.m_nRSVDays = 5.5f;
    kdj.m_nKDays = 2.5f;
    kdj.m_nDDays = 4.0f;
    kdj.calculate(0);
    expectSame<3>(kdj.m_kdjValue, reference::kdj(bars, 5.5f, 2.5f, 4.0f), &KDJ_VALUE::K, &KDJ_VALUE::D,
                  &KDJ_VALUE::J);
    CMACD macd;
    macd.m_klines = &bars;
    macd.m_nEMA1Days = 5;
    macd.m_nEMA2Days = 34;
    macd.m_nDIFDays = 5;
    macd.calculate(0);
    expectSame<4>(macd.m_macdValue, reference::macd(bars, 5, 34, 5), &MACD_VALUE::dEMA1, &MACD_VALUE::dEMA2,
                  &MACD_VALUE::dDIF, &MACD_VALUE::dDEA);
    CRSI rsi;
    rsi.m_klines = &bars;
    rsi.m_nRSI1 = 3;
    rsi.m_nRSI2 = 9;
    // The longest period stays in the third place, because the reference stops walking back after
    // that many differences.
    rsi.m_nRSI3 = 30;
    rsi.calculate(0);
    expectSame<3>(rsi.m_rsiValue, reference::rsi(bars, { 3, 9, 30 }), &RSI_VALUE::dRSI1, &RSI_VALUE::dRSI2,
                  &RSI_VALUE::dRSI3);
    // Periods of no bars leave their values at 0.
    rsi.m_nRSI1 = 0;
    rsi.m_nRSI2 = -3;
    rsi.m_nRSI3 = 6;
    // Dropped so that no value from the run above can be what the comparison sees.
    rsi.m_rsiValue.clear();
    rsi.calculate(0);
    expectSame<3>(rsi.m_rsiValue, reference::rsi(bars, { 0, -3, 6 }), &RSI_VALUE::dRSI1, &RSI_VALUE::dRSI2,
                  &RSI_VALUE::dRSI3);
}

INSTANTIATE_TEST_SUITE_P(Series, IndicatorEquivalence, ::testing::ValuesIn(kSeries),
                         [](const auto& info) { return std::string(info.param.name); });
