/*
 * Computes moving averages, bias, MACD, KDJ, RSI and CCI with free functions that keep no state
 * between calls and return one entry per bar. averages and bias carry running sums through
 * average, macd and kdj carry smoothed values from bar to bar, and rsi and cci walk back over a
 * window at each bar. Results are compared by their bits, so the order of the float operations and
 * the places of the casts belong to the result: a regrouped formula that is equal on paper may
 * round differently.
 */
#pragma once

// The indicator computations as they were before their single-pass forms: one straightforward
// loop per bar, kept only so the faster forms can be checked against them bit for bit.

#include "Market/DataProvider/KLineItem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace reference {

// One row per bar and one column per value. A vector made with a count starts with all rows at 0,
// which rsi relies on for bars it never writes.
template <int N>
using Values = std::vector<std::array<float, N>>;

// Adds the new value to the caller's sum and takes off the one that leaves the window. For closes
// 1 to 7 and n = 5, bar 5 gives 15 + 6 - 1 = 20, so 4. Until the window is full the divisor is the
// number of bars so far. Each window needs its own sum, fed bar by bar from 0.
inline float average(int i, int n, float& sum, float value, float oldest)
{
    sum += value;
    if (i >= n)
        sum -= oldest;
    return i < n ? sum / static_cast<float>(i + 1) : sum / static_cast<float>(n);
}

// Four running averages of one integer field (CMA over the close, CVolume over the volume).
inline Values<4> averages(const KLineSeries& bars, int KLineItem::*field, std::array<int, 4> days)
{
    const int count = static_cast<int>(bars.size());
    Values<4> out(count);
    float sums[4] {};
    // The leaving bar's index is negative until a window fills, and the argument is evaluated even
    // then, so such an index must not reach the series.
    auto at = [&](int i) { return i >= 0 ? static_cast<float>(bars[i].*field) : 0.0f; };
    for (int i = 0; i < count; ++i)
        for (int p = 0; p < 4; ++p)
            out[i][p] = average(i, days[p], sums[p], at(i), at(i - days[p]));
    return out;
}

inline Values<3> bias(const KLineSeries& bars, std::array<int, 3> days)
{
    const int count = static_cast<int>(bars.size());
    Values<3> out(count);
    float sums[3] {};
    auto at = [&](int i) { return i >= 0 ? static_cast<float>(bars[i].close) : 0.0f; };
    for (int i = 0; i < count; ++i)
        for (int p = 0; p < 3; ++p) {
            const float c = at(i);
            const float ma = average(i, days[p], sums[p], c, at(i - days[p]));
            // An average of 0 would divide by zero, so the bias is then 0. Closes 100 and 200 give
            // (200 - 150) / 150 * 100 = 33.33.
            out[i][p] = ma == 0.0f ? 0.0f : (c - ma) / ma * 100;
        }
    return out;
}

// dEMA1, dEMA2, dDIF, dDEA.
inline Values<4> macd(const KLineSeries& bars, float n1, float n2, float n3)
{
    const int count = static_cast<int>(bars.size());
    Values<4> out(count);
    float ema1 = 0, ema2 = 0, dea = 0;
    for (int i = 0; i < count; ++i) {
        const float p = static_cast<float>(bars[i].close) / 1000.0f;
        float dif = 0;
        // The first bar has no earlier average to smooth, so both start at its price. Later a
        // period of 12 keeps 11/13 of the old average and adds 2/13 of the price.
        if (i == 0) {
            ema1 = ema2 = p;
            dea = 0;
        } else {
            ema1 = ema1 * (n1 - 1) / (n1 + 1) + 2 * p / (n1 + 1);
            ema2 = ema2 * (n2 - 1) / (n2 + 1) + 2 * p / (n2 + 1);
            dif = ema1 - ema2;
            dea = dea * (n3 - 1) / (n3 + 1) + 2 * dif / (n3 + 1);
        }
        out[i] = { ema1, ema2, dif, dea };
    }
    return out;
}

// K, D, J; the window rescanned for every bar.
inline Values<3> kdj(const KLineSeries& bars, float rsvDays, float kDays, float dDays)
{
    const int count = static_cast<int>(bars.size());
    Values<3> out(count);
    const int lookBackDays = static_cast<int>(rsvDays) - 1;
    float k = 50.0f, d = 50.0f;
    for (int i = 0; i < count; ++i) {
        const int lookBack = static_cast<float>(i) >= rsvDays ? lookBackDays : i;
        const int from = std::max(0, i - lookBack);
        int highest = 0, lowest = bars[from].low;
        for (int n = from; n <= i; ++n) {
            highest = std::max(highest, bars[n].high);
            lowest = std::min(lowest, bars[n].low);
        }
        const float h = static_cast<float>(highest) / 1000.0f;
        const float l = static_cast<float>(lowest) / 1000.0f;
        const float c = static_cast<float>(bars[i].close) / 1000.0f;
        // One price unit is 0.001 here, so the limit catches a range of 0, which could not be
        // divided by.
        const float rsv = static_cast<double>(h - l) < 0.0001 ? 100.0f : (c - l) * 100 / (h - l);
        // d takes the k just updated, so the order matters. From 50 and 50, an RSV of 90 gives k =
        // 63.33, d = 54.44 and J = 81.11.
        k = (kDays - 1) * k / kDays + rsv / kDays;
        d = (dDays - 1) * d / dDays + k / dDays;
        out[i] = { k, d, 3 * k - 2 * d };
    }
    return out;
}

// Walks back over the differences for every bar.
inline Values<3> rsi(const KLineSeries& bars, std::array<int, 3> periods)
{
    const int count = static_cast<int>(bars.size());
    Values<3> out(count);
    for (int i = 0; i < count; ++i) {
        float up = 0, down = 0;
        int taken = 0;
        // One walk serves the three periods: the sums are read off as each period is reached. It
        // ends at periods[2], so a longer period in another place would never be reached.
        for (int n = i; n >= 1 && taken < periods[2]; --n) {
            const float now = static_cast<float>(bars[n].close);
            const float before = static_cast<float>(bars[n - 1].close);
            if (before < now)
                up += now - before;
            else
                down += before - now;
            ++taken;
            for (int p = 0; p < 3; ++p)
                if (taken == periods[p])
                    out[i][p] = static_cast<double>(up + down) < 0.0001 ? 100.0f : up * 100 / (up + down);
        }
    }
    return out;
}

inline std::vector<float> cci(const KLineSeries& bars, float days, float quotiety)
{
    const int count = static_cast<int>(bars.size());
    std::vector<float> out(count);
    // The division is done in int before the cast, so (10 + 10 + 11) / 3 is 10.
    auto tp = [&](int i) { return static_cast<float>((bars[i].high + bars[i].low + bars[i].close) / 3); };
    const int n = static_cast<int>(days);
    float sum = 0;
    for (int j = 0; j < count; ++j) {
        const float t = tp(j);
        sum += t;
        if (static_cast<float>(j) >= days)
            sum -= tp(j - n);
        const float ma = j < n ? sum / static_cast<float>(j + 1) : sum / days;
        // The deviations are taken from the current average, so a new average changes all of them
        // and the window is summed again, newest bar first.
        float deviation = 0;
        int taken = 0;
        for (int k = j; k >= 0 && taken < n; --k, ++taken)
            deviation += std::fabs(tp(k) - ma);
        const float md = deviation / static_cast<float>(taken);
        const float divisor = quotiety * md;
        out[j] = divisor == 0.0f ? 0.0f : (t - ma) / divisor;
    }
    return out;
}

} // namespace reference
