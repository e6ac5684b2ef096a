/*
 * Fills the shared DataEngine with repeatable day bars computed from the index alone, replacing
 * the K-line data it held.
 */
#pragma once

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/KLineItem.h"
#include "Market/Tech/KLineIndicators.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

// Day bars wandering around 10.00, each linked to the one before, with the averages and
// indicators computed.
inline void holdWanderingDayBars(int count)
{
    DataEngine& engine = DataEngine::Instance();
    engine.clearKlineData();
    const KLineItem* previous = nullptr;
    // Sized before the loop because each bar stores the address of the one before; growing the
    // list later could leave those pointers dangling.
    engine.stk_kline.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        KLineItem& bar = engine.stk_kline[size_t(i)];
        const int mid = 1000 + int(120 * std::sin(i / 23.0) + 30 * std::sin(i / 4.0));
        bar.ktype = 7;
        bar.date = 20240101 + i;
        bar.open = mid - 6 + (i * 7) % 13;
        bar.close = mid - 6 + (i * 11) % 13;
        // Keeps high above and low below both ends: bar 1 has mid 1012, open 1013, close 1017,
        // high 1022, low 1008.
        bar.high = std::max(bar.open, bar.close) + 4 + i % 5;
        bar.low = std::min(bar.open, bar.close) - 4 - i % 3;
        bar.vol = 10000 + (i * 37) % 5000;
        bar.preKItem = previous;
        previous = &bar;
    }
    engine.stk_klineHeld = true;
    engine.kline_type = 7;
    KLineIndicators::of(engine).recompute(0);
}

} // namespace testing_support
