#include "Market/Tech/CMACD.h"

#include "Market/Tech/TechPrices.h"
#include "Market/Tech/TechWindow.h"

#include <algorithm>

void CMACD::compute(const TechPrices& prices)
{
    const int count = prices.count();
    m_macdValue.clear();
    m_macdValue.resize(count);
    const float* closes = prices.close();
    const float n1 = static_cast<float>(m_nEMA1Days), n2 = static_cast<float>(m_nEMA2Days),
                n3 = static_cast<float>(m_nDIFDays);
    float first = 0, part1[kBlock], part2[kBlock];
    float ema1 = 0, ema2 = 0, dea = 0;
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        // The price terms do not depend on the bar before: computed for the whole block at once.
        for (int i = start; i < end; ++i) {
            const float p = closes[i] / 1000.0f;
            part1[i - start] = 2 * p / (n1 + 1);
            part2[i - start] = 2 * p / (n2 + 1);
            if (i == 0)
                first = p;
        }
        for (int i = start; i < end; ++i) {
            float dif = 0;
            if (i == 0) {
                ema1 = ema2 = first;
                dea = 0;
            } else {
                ema1 = ema1 * (n1 - 1) / (n1 + 1) + part1[i - start];
                ema2 = ema2 * (n2 - 1) / (n2 + 1) + part2[i - start];
                dif = ema1 - ema2;
                dea = dea * (n3 - 1) / (n3 + 1) + 2 * dif / (n3 + 1);
            }
            MACD_VALUE& v = m_macdValue[i];
            v.dEMA1 = ema1;
            v.dEMA2 = ema2;
            v.dDIF = dif;
            v.dDEA = dea;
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
    if (!techWindow(static_cast<int>(m_macdValue.size()), num, offset, first, last))
        return false;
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
