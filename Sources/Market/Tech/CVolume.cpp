#include "Market/Tech/CVolume.h"

#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/RunningAverage.h"
#include "Market/Tech/TechWindow.h"

void CVolume::calculate(int)
{
    const int count = barCount();
    m_VolValue.assign(count, VOL_VALUE {});
    if (count == 0)
        return;
    const KLineSeries& bars = *m_klines;
    RunningAverage a1(m_nVolDays1), a2(m_nVolDays2), a3(m_nVolDays3), a4(m_nVolDays4);
    auto at = [&](int i) { return i >= 0 ? static_cast<float>(bars[i].vol) : 0.0f; };
    for (int i = 0; i < count; ++i) {
        const float v = at(i);
        VOL_VALUE& r = m_VolValue[i];
        r.dVol1 = a1.next(i, v, at(i - m_nVolDays1));
        r.dVol2 = a2.next(i, v, at(i - m_nVolDays2));
        r.dVol3 = a3.next(i, v, at(i - m_nVolDays3));
        r.dVol4 = a4.next(i, v, at(i - m_nVolDays4));
    }
}

const VOL_VALUE* CVolume::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_VolValue.size()) ? &m_VolValue[index] : nullptr;
}

bool CVolume::getMaxMinInfo(int num, int offset, int& max, int& min) const
{
    int first, last;
    if (!techWindow(barCount(), num, offset, first, last))
        return false;
    const KLineSeries& bars = *m_klines;
    int hi = bars[first].vol, lo = bars[first].vol;
    for (int i = first + 1; i <= last; ++i) {
        hi = std::max(hi, bars[i].vol);
        lo = std::min(lo, bars[i].vol);
    }
    if (hi == lo)
        ++hi;  // a flat window still needs a scale
    max = hi;
    min = lo;
    return true;
}
