/*
 * Averages the bar volumes over four periods, block by block, and finds the volume range of a
 * chart window. The averages come from the float columns given to compute, while the range reads
 * the integer volumes behind m_klines, so it needs that pointer set but no earlier compute.
 */
#include "Market/Tech/CVolume.h"

#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/RunningAverage.h"
#include "Market/Tech/TechPrices.h"
#include "Market/Tech/TechWindow.h"

#include <limits>

void CVolume::compute(const TechPrices& prices)
{
    const int count = prices.count();
    m_VolValue.clear();
    m_VolValue.resize(count);
    const int days[4] = { m_nVolDays1, m_nVolDays2, m_nVolDays3, m_nVolDays4 };
    RunningAverages<4, kBlock> averages(prices.vol(), days);
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        averages.next(start, end);
        for (int i = start; i < end; ++i) {
            VOL_VALUE& r = m_VolValue[i];
            r.dVol1 = averages.average(0)[i - start];
            r.dVol2 = averages.average(1)[i - start];
            r.dVol3 = averages.average(2)[i - start];
            r.dVol4 = averages.average(3)[i - start];
        }
    }
}

const VOL_VALUE* CVolume::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_VolValue.size()) ? &m_VolValue[index] : nullptr;
}

bool CVolume::getMaxMinInfo(int num, int offset, int& max, int& min) const
{
    int first, last;
    // Without bars, or with a window that does not fit them, max and min keep the caller's values.
    if (!m_klines || !techWindow(static_cast<int>(m_klines->size()), num, offset, first, last))
        return false;
    const KLineSeries& bars = *m_klines;
    int hi = bars[first].vol, lo = bars[first].vol;
    for (int i = first + 1; i <= last; ++i) {
        hi = std::max(hi, bars[i].vol);
        lo = std::min(lo, bars[i].vol);
    }
    // A flat window still needs a scale, also at the largest volume a bar can carry.
    if (hi == lo) {
        // A window of bars all at 500 gives 501 and 500; at the int limit min is lowered instead,
        // since raising max would overflow.
        if (hi < std::numeric_limits<int>::max())
            ++hi;
        else
            --lo;
    }
    max = hi;
    min = lo;
    return true;
}
