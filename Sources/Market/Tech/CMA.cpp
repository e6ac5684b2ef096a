#include "Market/Tech/CMA.h"

#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/RunningAverage.h"

void CMA::calculate(int cycle)
{
    const int count = barCount();
    m_maValue.assign(count, MA_VALUE {});
    if (count == 0)
        return;
    int KLineItem::*close = priceFields(cycle).close;
    const KLineSeries& bars = *m_klines;
    RunningAverage a1(m_nMADays1), a2(m_nMADays2), a3(m_nMADays3), a4(m_nMADays4);
    auto at = [&](int i) { return i >= 0 ? static_cast<float>(bars[i].*close) : 0.0f; };
    for (int i = 0; i < count; ++i) {
        const float c = at(i);
        MA_VALUE& v = m_maValue[i];
        v.dMA1 = a1.next(i, c, at(i - m_nMADays1));
        v.dMA2 = a2.next(i, c, at(i - m_nMADays2));
        v.dMA3 = a3.next(i, c, at(i - m_nMADays3));
        v.dMA4 = a4.next(i, c, at(i - m_nMADays4));
    }
}

const MA_VALUE* CMA::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_maValue.size()) ? &m_maValue[index] : nullptr;
}
