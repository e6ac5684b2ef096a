#include "Market/Tech/CKDJ.h"

#include "Market/DataProvider/KLineItem.h"

#include <algorithm>

void CKDJ::calculate(int cycle)
{
    const int count = barCount();
    m_kdjValue.assign(count, KDJ_VALUE {});
    if (count == 0)
        return;
    const auto [high, low, close] = priceFields(cycle);
    const KLineSeries& bars = *m_klines;
    const int lookBackDays = static_cast<int>(m_nRSVDays) - 1;
    float k = 50.0f, d = 50.0f;
    for (int i = 0; i < count; ++i) {
        const int lookBack = static_cast<float>(i) >= m_nRSVDays ? lookBackDays : i;
        const int from = std::max(0, i - lookBack);
        // Dividing by 1000 keeps the order of prices, so the extremes are taken on the integers.
        int highest = 0, lowest = bars[from].*low;
        for (int n = from; n <= i; ++n) {
            highest = std::max(highest, bars[n].*high);
            lowest = std::min(lowest, bars[n].*low);
        }
        const float h = static_cast<float>(highest) / 1000.0f;
        const float l = static_cast<float>(lowest) / 1000.0f;
        const float c = static_cast<float>(bars[i].*close) / 1000.0f;
        const float rsv = static_cast<double>(h - l) < 0.0001 ? 100.0f : (c - l) * 100 / (h - l);
        k = (m_nKDays - 1) * k / m_nKDays + rsv / m_nKDays;
        d = (m_nDDays - 1) * d / m_nDDays + k / m_nDDays;
        KDJ_VALUE& v = m_kdjValue[i];
        v.K = k;
        v.D = d;
        v.J = 3 * k - 2 * d;
    }
}

const KDJ_VALUE* CKDJ::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_kdjValue.size()) ? &m_kdjValue[index] : nullptr;
}
