#include "Market/Tech/CKDJ.h"

#include "Market/Tech/TechPrices.h"

#include <algorithm>

void CKDJ::compute(const TechPrices& prices)
{
    const int count = prices.count();
    m_kdjValue.clear();
    m_kdjValue.resize(count);
    const int lookBackDays = std::max(static_cast<int>(m_nRSVDays) - 1, 0);
    // The conversion to float keeps the order, so the float of the highest integer is the highest
    // float, and the extremes compare without a branch.
    const float* highs = prices.high();
    const float* lows = prices.low();
    const float* closes = prices.close();
    // Up to this bar the window holds all bars so far; from it on, the last lookBackDays + 1.
    int firstFull = 0;
    while (firstFull < count && static_cast<float>(firstFull) < m_nRSVDays)
        ++firstFull;
    const float kDays = m_nKDays, dDays = m_nDDays;
    float highest[kBlock], lowest[kBlock], rsvPart[kBlock], ks[kBlock], ds[kBlock];
    float k = 50.0f, d = 50.0f;
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        const int n = end - start;
        // The highest starts from 0.
        const int full = std::max(start, firstFull);
        for (int i = start; i < full; ++i) {
            highest[i - start] = std::max(0.0f, *std::max_element(highs, highs + i + 1));
            lowest[i - start] = *std::min_element(lows, lows + i + 1);
        }
        // Full windows: the bars of the block look back side by side, one step at a time.
        for (int i = full; i < end; ++i) {
            highest[i - start] = std::max(0.0f, highs[i]);
            lowest[i - start] = lows[i];
        }
        for (int back = 1; back <= lookBackDays; ++back) {
            const float* highsBack = highs + full - back;
            const float* lowsBack = lows + full - back;
            float* hi = highest + (full - start);
            float* lo = lowest + (full - start);
            for (int i = 0; i < end - full; ++i) {
                const float h = highsBack[i], l = lowsBack[i];
                hi[i] = hi[i] < h ? h : hi[i];
                lo[i] = lo[i] > l ? l : lo[i];
            }
        }
        for (int i = 0; i < n; ++i) {
            const float h = highest[i] / 1000.0f;
            const float l = lowest[i] / 1000.0f;
            const float c = closes[start + i] / 1000.0f;
            const float range = h - l;
            const bool flat = belowTenThousandth(range);
            // Both sides are computed so the block divides without a branch.
            const float rsv = (c - l) * 100 / (flat ? 1.0f : range);
            rsvPart[i] = (flat ? 100.0f : rsv) / kDays;
        }
        // Only the smoothing depends on the bar before; its rounding order is kept.
        for (int i = 0; i < n; ++i) {
            k = (kDays - 1) * k / kDays + rsvPart[i];
            d = (dDays - 1) * d / dDays + k / dDays;
            ks[i] = k;
            ds[i] = d;
        }
        for (int i = 0; i < n; ++i) {
            KDJ_VALUE& v = m_kdjValue[start + i];
            v.K = ks[i];
            v.D = ds[i];
            v.J = 3 * ks[i] - 2 * ds[i];
        }
    }
}

const KDJ_VALUE* CKDJ::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_kdjValue.size()) ? &m_kdjValue[index] : nullptr;
}
