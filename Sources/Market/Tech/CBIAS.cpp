/*
 * Computes how far each close lies from three moving averages, in percent. The bars are worked
 * through in blocks of kBlock: the averages of a block are fetched, overwritten in place with the
 * bias, then copied into m_biasValue. getValue and getMaxMinInfo only read that result, so compute
 * must run first.
 */
#include "Market/Tech/CBIAS.h"

#include "Market/Tech/RunningAverage.h"
#include "Market/Tech/TechPrices.h"
#include "Market/Tech/TechWindow.h"

#include <algorithm>

namespace {

// An average of 0 (a series of zero prices) gives 0 rather than a division by zero.
float bias(float close, float ma)
{
    // A close of 11 over an average of 10 gives 10; a close of 9 gives -10.
    return ma == 0.0f ? 0.0f : (close - ma) / ma * 100;
}

} // namespace

void CBIAS::compute(const TechPrices& prices)
{
    const int count = prices.count();
    // Clearing first makes every entry new, so no captions of an earlier run survive the resize.
    m_biasValue.clear();
    m_biasValue.resize(count);
    const float* closes = prices.close();
    const int days[3] = { m_nBIAS1, m_nBIAS2, m_nBIAS3 };
    RunningAverages<3, kBlock> averages(closes, days);
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        averages.next(start, end);
        for (int p = 0; p < 3; ++p) {
            float* values = averages.average(p);
            // values holds the average before this loop and the bias after it, so it may run only
            // once per block.
            for (int i = 0; i < end - start; ++i)
                values[i] = bias(closes[start + i], values[i]);
        }
        for (int i = start; i < end; ++i) {
            BIAS_VALUE& v = m_biasValue[i];
            v.dBIAS1 = averages.average(0)[i - start];
            v.dBIAS2 = averages.average(1)[i - start];
            v.dBIAS3 = averages.average(2)[i - start];
        }
    }
}

const BIAS_VALUE* CBIAS::getValue(int index) const
{
    // The pointer leads into the vector and is no longer valid after the next compute.
    return index >= 0 && index < static_cast<int>(m_biasValue.size()) ? &m_biasValue[index] : nullptr;
}

bool CBIAS::getMaxMinInfo(int num, int offset, float& max, float& min) const
{
    int first, last;
    if (!techWindow(static_cast<int>(m_biasValue.size()), num, offset, first, last))
        return false;
    // Starting from a real value of the window keeps the result right when all values are
    // negative.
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
