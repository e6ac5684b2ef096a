/*
 * Picks the fixed session of a market and turns clock times into trading minutes by walking its
 * stretches in order. The selectors return references to shared constants, with the mainland day
 * for markets that have none of their own.
 */
#include "Util/TradingSession.h"

namespace {

constexpr int16_t at(int hour, int minute) { return int16_t(hour * 60 + minute); }

// 241 points: 09:30 to 11:30 and 13:00 to 15:00.
constexpr TradingSession kMainland { { at(9, 30), at(11, 30) }, { at(13, 0), at(15, 0) } };
// 301: 09:30 to 12:00 and 13:30 to 16:00.
constexpr TradingSession kHongKong { { at(9, 30), at(12, 0) }, { at(13, 30), at(16, 0) } };
// 271: 09:15 to 11:30 and 13:00 to 15:15.
constexpr TradingSession kFinancialFutures { { at(9, 15), at(11, 30) }, { at(13, 0), at(15, 15) } };
// 202: no day of round hours has 201 trading minutes; the mainland morning and the first 81
// minutes of its afternoon, 13:00 to 14:21.
constexpr TradingSession kCommodity { { at(9, 30), at(11, 30) }, { at(13, 0), at(14, 21) } };

constexpr int kHongKongMarket = 3;
constexpr int kFinancialFuturesMarket = 9;
constexpr int kCommodityMarket = 4, kCommodityType = 17;

} // namespace

const TradingSession& TradingSession::exchange() { return kMainland; }

const TradingSession& TradingSession::ofStock(int market)
{
    return market == kHongKongMarket ? kHongKong : kMainland;
}

const TradingSession& TradingSession::ofFutures(int market, int type)
{
    if (market == kFinancialFuturesMarket)
        return kFinancialFutures;
    // Both must match: market 4 with another type gets the mainland day.
    if (market == kCommodityMarket && type == kCommodityType)
        return kCommodity;
    return kMainland;
}

const TradingSession& TradingSession::of(int market, int type)
{
    // Market 3 is tested here because ofFutures would give it the mainland day.
    return market == kHongKongMarket ? kHongKong : ofFutures(market, type);
}

int TradingSession::tradingMinute(int minuteOfDay) const
{
    int before = 0;
    for (int i = 0; i < m_count; ++i) {
        const Stretch& s = m_stretches[i];
        // True before the open and also in a break: mainland 12:00 (720) is not past 780, so the
        // morning's 120 is returned.
        if (minuteOfDay <= s.from)
            return before;
        // Mainland 13:30 (810) gives 120 + 810 - 780 = 150.
        if (minuteOfDay <= s.to)
            return before + minuteOfDay - s.from;
        before += s.to - s.from;
    }
    // Not capped at the close: mainland 15:05 gives 240 + 905 - 900 = 245.
    return before + minuteOfDay - m_stretches[m_count - 1].to;
}
