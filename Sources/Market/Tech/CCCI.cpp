/*
 * Computes the commodity channel index: the distance of the typical price from its average,
 * divided by the scaled mean deviation. Bars are handled in blocks, first the averages, then the
 * deviations, then the index, since each step needs the one before. The results stay in m_cciValue
 * for getValue and getMaxMinInfo.
 */
#include "Market/Tech/CCCI.h"

#include "Market/Tech/TechPrices.h"
#include "Market/Tech/TechWindow.h"

#include <algorithm>
#include <cmath>

void CCCI::compute(const TechPrices& prices)
{
    const int count = prices.count();
    m_cciValue.clear();
    m_cciValue.resize(count);
    const float* tp = prices.typical();
    const int days = static_cast<int>(m_nDays);
    // The sum carries over from block to block, so the blocks must be taken in order.
    float sum = 0, ma[kBlock], deviation[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        for (int j = start; j < end; ++j) {
            sum += tp[j];
            if (static_cast<float>(j) >= m_nDays)
                sum -= tp[j - days];
            // Early bars average what exists so far: with 14 days, bar 3 divides by 4. Bar 14 has
            // just dropped bar 0 and divides by 14.
            ma[j - start] = j < days ? sum / static_cast<float>(j + 1) : sum / m_nDays;
        }
        // Each bar's deviation walks back from itself; the bars of the block walk side by side.
        std::fill(deviation, deviation + (end - start), 0.0f);
        for (int k = 0; k < days; ++k) {
            // Starting at k or later keeps j - k from going below 0.
            for (int j = std::max(start, k); j < end; ++j)
                deviation[j - start] += std::fabs(tp[j - k] - ma[j - start]);
        }
        for (int j = start; j < end; ++j) {
            // The divisor matches the number of bars summed above: 4 for bar 3, 14 for bar 20.
            const float taken = static_cast<float>(std::max(0, std::min(days, j + 1)));
            const float md = deviation[j - start] / taken;
            // No deviation (always so on the first bar) gives 0 rather than a division by zero.
            const float divisor = m_dQuotiety * md;
            m_cciValue[j].dCCI = divisor == 0.0f ? 0.0f : (tp[j] - ma[j - start]) / divisor;
        }
    }
}

const CCI_VALUE* CCCI::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_cciValue.size()) ? &m_cciValue[index] : nullptr;
}

bool CCCI::getMaxMinInfo(int num, int offset, float& max, float& min) const
{
    int first, last;
    // When there is no window, max and min are left untouched.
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
