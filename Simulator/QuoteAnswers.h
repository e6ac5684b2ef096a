#pragma once

#include "Simulator/SessionClock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace sim {

class EventLoop;
class MarketData;
class MarketService;

// The quote answers of one security at the clock's minute `clock` (1 to 301, see SessionClock):
// its day's minutes up to then. Volumes go out in lots, amounts in units of 万; payloads only,
// without the packet header.
class QuotePayloads {
public:
    QuotePayloads(const MarketData& market, size_t index, int clock);
    // The security's minutes open.
    int open() const { return m_open; }

    // Plain 2201: minutes [from, open).
    std::vector<uint8_t> minutes(int from) const;
    // Compressed 2201 of the whole series so far, its last plainTail minutes as plain records.
    std::vector<uint8_t> compressedMinutes(int plainTail = 0) const;
    std::vector<uint8_t> dynamic() const;
    std::vector<uint8_t> book() const;
    // Trades so far: from pos, or the last len when pos is negative.
    std::vector<uint8_t> ticks(int32_t pos, int16_t len) const;
    std::vector<uint8_t> upDown() const;
    // Related information: idd 0 is the newest item. For "SH000001", type 0 and item 0 ask for
    // the market comment instead.
    std::vector<uint8_t> relatedInfo(int32_t idd, int16_t type = 1) const;
    // The market comment on the index: a new id every kCommentMinutes of the session, its text
    // from the index at the comment's minute.
    std::vector<uint8_t> marketComment() const;
    static constexpr int kCommentMinutes = 5;

    // What the client should hold after these answers: lots and 万.
    int32_t cumulativeLots(int minute) const;
    int32_t priceAt(int minute) const;

private:
    int32_t lotsOf(int64_t volume) const;
    int32_t tickCount() const;

    const MarketData& m_market;
    size_t m_index;
    int m_clock;
    int m_open;
};

// Serves 2201 (plain and compressed), 2203, 2204, 2205, 2206 and 2600 for every security of the
// market, as they stand on the clock.
void addQuoteAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock);
void addQuoteAnswers(MarketService& service, const MarketData& market, EventLoop& loop);

} // namespace sim
