/*
 * Computes two exponential averages of the close, their difference and that difference's own
 * average, one record per bar, and finds the range a chart window needs. The running ema1, ema2
 * and dea pass from bar to bar and across block borders, so the bars must be taken in order.
 * getMaxMinInfo reads what the last compute left.
 */
#include "Market/Tech/CMACD.h"

#include "Market/Tech/TechPrices.h"
#include "Market/Tech/TechWindow.h"

#include <algorithm>

void CMACD::compute(const TechPrices& prices)
{
    const int count = prices.count();
    m_macdValue.clear();
    m_macdValue.resize(count);
    if (count == 0)
        return;
    const float* closes = prices.close();
    const float n1 = static_cast<float>(m_nEMA1Days), n2 = static_cast<float>(m_nEMA2Days),
                n3 = static_cast<float>(m_nDIFDays);
    // The first bar starts both averages at its price.
    float ema1 = closes[0] / 1000.0f, ema2 = ema1, dea = 0;
    MACD_VALUE& first = m_macdValue[0];
    // DIF and DEA stay at 0 for bar 0, as both averages start equal.
    first.dEMA1 = first.dEMA2 = ema1;
    float part1[kBlock], part2[kBlock], ema1s[kBlock], ema2s[kBlock], difs[kBlock], deas[kBlock];
    for (int start = 1; start < count; start += kBlock) {
        const int n = std::min(count - start, kBlock);
        // The price terms do not depend on the bar before: computed for the whole block at once.
        for (int i = 0; i < n; ++i) {
            const float p = closes[start + i] / 1000.0f;
            part1[i] = 2 * p / (n1 + 1);
            part2[i] = 2 * p / (n2 + 1);
        }
        for (int i = 0; i < n; ++i) {
            // With 12 days the old average weighs 11/13 and the price 2/13: from 10, a price of
            // 11.3 gives 8.4615 + 1.7385 = 10.2.
            ema1 = ema1 * (n1 - 1) / (n1 + 1) + part1[i];
            ema2 = ema2 * (n2 - 1) / (n2 + 1) + part2[i];
            const float dif = ema1 - ema2;
            dea = dea * (n3 - 1) / (n3 + 1) + 2 * dif / (n3 + 1);
            ema1s[i] = ema1;
            ema2s[i] = ema2;
            difs[i] = dif;
            deas[i] = dea;
        }
        for (int i = 0; i < n; ++i) {
            MACD_VALUE& v = m_macdValue[start + i];
            v.dEMA1 = ema1s[i];
            v.dEMA2 = ema2s[i];
            v.dDIF = difs[i];
            v.dDEA = deas[i];
        }
    }
}

const MACD_VALUE* CMACD::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_macdValue.size()) ? &m_macdValue[index] : nullptr;
}

bool CMACD::getMaxMinInfo(int num, int offset, float& max, float& min) const
{
    int first, last;
    // When the window does not fit the records, max and min are left untouched.
    if (!techWindow(static_cast<int>(m_macdValue.size()), num, offset, first, last))
        return false;
    // Starting from a value inside the window keeps 0 out of the range unless some value reaches
    // it.
    float hi = m_macdValue[first].dDIF, lo = hi;
    for (int i = first; i <= last; ++i) {
        const MACD_VALUE& v = m_macdValue[i];
        for (float x : { v.dDIF, v.dDEA, 2 * (v.dDIF - v.dDEA) }) {
            hi = std::max(hi, x);
            lo = std::min(lo, x);
        }
    }
    max = hi;
    min = lo;
    return true;
}
