#pragma once

#include "Simulator/MarketData.h"

namespace testing_support {

// The first stock of qel-sim's generated market with an ex-rights event among its last days
// (more than a hundred days held), or market.size() when none has one.
inline size_t stockWithRecentEvent(const sim::MarketData& market, size_t lastDays)
{
    for (size_t i = 0; i < market.size(); ++i) {
        if (market.security(i).kind != sim::SecurityKind::Stock || market.exRights(i).empty())
            continue;
        const auto& days = market.days(i);
        if (days.size() > 100 && days.size() >= lastDays
            && market.exRights(i).back().date >= days[days.size() - lastDays].date)
            return i;
    }
    return market.size();
}

} // namespace testing_support
