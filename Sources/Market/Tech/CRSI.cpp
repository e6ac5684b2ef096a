#include "Market/Tech/CRSI.h"

#include "Market/DataProvider/KLineItem.h"

#include <algorithm>
#include <vector>

void CRSI::calculate(int cycle)
{
    const int count = barCount();
    m_rsiValue.clear();
    m_rsiValue.resize(count);
    if (count == 0)
        return;
    int KLineItem::*close = priceFields(cycle).close;
    const KLineSeries& bars = *m_klines;
    const int periods[3] = { m_nRSI1, m_nRSI2, m_nRSI3 };
    const int longest = std::max({ periods[0], periods[1], periods[2], 0 });
    // The sums walk back from each bar, in that order; they run side by side for the bars of a
    // block, so every bar adds the same floats in the same order as a walk of its own.
    std::vector<float> rises(count, 0.0f), falls(count, 0.0f);
    for (int n = 1; n < count; ++n) {
        const float now = static_cast<float>(bars[n].*close);
        const float before = static_cast<float>(bars[n - 1].*close);
        if (before < now)
            rises[n] = now - before;
        else
            falls[n] = before - now;
    }
    float up[kBlock], down[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        std::fill(up, up + (end - start), 0.0f);
        std::fill(down, down + (end - start), 0.0f);
        for (int taken = 0; taken < longest; ++taken) {
            // Bar i has differences back to bar 1: i of them.
            const int from = std::max(start, taken + 1);
            for (int i = from; i < end; ++i) {
                up[i - start] += rises[i - taken];
                down[i - start] += falls[i - taken];
            }
            for (int p = 0; p < 3; ++p) {
                if (periods[p] != taken + 1)
                    continue;
                for (int i = from; i < end; ++i) {
                    const float u = up[i - start], sum = u + down[i - start];
                    const float value = belowTenThousandth(sum) ? 100.0f : u * 100 / sum;
                    RSI_VALUE& v = m_rsiValue[i];
                    (p == 0 ? v.dRSI1 : p == 1 ? v.dRSI2 : v.dRSI3) = value;
                }
            }
        }
    }
}

const RSI_VALUE* CRSI::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rsiValue.size()) ? &m_rsiValue[index] : nullptr;
}
