/*
 * Fills one record per bar with four moving averages of the close, working in blocks: each block's
 * averages are copied into the records before the next call to next overwrites them.
 */
#include "Market/Tech/CMA.h"

#include "Market/Tech/RunningAverage.h"
#include "Market/Tech/TechPrices.h"

#include <algorithm>

void CMA::compute(const TechPrices& prices)
{
    const int count = prices.count();
    m_maValue.clear();
    m_maValue.resize(count);
    const int days[4] = { m_nMADays1, m_nMADays2, m_nMADays3, m_nMADays4 };
    RunningAverages<4, kBlock> averages(prices.close(), days);
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        averages.next(start, end);
        for (int i = start; i < end; ++i) {
            MA_VALUE& v = m_maValue[i];
            v.dMA1 = averages.average(0)[i - start];
            v.dMA2 = averages.average(1)[i - start];
            v.dMA3 = averages.average(2)[i - start];
            v.dMA4 = averages.average(3)[i - start];
        }
    }
}

const MA_VALUE* CMA::getValue(int index) const
{
    // Null outside the computed bars; a pointer handed out goes stale with the next compute, which
    // rebuilds the vector.
    return index >= 0 && index < static_cast<int>(m_maValue.size()) ? &m_maValue[index] : nullptr;
}
