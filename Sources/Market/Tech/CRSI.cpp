#include "Market/Tech/CRSI.h"

#include "Market/DataProvider/KLineItem.h"

#include <algorithm>

void CRSI::calculate(int cycle)
{
    const int count = barCount();
    m_rsiValue.assign(count, RSI_VALUE {});
    if (count == 0)
        return;
    int KLineItem::*close = priceFields(cycle).close;
    const KLineSeries& bars = *m_klines;
    // Each difference is split once into its rise and its fall, so the walk back over the last
    // 24 differences adds the same floats in the same order without a branch per step.
    std::vector<float> rises(count, 0.0f), falls(count, 0.0f);
    for (int n = 1; n < count; ++n) {
        const float now = static_cast<float>(bars[n].*close);
        const float before = static_cast<float>(bars[n - 1].*close);
        if (before < now)
            rises[n] = now - before;
        else
            falls[n] = before - now;
    }
    auto rsi = [](float up, float down) {
        return static_cast<double>(up + down) < 0.0001 ? 100.0f : up * 100 / (up + down);
    };
    const int periods[3] = { m_nRSI1, m_nRSI2, m_nRSI3 };
    for (int i = 0; i < count; ++i) {
        RSI_VALUE& v = m_rsiValue[i];
        float* out[3] = { &v.dRSI1, &v.dRSI2, &v.dRSI3 };
        float up = 0, down = 0;
        int taken = 0;
        for (int p = 0; p < 3; ++p) {
            const int want = std::min(periods[p], i);  // differences available: bars 1..i
            for (; taken < want; ++taken) {
                up += rises[i - taken];
                down += falls[i - taken];
            }
            if (taken == periods[p])
                *out[p] = rsi(up, down);
        }
    }
}

const RSI_VALUE* CRSI::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rsiValue.size()) ? &m_rsiValue[index] : nullptr;
}
