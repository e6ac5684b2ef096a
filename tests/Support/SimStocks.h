#pragma once

#include "Simulator/MarketData.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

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

// The first stock of the exchange ("SH", "SZ") with a price a tick under anything it trades at
// today and still above its lower limit: a buy there stays open. Its six digits (empty when
// none) and that price.
struct OpenBuy {
    std::string code;
    int32_t price { 0 };
};
inline OpenBuy buyThatStaysOpen(const sim::MarketData& market, std::string_view exchange)
{
    OpenBuy found;
    for (size_t i = 0; i < market.size() && found.code.empty(); ++i) {
        const sim::Security& s = market.security(i);
        if (s.kind != sim::SecurityKind::Stock || s.code.compare(0, 2, exchange) != 0)
            continue;
        int32_t least = s.limitUp;
        for (const auto& m : market.minutes(i))
            least = std::min(least, m.price);
        if (least - 1 > s.limitDown)
            found = { s.code.substr(2), least - 1 };
    }
    return found;
}

} // namespace testing_support
