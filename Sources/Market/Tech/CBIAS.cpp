#include "Market/Tech/CBIAS.h"

#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/RunningAverage.h"
#include "Market/Tech/TechWindow.h"

namespace {

// An average of 0 (a series of zero prices) gives 0 rather than a division by zero.
float bias(float close, float ma)
{
    return ma == 0.0f ? 0.0f : (close - ma) / ma * 100;
}

} // namespace

void CBIAS::calculate(int cycle)
{
    const int count = barCount();
    m_biasValue.assign(count, BIAS_VALUE {});
    if (count == 0)
        return;
    int KLineItem::*close = priceFields(cycle).close;
    const KLineSeries& bars = *m_klines;
    RunningAverage a1(m_nBIAS1), a2(m_nBIAS2), a3(m_nBIAS3);
    auto at = [&](int i) { return i >= 0 ? static_cast<float>(bars[i].*close) : 0.0f; };
    for (int i = 0; i < count; ++i) {
        const float c = at(i);
        BIAS_VALUE& v = m_biasValue[i];
        v.dBIAS1 = bias(c, a1.next(i, c, at(i - m_nBIAS1)));
        v.dBIAS2 = bias(c, a2.next(i, c, at(i - m_nBIAS2)));
        v.dBIAS3 = bias(c, a3.next(i, c, at(i - m_nBIAS3)));
    }
}

const BIAS_VALUE* CBIAS::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_biasValue.size()) ? &m_biasValue[index] : nullptr;
}

bool CBIAS::getMaxMinInfo(int num, int offset, float& max, float& min) const
{
    int first, last;
    if (!techWindow(static_cast<int>(m_biasValue.size()), num, offset, first, last))
        return false;
    float hi = m_biasValue[first].dBIAS1, lo = hi;
    for (int i = first; i <= last; ++i) {
        const BIAS_VALUE& v = m_biasValue[i];
        for (float x : { v.dBIAS1, v.dBIAS2, v.dBIAS3 }) {
            hi = std::max(hi, x);
            lo = std::min(lo, x);
        }
    }
    max = hi;
    min = lo;
    return true;
}
