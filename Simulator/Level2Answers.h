#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace sim {

class MarketData;
class MarketService;
class SessionClock;

struct Security;

// The minute of today's one information note of a stock (its information-mine mark); -1 for a
// security that has none.
int infoNoteMinute(const Security& security);

// The rights mask (bit N = right N) of a subscriber session id; 0 for an unknown session.
using SessionRights = std::function<uint64_t(uint64_t sessionId)>;

// Level-2 and capital-flow answers of one security after `open` of today's minutes, derived
// from the same generated day as the quotes: the trades of each minute give the bid and ask
// volumes, order counts, big orders and DDX; the day bars give the daily DDX, DDY, DDZ,
// main-capital line and buy/sell points. Payloads only.
class Level2Payloads {
public:
    static constexpr int kRightShenzhenLevel2 = 7;
    static constexpr int kRightShanghaiLevel2 = 8;

    // At the clock's minute (see SessionClock): the security's day up to then.
    Level2Payloads(const MarketData& market, size_t index, int clock);

    std::vector<uint8_t> tenLevelBook() const;                          // 2915
    std::vector<uint8_t> orderQueue() const;                            // 2917
    // 2918 (0), 2919 (1), 2920 (2): the bars around date, or the newest count for date 0.
    std::vector<uint8_t> dailyValues(int which, int32_t date, int16_t count) const;
    std::vector<uint8_t> minuteDDX(int32_t from) const;                 // 2922
    std::vector<uint8_t> minuteDiffer(int32_t from) const;              // 2923
    std::vector<uint8_t> minuteBuySellVol(int32_t from) const;          // 2924
    std::vector<uint8_t> orderSizes(int16_t pos, int16_t len) const;    // 2931
    std::vector<uint8_t> tradeSizes() const;                            // 2927
    std::vector<uint8_t> capitalLine(int32_t date, int16_t count) const; // 2928
    std::vector<uint8_t> capitalInfo() const;                           // 2930
    // 2933, placed by the client from the bar dated date: the count days ending two bars before it.
    std::vector<uint8_t> bsPoints(int32_t date, int16_t count) const;
    std::vector<uint8_t> infoTime() const;                              // 2957
    // 2958 for the adjustment asked: 0 forward, 1 backward; no records for any other.
    std::vector<uint8_t> exRights(int type) const;
    std::vector<uint8_t> attentionTrend(int16_t count) const;           // 2960
    std::vector<uint8_t> sectorAttentionTrend(int16_t count) const;     // 2962

    // What the client should hold: running DDX in thousandths, the day's DDX the same way.
    int16_t ddxTotalAt(int minute) const;
    int32_t dailyDDX(size_t day) const;  // day indexes days() with today appended

    // Which best-price queues a stock's order-queue answer carries, in order, after
    // `minutesOpen` of today's minutes.
    enum class QueueLayout { AskThenBid, BidThenAsk, AskOnly, BidOnly };
    static QueueLayout queueLayout(size_t index, int minutesOpen);

    // Right that opens this security's Level-2 data.
    static int level2Right(std::string_view code);

private:
    struct Minute {
        int64_t buyVolume { 0 }, sellVolume { 0 };
        int32_t buyTrades { 0 }, sellTrades { 0 };
        int64_t bigBuy { 0 }, bigSell { 0 };
    };
    enum Size { Small, Mid, Big, VeryBig };
    Size sizeOf(int64_t volume) const;
    std::vector<Minute> perMinute() const;
    int32_t lots(int64_t volume) const;

    const MarketData& m_market;
    size_t m_index;
    int m_open;
    int64_t m_averageTrade { 1 };
};

// 2929 and 2932 for a market prefix ("SH", "SZ"): its stocks as an index's constituents.
std::vector<uint8_t> indexContribution(const MarketData& market, std::string_view prefix, int open, uint8_t type,
                                       uint16_t pos, uint16_t len);
std::vector<uint8_t> indexBigOrders(const MarketData& market, std::string_view prefix, int open, int16_t pos,
                                    int16_t len);

// Serves 2915 to 2933 (Level-2 and capital flow: only to a session holding the Level-2 right of
// the security's market; others get an empty answer) and 2957, 2958, 2960, 2962 to everybody.
void addLevel2Answers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock,
                      SessionRights rights);

} // namespace sim
