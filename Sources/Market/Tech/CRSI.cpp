#include "Market/Tech/CRSI.h"

#include "Market/DataProvider/KLineItem.h"

#include <algorithm>

void CRSI::calculate(int cycle)
{
    const int count = barCount();
    m_rsiValue.assign(count, RSI_VALUE {});
    if (count == 0)
        return;
    int KLineItem::*close = useExRightsPrices(cycle) ? &KLineItem::erclose : &KLineItem::close;
    const KLineSeries& bars = *m_klines;
    const int longest = std::max({ m_nRSI1, m_nRSI2, m_nRSI3 });
    auto rsi = [](float up, float down) {
        return static_cast<double>(up + down) < 0.0001 ? 100.0f : up * 100 / (up + down);
    };
    for (int i = 0; i < count; ++i) {
        RSI_VALUE& v = m_rsiValue[i];
        float up = 0, down = 0;
        int taken = 0;
        for (int n = i; n >= 1 && taken < longest; --n) {
            const float now = static_cast<float>(bars[n].*close);
            const float before = static_cast<float>(bars[n - 1].*close);
            if (before < now)
                up += now - before;
            else
                down += before - now;
            ++taken;
            if (taken == m_nRSI1)
                v.dRSI1 = rsi(up, down);
            if (taken == m_nRSI2)
                v.dRSI2 = rsi(up, down);
            if (taken == m_nRSI3)
                v.dRSI3 = rsi(up, down);
        }
    }
}

const RSI_VALUE* CRSI::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rsiValue.size()) ? &m_rsiValue[index] : nullptr;
}
