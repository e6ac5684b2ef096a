#include "Market/Tech/CRSI.h"

#include "Market/Tech/TechPrices.h"

#include <algorithm>
#include <vector>

void CRSI::compute(const TechPrices& prices)
{
    const int count = prices.count();
    m_rsiValue.clear();
    m_rsiValue.resize(count);
    // The rises and falls between closes (bar 0 has none) and their running totals.
    const float* closes = prices.close();
    std::vector<float> moves(2 * static_cast<size_t>(count));
    std::vector<double> totals(2 * static_cast<size_t>(count));
    float* rises = moves.data();
    float* falls = rises + count;
    double* risen = totals.data();
    double* fallen = risen + count;
    double risenSoFar = 0, fallenSoFar = 0;
    if (count > 0)
        rises[0] = falls[0] = 0.0f;
    for (int n = 1; n < count; ++n) {
        rises[n] = std::max(closes[n] - closes[n - 1], 0.0f);
        falls[n] = std::max(closes[n - 1] - closes[n], 0.0f);
    }
    for (int n = 0; n < count; ++n) {
        risen[n] = risenSoFar += rises[n];
        fallen[n] = fallenSoFar += falls[n];
    }
    // A bar's sums walk back over its window. The moves are whole numbers (differences of floats
    // of integer prices): the totals are exact below 2^53, and while a window's sum stays within
    // float's exact integers every step of its walk is exact, so the difference of two totals
    // gives the walk's sum. Other windows walk.
    const bool exactTotals = risenSoFar < 0x1p53 && fallenSoFar < 0x1p53;
    const int periods[3] = { m_nRSI1, m_nRSI2, m_nRSI3 };
    float RSI_VALUE::*const fields[3] = { &RSI_VALUE::dRSI1, &RSI_VALUE::dRSI2, &RSI_VALUE::dRSI3 };
    float up[kBlock], sum[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        for (int p = 0; p < 3; ++p) {
            // Bar i has i moves: a period longer than that (or none at all) leaves the value at 0.
            const int period = periods[p];
            const int from = std::max(start, period);
            const int n = end - from;
            if (period < 1 || n <= 0)
                continue;
            float* u = up + (from - start);
            float* s = sum + (from - start);
            int walk = !exactTotals;
            for (int i = 0; i < n; ++i) {
                const float rise = static_cast<float>(risen[from + i] - risen[from + i - period]);
                const float fall = static_cast<float>(fallen[from + i] - fallen[from + i - period]);
                walk |= (rise >= 0x1p24f) | (fall >= 0x1p24f);
                u[i] = rise;
                s[i] = rise + fall;
            }
            for (int i = 0; walk && i < n; ++i) {
                float walkedUp = 0, walkedDown = 0;
                for (int k = 0; k < period; ++k) {
                    walkedUp += rises[from + i - k];
                    walkedDown += falls[from + i - k];
                }
                u[i] = walkedUp;
                s[i] = walkedUp + walkedDown;
            }
            for (int i = 0; i < n; ++i) {
                // Both sides are computed so the block divides without a branch.
                const float rsi = u[i] * 100 / (belowTenThousandth(s[i]) ? 1.0f : s[i]);
                u[i] = belowTenThousandth(s[i]) ? 100.0f : rsi;
            }
            for (int i = 0; i < n; ++i)
                m_rsiValue[from + i].*fields[p] = u[i];
        }
    }
}

const RSI_VALUE* CRSI::getValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rsiValue.size()) ? &m_rsiValue[index] : nullptr;
}
