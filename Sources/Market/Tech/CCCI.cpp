#include "Market/Tech/CCCI.h"

#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/TechWindow.h"

#include <cmath>
#include <vector>

void CCCI::calculate(int cycle)
{
    const int count = barCount();
    m_cciValue.assign(count, CCI_VALUE {});
    if (count == 0)
        return;
    const auto [high, low, close] = priceFields(cycle);
    const KLineSeries& bars = *m_klines;
    // The typical price is an integer division, as the server's charts compute it.
    std::vector<float> typical(count);
    for (int i = 0; i < count; ++i) {
        const KLineItem& b = bars[i];
        typical[i] = static_cast<float>((b.*high + b.*low + b.*close) / 3);
    }
    auto tp = [&](int i) { return typical[i]; };
    const int days = static_cast<int>(m_nDays);
    float sum = 0;
    for (int j = 0; j < count; ++j) {
        const float t = tp(j);
        sum += t;
        if (static_cast<float>(j) >= m_nDays)
            sum -= tp(j - days);
        const float ma = j < days ? sum / static_cast<float>(j + 1) : sum / m_nDays;
        float deviation = 0;
        int taken = 0;
        for (int k = j; k >= 0 && taken < days; --k, ++taken)
            deviation += std::fabs(tp(k) - ma);
        const float md = deviation / static_cast<float>(taken);
        // No deviation (always so on the first bar) gives 0 rather than a division by zero.
        const float divisor = m_dQuotiety * md;
        m_cciValue[j].dCCI = divisor == 0.0f ? 0.0f : (t - ma) / divisor;
    }
}

const CCI_VALUE* CCCI::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_cciValue.size()) ? &m_cciValue[index] : nullptr;
}

bool CCCI::getMaxMinInfo(int num, int offset, float& max, float& min) const
{
    int first, last;
    if (!techWindow(static_cast<int>(m_cciValue.size()), num, offset, first, last))
        return false;
    float hi = -9999999.0f, lo = 9999999.0f;
    for (int i = first; i <= last; ++i) {
        const float x = m_cciValue[i].dCCI;
        if (x > hi)
            hi = x;
        if (x < lo)
            lo = x;
    }
    max = hi;
    min = lo;
    return true;
}
