/*
 * Answers the Level-2 and related requests about a security or a whole market from the generated
 * days, minutes and ticks. addLevel2Answers registers a handler for each data type; most read a
 * security code, check the session's right where one is needed, build a Level2Payloads at the
 * clock's minute and let one of its methods write the payload. m_open, the count of minutes open
 * so far, cuts the minutes and ticks of today's intraday figures, and m_averageTrade sorts trades
 * into size classes. The index lists at the end rank the constituents of a market or merge the big
 * trades of its stocks.
 */
#include "Simulator/Level2Answers.h"

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/Connection.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SimLog.h"

#include <algorithm>
#include <string>

namespace sim {

namespace {

// Entries that keep a daily answer within what the client reads (at most 8 bytes each).
constexpr int kMaxDailyEntries = 4000;
constexpr int kMaxMinuteEntries = MarketData::kMinutes;

// The limits are symmetric, so -32768 does not occur in an answer.
int16_t clamp16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, -32767, 32767));
}

// The finished days and today, as the K-line answers serve them.
std::vector<DayBar> allDays(const MarketData& market, size_t index)
{
    // Today goes last, which keeps the dates rising as the binary searches below need.
    std::vector<DayBar> days = market.days(index);
    days.push_back(market.today(index));
    return days;
}

// Index of the day dated date, or -1.
long dayIndex(const std::vector<DayBar>& days, int32_t date)
{
    auto it = std::lower_bound(days.begin(), days.end(), date, [](const DayBar& d, int32_t v) { return d.date < v; });
    return it != days.end() && it->date == date ? long(it - days.begin()) : -1;
}

// Change of a day against the day before, in ten-thousandths.
int64_t dayChange(const std::vector<DayBar>& days, size_t i)
{
    const int64_t before = i > 0 ? days[i - 1].close : days[i].open;
    return before > 0 ? (int64_t(days[i].close) - before) * 10000 / before : 0;
}

// Days [first, end) of an answer about date: the newest count for 0, else count on each side.
void dailyWindow(size_t total, const std::vector<DayBar>& days, int32_t date, int count, size_t& first, size_t& end)
{
    count = std::clamp(count, 0, kMaxDailyEntries / 2);
    if (date == 0) {
        end = total;
        first = total - std::min(total, size_t(count));
        return;
    }
    // A date that is not held lands on the next later day, or on the end when it is past today.
    // With 10 days, the date at index 6 and count 2, the window is days 4 to 8.
    auto at = std::lower_bound(days.begin(), days.end(), date, [](const DayBar& d, int32_t v) { return d.date < v; });
    const size_t k = size_t(at - days.begin());
    // The subtraction is limited to k because size_t would wrap below zero near the start of the
    // history.
    first = k - std::min(k, size_t(count));
    end = std::min(total, k + size_t(count) + 1);
}

int32_t movingAverage(const std::vector<DayBar>& days, size_t i, size_t n)
{
    // Near the start of the history the average covers the days there are: for i = 2 and n = 5 it
    // is days 0 to 2 divided by 3. Comparing i + 1 with n first keeps the unsigned difference from
    // wrapping.
    const size_t from = i + 1 >= n ? i + 1 - n : 0;
    int64_t sum = 0;
    for (size_t j = from; j <= i; ++j)
        sum += days[j].close;
    return int32_t(sum / int64_t(i + 1 - from));
}

std::string_view prefixOf(std::string_view code)
{
    return code.substr(0, 2);
}

// Every prefix other than SZ gets the Shanghai composite.
const char* compositeOf(std::string_view prefix)
{
    return prefix == "SZ" ? "SZ399001" : "SH000001";
}

} // namespace

// The methods clamp to and index minute m_open - 1, so m_open has to be at least 1; the clock is
// raised to 1 before it is turned into open minutes.
Level2Payloads::Level2Payloads(const MarketData& market, size_t index, int clock)
    : m_market(market), m_index(index),
      m_open(sessionOf(market.security(index)).minutesOpen(std::clamp(clock, 1, TradingSession::kClockMinutes)))
{
    const auto& ticks = market.ticks(index);
    int64_t sum = 0;
    for (const Tick& t : ticks)
        sum += t.volume;
    // The average covers the whole tick list, later ticks included, so a trade keeps its size
    // class as the session runs. It is held at 1 or more because against an average of 0 every
    // trade would be VeryBig.
    m_averageTrade = ticks.empty() ? 1 : std::max<int64_t>(1, sum / int64_t(ticks.size()));
}

// The result is a bit number in the session's mask of rights, which entitled() shifts by. Codes
// that do not start with SH fall under the Shenzhen right.
int Level2Payloads::level2Right(std::string_view code)
{
    return prefixOf(code) == "SH" ? kRightShanghaiLevel2 : kRightShenzhenLevel2;
}

int32_t Level2Payloads::lots(int64_t volume) const
{
    // Shares short of a whole lot are dropped.
    return int32_t(volume / lotOf(m_market.security(m_index)));
}

// With an average of 1000 shares, 999 is Small, 1000 Mid, 3000 Big and 8000 VeryBig. Callers test
// with >= Big and index arrays of four by the result, so the enum has to rise with the size and
// stay below 4.
Level2Payloads::Size Level2Payloads::sizeOf(int64_t volume) const
{
    return volume >= 8 * m_averageTrade ? VeryBig : volume >= 3 * m_averageTrade ? Big : volume >= m_averageTrade ? Mid : Small;
}

// Walks minutes and ticks together in one pass, which needs both in rising time. The ticks reach
// past the clock, but those after the last open minute are not counted.
std::vector<Level2Payloads::Minute> Level2Payloads::perMinute() const
{
    const auto& minutes = m_market.minutes(m_index);
    const auto& ticks = m_market.ticks(m_index);
    std::vector<Minute> out(static_cast<size_t>(m_open));
    size_t t = 0;
    for (int m = 0; m < m_open; ++m) {
        // Dividing a tick's time by 100 drops its last two digits, 93015 becoming 930, to compare
        // with the minute's stamp. Ticks that fall between two stamps are skipped, and neutral
        // ones count for neither side.
        const int32_t stamp = tickMinute(minutes, m);
        while (t < ticks.size() && ticks[t].time / 100 < stamp)
            ++t;
        for (; t < ticks.size() && ticks[t].time / 100 == stamp; ++t) {
            const Tick& tick = ticks[t];
            Minute& into = out[size_t(m)];
            const bool big = sizeOf(tick.volume) >= Big;
            if (tick.side == TickSide::Buy) {
                into.buyVolume += tick.volume;
                into.buyTrades += 1;
                into.bigBuy += big ? tick.volume : 0;
            } else if (tick.side == TickSide::Sell) {
                into.sellVolume += tick.volume;
                into.sellTrades += 1;
                into.bigSell += big ? tick.volume : 0;
            }
        }
    }
    return out;
}

// Net big buying against the float, in thousandths of a percent, summed over the day so far.
int16_t Level2Payloads::ddxTotalAt(int minute) const
{
    const Security& s = m_market.security(m_index);
    if (s.floatShares <= 0)
        return 0;
    const std::vector<Minute> minutes = perMinute();
    int64_t net = 0;
    for (int m = 0; m <= minute && m < int(minutes.size()); ++m)
        net += minutes[size_t(m)].bigBuy - minutes[size_t(m)].bigSell;
    // A net of 2,000,000 shares in a float of 1,000,000,000 gives 200, that is 0.2 percent.
    // minuteDDX uses the same formula, so its last value and this total agree; change both
    // together.
    return clamp16(net * 100 * 1000 / s.floatShares);
}

int32_t Level2Payloads::dailyDDX(size_t day) const
{
    // day indexes the finished days with today at the end and is not checked here. The division by
    // 4 is the one dailyValues makes for which = 0, so both give the same figure for a day.
    const std::vector<DayBar> days = allDays(m_market, m_index);
    return clamp16(dayChange(days, day) / 4);
}

std::vector<uint8_t> Level2Payloads::tenLevelBook() const
{
    const Security& s = m_market.security(m_index);
    fnd::ByteWriter w(18 + 80);
    if (s.kind == SecurityKind::Index) {
        // Eighteen zero bytes are the usual header, four 32-bit figures and a 16-bit row count,
        // with no rows after it.
        w.zeros(16);
        w.i16(0);
        return w.take();
    }
    // The book of the clock's minute, as the five-level answer has it.
    const OrderBook book = m_market.bookAt(m_index, m_open);
    int64_t bidVolume = 0, bidValue = 0, askVolume = 0, askValue = 0;
    for (int i = 0; i < OrderBook::kLevels; ++i) {
        bidVolume += book.bids[size_t(i)].volume;
        bidValue += int64_t(book.bids[size_t(i)].price) * book.bids[size_t(i)].volume;
        askVolume += book.asks[size_t(i)].volume;
        askValue += int64_t(book.asks[size_t(i)].price) * book.asks[size_t(i)].volume;
    }
    // The averages are weighted by shares and only the volumes are turned into lots. 100 shares at
    // 1000 and 300 at 1020 give 406000 / 400 = 1015; an empty side gives 0 instead of dividing by
    // zero.
    w.i32(bidVolume ? int32_t(bidValue / bidVolume) : 0);
    w.i32(lots(bidVolume));
    w.i32(askVolume ? int32_t(askValue / askVolume) : 0);
    w.i32(lots(askVolume));
    // Counts the rows that follow, five of each side at 8 bytes, so it must change with the two
    // loops below.
    w.i16(10);
    // Sell 10 to sell 6, then buy 6 to buy 10: the ends of the twenty-row ladder.
    auto level = [&](const BookLevel& l) {
        w.i32(l.price);
        w.i32(lots(l.volume));
    };
    for (int i = 9; i >= 5; --i)
        level(book.asks[size_t(i)]);
    for (int i = 5; i < 10; ++i)
        level(book.bids[size_t(i)]);
    return w.take();
}

// The best ask's and best bid's volume as queues of orders, sizes from the trades' rhythm.
std::vector<uint8_t> Level2Payloads::orderQueue() const
{
    const Security& s = m_market.security(m_index);
    fnd::ByteWriter w(64);
    w.i32(m_open);
    if (s.kind == SecurityKind::Index) {
        w.i8(0);    // no queues: an empty first one
        // Side byte and zeros make up the 12 bytes of an empty queue: 1 for the side, 4 for the
        // price, 4 and 2 for the counts.
        w.zeros(11);
        return w.take();
    }
    const OrderBook book = m_market.bookAt(m_index, m_open);
    const QueueLayout layout = queueLayout(m_index, m_open);
    const bool two = layout == QueueLayout::AskThenBid || layout == QueueLayout::BidThenAsk;
    w.i8(two ? 2 : 1);
    // The orders are whole lots that add up to the level's volume; the queue carries them in
    // shares. Any 50 of these sizes exceed the deepest level, so none is left out.
    const int64_t lot = lotOf(s);
    // Cuts the level's lots into orders until nothing is left. Sizes run from 1 to 97 lots and
    // depend only on the position and the minute, so asking again within a minute gives the same
    // queue. At m_open = 10 a level of 100 lots becomes 11, 48 and the remaining 41.
    auto queue = [&](int8_t side, const BookLevel& best, bool withSide) {
        std::vector<int32_t> orders;
        int64_t left = lots(best.volume);
        for (int i = 0; left > 0 && i < 50; ++i) {
            const int64_t size = std::min<int64_t>(left, 1 + (int64_t(i) * 37 + m_open) % 97);
            orders.push_back(int32_t(size * lot));
            left -= size;
        }
        if (withSide)
            w.i8(side);
        w.i32(best.price);
        w.i32(int32_t(orders.size()));
        w.i16(int16_t(orders.size()));
        for (int32_t o : orders)
            w.i32(o);
    };
    // The second queue is the opposite side of the first, so this one flag settles both.
    const bool askFirst = layout == QueueLayout::AskThenBid || layout == QueueLayout::AskOnly;
    // The first queue's side is written here and the second's inside queue(), hence the false and
    // true passed below.
    w.i8(askFirst ? 1 : 0);
    queue(askFirst ? 1 : 0, askFirst ? book.asks[0] : book.bids[0], false);
    if (two)
        queue(askFirst ? 0 : 1, askFirst ? book.bids[0] : book.asks[0], true);
    return w.take();
}

// The sum modulo 4 is cast to the enum, which so needs the values 0 to 3. Index 5 at 45 open
// minutes gives (5 + 2) % 4 = 3; negative minutes count as 0.
Level2Payloads::QueueLayout Level2Payloads::queueLayout(size_t index, int minutesOpen)
{
    // Spread over the stocks and turning every twenty minutes, so that every layout the client
    // must place occurs and every stock shows both sides for most of the day.
    return QueueLayout((index + size_t(std::max(minutesOpen, 0) / 20)) % 4);
}

// which picks both the formula and the width of an entry: 6 bytes for 0 and 1, 8 for the rest. The
// writer is sized for the wider one.
std::vector<uint8_t> Level2Payloads::dailyValues(int which, int32_t date, int16_t count) const
{
    const std::vector<DayBar> days = allDays(m_market, m_index);
    size_t first = 0, end = 0;
    dailyWindow(days.size(), days, date, count, first, end);
    fnd::ByteWriter w(2 + (end - first) * 8);
    w.i16(int16_t(end - first));
    for (size_t i = first; i < end; ++i) {
        const int64_t change = dayChange(days, i);
        w.i32(days[i].date);
        if (which == 0) {
            w.i16(clamp16(change / 4));
        } else if (which == 1) {
            // The volume's remainder shifts the value by -3 to 3, the same on each request: a
            // change of 800 and a volume of 12 give 100 + 5 - 3 = 102.
            w.i16(clamp16(change / 8 + (days[i].volume % 7) - 3));
        } else {
            // Only the low half of the server's DDZ field carries the value.
            w.u32(uint16_t(clamp16(change * 3 / 2)));
        }
    }
    return w.take();
}

std::vector<uint8_t> Level2Payloads::minuteDDX(int32_t from) const
{
    const std::vector<Minute> minutes = perMinute();
    const Security& s = m_market.security(m_index);
    // At least the last open minute is sent, even when from lies beyond it. With 50 minutes open
    // and from = 48, minutes 48 and 49 go out.
    const int begin = std::clamp(from, 0, m_open - 1);
    fnd::ByteWriter w(2 + size_t(kMaxMinuteEntries) * 2);
    w.i16(int16_t(m_open - begin));
    int64_t net = 0;
    // Starts at minute 0 whatever begin is, since the values are running totals and an increment
    // must continue the ones the client holds.
    for (int m = 0; m < m_open; ++m) {
        net += minutes[size_t(m)].bigBuy - minutes[size_t(m)].bigSell;
        if (m >= begin)
            w.i16(s.floatShares > 0 ? clamp16(net * 100 * 1000 / s.floatShares) : 0);
    }
    return w.take();
}

// Entries are per minute, not running: the number of buys less the number of sells in 16 bits,
// then a zero byte. The volume of the trades plays no part.
std::vector<uint8_t> Level2Payloads::minuteDiffer(int32_t from) const
{
    const std::vector<Minute> minutes = perMinute();
    const int begin = std::clamp(from, 0, m_open - 1);
    fnd::ByteWriter w(2 + size_t(m_open - begin) * 3);
    w.i16(int16_t(m_open - begin));
    for (int m = begin; m < m_open; ++m) {
        w.i16(clamp16(minutes[size_t(m)].buyTrades - minutes[size_t(m)].sellTrades));
        w.u8(0);
    }
    return w.take();
}

std::vector<uint8_t> Level2Payloads::minuteBuySellVol(int32_t from) const
{
    const std::vector<Minute> minutes = perMinute();
    const int begin = std::clamp(from, 0, m_open - 1);
    fnd::ByteWriter w(2 + size_t(m_open - begin) * 8);
    w.i16(int16_t(m_open - begin));
    for (int m = begin; m < m_open; ++m) {
        // Volumes are rounded down to lots minute by minute, so their sum can fall short of the
        // day's volume in lots.
        w.i32(lots(minutes[size_t(m)].buyVolume));
        w.i32(lots(minutes[size_t(m)].sellVolume));
    }
    return w.take();
}

// Writes a header of twelve 16-bit figures, 24 bytes, then rows of 7 bytes for the trades of Big
// size and up. tradeSizes cuts this header and indexBigOrders skips into it, so moving a field
// here breaks both.
std::vector<uint8_t> Level2Payloads::orderSizes(int16_t pos, int16_t len) const
{
    const auto& minutes = m_market.minutes(m_index);
    const auto& ticks = m_market.ticks(m_index);
    const int32_t now = tickMinute(minutes, m_open - 1);
    int64_t buy[4] {}, sell[4] {};
    int64_t buyTotal = 0, sellTotal = 0;
    int32_t buyTrades = 0, sellTrades = 0, institutionBuys = 0, institutionSells = 0;
    struct Row {
        int8_t kind;
        int16_t time;
        int32_t vol;
    };
    std::vector<Row> rows;
    for (const Tick& t : ticks) {
        // Stopping at the first later tick relies on the ticks being in time order.
        if (t.time / 100 > now)
            break;
        const Size size = sizeOf(t.volume);
        if (t.side == TickSide::Buy) {
            buy[size] += t.volume, buyTotal += t.volume, ++buyTrades;
            institutionBuys += size == VeryBig;
        } else if (t.side == TickSide::Sell) {
            sell[size] += t.volume, sellTotal += t.volume, ++sellTrades;
            institutionSells += size == VeryBig;
        } else {
            continue;
        }
        if (size >= Big) {
            const bool buying = t.side == TickSide::Buy;
            // 0 and 1 are a big buy and a big sell, 2 and 3 a very big buy and a very big sell.
            const int8_t kind = size == VeryBig ? (buying ? 2 : 3) : (buying ? 0 : 1);
            rows.push_back({ kind, int16_t(t.time / 100), lots(t.volume) });
        }
    }
    // Ten-thousandths of the volume on the trade's own side: 3000 of 12000 shares give 2500. Small
    // trades count in the total, so the three shares of a side need not add up to 10000.
    auto share = [](int64_t part, int64_t total) { return int16_t(total ? part * 10000 / total : 0); };
    // The newest rows, skipping pos of them, oldest first.
    const size_t total = rows.size();
    // With 250 rows, pos 20 and len 100, skip is 20, take 100 and first 130, so rows 130 to 229
    // are sent. Limiting skip and then take to what remains keeps first from wrapping below zero.
    const size_t skip = std::min(total, size_t(std::max<int16_t>(pos, 0)));
    const size_t take = std::min(total - skip, size_t(std::clamp<int16_t>(len, 0, 200)));
    const size_t first = total - skip - take;
    fnd::ByteWriter w(24 + take * 7);
    for (int16_t v : { share(buy[Mid], buyTotal), share(buy[Big], buyTotal), share(buy[VeryBig], buyTotal),
                       share(sell[Mid], sellTotal), share(sell[Big], sellTotal), share(sell[VeryBig], sellTotal),
                       clamp16(buyTrades), clamp16(sellTrades), clamp16(institutionBuys), clamp16(institutionSells),
                       clamp16(int64_t(first)), int16_t(take) })
        w.i16(v);
    for (size_t i = first; i < first + take; ++i) {
        w.i8(rows[i].kind);
        w.i16(rows[i].time);
        w.i32(rows[i].vol);
    }
    return w.take();
}

std::vector<uint8_t> Level2Payloads::tradeSizes() const
{
    std::vector<uint8_t> sizes = orderSizes(0, 0);
    // The first 12 bytes are the six shares, three of the buys and three of the sells; the counts
    // after them are dropped.
    sizes.resize(12);
    return sizes;
}

std::vector<uint8_t> Level2Payloads::capitalLine(int32_t date, int16_t count) const
{
    const std::vector<DayBar> days = allDays(m_market, m_index);
    size_t first = 0, end = 0;
    dailyWindow(days.size(), days, date, count, first, end);
    fnd::ByteWriter w(2 + (end - first) * 6);
    w.i16(int16_t(end - first));
    for (size_t i = first; i < end; ++i) {
        w.i32(days[i].date);
        // The limits are reached at a change of 1000, ten percent; a change of 200 gives 1000.
        w.i16(int16_t(std::clamp<int64_t>(dayChange(days, i) * 5, -5000, 5000)));
    }
    return w.take();
}

// The 46 bytes are four 32-bit volumes and prices, the 16-bit net, the 32-bit trade difference and
// six 32-bit counts. Sells come before buys in the volumes and prices, but buys before sells in
// the counts.
std::vector<uint8_t> Level2Payloads::capitalInfo() const
{
    const auto& minutes = m_market.minutes(m_index);
    const auto& ticks = m_market.ticks(m_index);
    const int32_t now = tickMinute(minutes, m_open - 1);
    int64_t buyVolume = 0, buyValue = 0, sellVolume = 0, sellValue = 0;
    int32_t buyTrades = 0, sellTrades = 0;
    int32_t counts[2][4] {};
    for (const Tick& t : ticks) {
        if (t.time / 100 > now)
            break;
        if (t.side == TickSide::Neutral)
            continue;
        const bool buying = t.side == TickSide::Buy;
        (buying ? buyVolume : sellVolume) += t.volume;
        (buying ? buyValue : sellValue) += int64_t(t.price) * t.volume;
        (buying ? buyTrades : sellTrades) += 1;
        // Small trades are counted here as well but not written below.
        counts[buying ? 0 : 1][sizeOf(t.volume)] += 1;
    }
    fnd::ByteWriter w(46);
    w.i32(lots(sellVolume));
    w.i32(sellVolume ? int32_t(sellValue / sellVolume) : 0);
    w.i32(lots(buyVolume));
    w.i32(buyVolume ? int32_t(buyValue / buyVolume) : 0);
    w.i16(ddxTotalAt(m_open - 1));
    w.i32(buyTrades - sellTrades);
    for (Size size : { VeryBig, Big, Mid }) {
        w.i32(counts[0][size]);
        w.i32(counts[1][size]);
    }
    return w.take();
}

// bit 0 above the ten-day average, bit 1 above the five-day one, bit 2 when bit 0 changed.
std::vector<uint8_t> Level2Payloads::bsPoints(int32_t date, int16_t count) const
{
    const std::vector<DayBar> days = allDays(m_market, m_index);
    const size_t total = days.size();
    // 1700 rows of 19 bytes come to 32300, which stays within a signed 16-bit length.
    size_t n = size_t(std::clamp<int16_t>(count, 0, 1700));
    size_t first;
    if (date == 0) {
        n = std::min(n, total);
        first = total - n;
    } else {
        // Unlike in dailyWindow, a date that is not held gets no rows instead of the next day's.
        const long k = dayIndex(days, date);
        n = k >= 1 ? std::min(n, size_t(k - 1)) : 0;
        first = k >= 1 ? size_t(k) - n - 1 : 0;
    }
    fnd::ByteWriter w(2 + n * 19);
    w.i16(int16_t(n));
    for (size_t i = first; i < first + n; ++i) {
        const int32_t ma5 = movingAverage(days, i, 5), ma10 = movingAverage(days, i, 10);
        const bool longState = days[i].close >= ma10;
        // The oldest day has nothing before it and counts as not long. Its average is its own
        // close, so its tag is 1 + 2 + 4 = 7.
        const bool wasLong = i > 0 && days[i - 1].close >= movingAverage(days, i - 1, 10);
        // A close of 1050 with a ten-day average of 1000, a five-day one of 1060 and a day before
        // below its average gives 1 + 4 = 5.
        const int8_t tag = int8_t((longState ? 1 : 0) | (days[i].close >= ma5 ? 2 : 0) | (longState != wasLong ? 4 : 0));
        w.i8(tag);
        w.i32(ma10);
        w.i32(ma10);
        w.i32(ma5);
        w.i32(ma5);
        // The distance from the ten-day average without its sign, cut at five percent: 1030
        // against 1000 gives 300, 1080 gives 500.
        const int64_t gap = ma10 > 0 ? std::abs(int64_t(days[i].close) - ma10) * 10000 / ma10 : 0;
        w.i16(int16_t(std::min<int64_t>(gap, 500)));
    }
    return w.take();
}

// Gives a minute index from 10 to 209, or -1 for what is not a stock. std::hash promises equal
// results only within one run of the program, so the minute may differ in another build.
int infoNoteMinute(const Security& security)
{
    if (security.kind != SecurityKind::Stock)
        return -1;
    return 10 + int(std::hash<std::string> {}(security.code) % 200);
}

// One information note a day, at a minute of its own; 0 before it is published.
std::vector<uint8_t> Level2Payloads::infoTime() const
{
    const int noteMinute = infoNoteMinute(m_market.security(m_index));
    fnd::ByteWriter w(4);
    // The note's minute counts from 0, so a note at minute 30 shows once 31 minutes are open.
    w.i32(noteMinute >= 0 && m_open > noteMinute ? m_market.minutes(m_index)[size_t(noteMinute)].time : 0);
    return w.take();
}

// The bonus issues of the generated history, with the factors that line its bars up the way asked.
std::vector<uint8_t> Level2Payloads::exRights(int type) const
{
    // Types other than 0 and 1, such as the -1 passed for a request too short to hold one, give a
    // count of zero.
    const std::vector<ExRightRecord> records = type == 0 || type == 1
        ? exRightRecords(m_market.exRights(m_index), type == 1)
        : std::vector<ExRightRecord> {};
    fnd::ByteWriter w(2 + records.size() * 12);
    w.i16(int16_t(records.size()));
    for (const ExRightRecord& e : records) {
        w.i32(e.date);
        w.i32(e.multiplier);
        w.i32(e.addend);
    }
    return w.take();
}

std::vector<uint8_t> Level2Payloads::attentionTrend(int16_t count) const
{
    const Security& s = m_market.security(m_index);
    const std::vector<DayBar> days = allDays(m_market, m_index);
    // Limited to the days there are, so days.size() - n below cannot wrap; a negative count gives
    // no rows.
    const size_t n = std::min(days.size(), size_t(std::clamp<int16_t>(count, 0, 250)));
    fnd::ByteWriter w(5 + n * 12);
    w.i8(int8_t(s.decimals));
    // A figure from 1 to 300 taken from the code's hash, the same for a stock through a run of the
    // program.
    w.i16(int16_t(1 + std::hash<std::string> {}(s.code) % 300));
    w.i16(int16_t(n));
    for (size_t i = days.size() - n; i < days.size(); ++i) {
        w.i32(days[i].date);
        // Turnover in hundredths of a percent stands for the day's attention.
        w.i32(s.floatShares > 0 ? int32_t(days[i].volume * 10000 / s.floatShares) : int32_t(days[i].volume / 10000));
        w.i32(days[i].close);
    }
    return w.take();
}

std::vector<uint8_t> Level2Payloads::sectorAttentionTrend(int16_t count) const
{
    // The figures follow the market's composite index; a stock of a listed sector is named by it.
    const Security& stock = m_market.security(m_index);
    // When the composite is not listed, the market's first security stands in for it, so the
    // market must not be empty.
    const int composite = m_market.indexOf(compositeOf(prefixOf(stock.code)));
    const Security& index = m_market.security(size_t(std::max(composite, 0)));
    const std::optional<SectorLabel> sector = stock.kind == SecurityKind::Stock ? sectorOf(stock.name) : std::nullopt;
    const std::vector<DayBar> days = allDays(m_market, size_t(std::max(composite, 0)));
    const size_t n = std::min(days.size(), size_t(std::clamp<int16_t>(count, 0, 250)));
    fnd::ByteWriter w(64 + n * 12);
    w.str(sector ? sector->code : std::string_view(index.code));
    w.str(sector ? sector->name : std::string_view(index.name));
    w.i8(int8_t(index.decimals));
    w.i16(int16_t(n));
    for (size_t i = days.size() - n; i < days.size(); ++i) {
        w.i32(days[i].date);
        // Volume in units of 100 million, at least 1: 35,000,000,000 gives 350 and a small day 1.
        w.i32(std::max<int32_t>(1, int32_t(days[i].volume / 100000000)));
        w.i32(days[i].close);
    }
    return w.take();
}

namespace {

struct Constituent {
    size_t index;
    int32_t bit;    // index points × 100
    int16_t value;  // change, ten-thousandths
};

std::vector<Constituent> constituents(const MarketData& market, std::string_view prefix, int open)
{
    const int composite = market.indexOf(compositeOf(prefix));
    std::vector<Constituent> out;
    // A market without its composite has no constituents, and the caller answers with zero rows.
    if (composite < 0)
        return out;
    // The change rounded to the hundredth of a percent, as the quote shows it.
    for (const Contribution& c : market.contributions(size_t(composite), open))
        out.push_back({ c.index, c.points, c.change });
    return out;
}

} // namespace

std::vector<uint8_t> indexContribution(const MarketData& market, std::string_view prefix, int open, uint8_t type,
                                       uint16_t pos, uint16_t len)
{
    std::vector<Constituent> rows = constituents(market, prefix, open);
    // Type 1 puts the largest gains first, other types the largest losses. The stable sort keeps
    // equal contributions in their given order, so pages asked within one minute neither overlap
    // nor leave a row out.
    std::stable_sort(rows.begin(), rows.end(), [type](const Constituent& a, const Constituent& b) {
        return type == 1 ? a.bit > b.bit : a.bit < b.bit;
    });
    const size_t first = std::min(rows.size(), size_t(pos));
    // At most 100 rows go out: of 250, pos 200 and len 100 give the last 50. A pos past the end
    // gives none.
    const size_t take = std::min(rows.size() - first, size_t(std::min<uint16_t>(len, 100)));
    // No constituent is an answer of no rows, which the list shows as such.
    fnd::ByteWriter w;
    w.i16(int16_t(take));
    for (size_t i = first; i < first + take; ++i) {
        const Security& s = market.security(rows[i].index);
        w.str(s.code);
        w.str(s.name);
        w.i32(rows[i].bit);
        w.i16(rows[i].value);
    }
    return w.take();
}

// Collects the rows by building each stock's orderSizes payload and reading it back, so kinds and
// size classes match the stock's own list. Each request goes through the ticks of all the market's
// A-shares.
std::vector<uint8_t> indexBigOrders(const MarketData& market, std::string_view prefix, int open, int16_t pos,
                                    int16_t len)
{
    struct Row {
        size_t index;
        int32_t time;  // hhmmss, for the order
        int8_t type;
        int32_t vol;
    };
    std::vector<Row> rows;
    for (size_t i = 0; i < market.size(); ++i) {
        const Security& s = market.security(i);
        if (s.kind != SecurityKind::Stock || isBShare(s.code) || prefixOf(s.code) != prefix)
            continue;
        Level2Payloads stock(market, i, open);
        // 200 is the most orderSizes gives, so older big trades of a busy stock are missing from
        // the list and from its total.
        std::vector<uint8_t> sizes = stock.orderSizes(0, 200);
        fnd::ByteReader r(sizes.data(), sizes.size());
        // Passes the first eleven 16-bit figures of the header to reach the twelfth, the number of
        // rows.
        r.skip(22);
        const int16_t n = r.i16();
        for (int j = 0; j < n && r.ok(); ++j) {
            // The fields are read in the order orderSizes writes them: kind, time, volume.
            Row row { i, 0, r.i8(), 0 };
            row.time = r.i16();
            row.vol = r.i32();
            rows.push_back(row);
        }
    }
    // The times are whole minutes, so many are equal; the stable sort leaves those in the market's
    // order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time < b.time; });
    const size_t total = rows.size();
    const size_t skip = std::min(total, size_t(std::max<int16_t>(pos, 0)));
    const size_t take = std::min(total - skip, size_t(std::clamp<int16_t>(len, 0, 100)));
    fnd::ByteWriter w;
    // The total of rows found, held at 32767, comes before the number sent. Pages count back from
    // the newest: of 500 rows, pos 100 and len 100 send rows 300 to 399.
    w.i16(clamp16(int64_t(total)));
    w.i16(int16_t(take));
    for (size_t i = total - skip - take; i < total - skip; ++i) {
        const Security& s = market.security(rows[i].index);
        w.str(s.code);
        w.str(s.name);
        w.i8(rows[i].type);
        w.i16(int16_t(rows[i].time));
        w.i32(rows[i].vol);
    }
    return w.take();
}

// The handlers keep a reference to market, which must outlive their use, and share the clock,
// which must not be null. Without a rights function no session gets the Level-2 answers.
void addLevel2Answers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock,
                      SessionRights rights)
{
    using Request = MarketService::Request;
    // Asks for the rights at each request, so a change counts from the next one. Session 0 has
    // none, whatever the function returns.
    auto entitled = [rights](const Request& q, std::string_view code) {
        const uint64_t mask = rights ? rights(q.sessionId) : 0;
        return q.sessionId != 0 && (mask >> Level2Payloads::level2Right(code) & 1) != 0;
    };
    // Requests that start with a security code; the Level-2 ones are answered empty to a
    // session without the right.
    auto serve = [&service, &market, clock, entitled](uint16_t type, bool level2, auto answerFor) {
        service.handle(type, [&market, clock, entitled, type, level2, answerFor](Connection& connection,
                                                                                  const Request& request) {
            fnd::ByteReader r(request.payload.data(), request.payload.size());
            const std::string_view code = r.strView();
            const int index = r.ok() ? market.indexOf(code) : -1;
            if (index < 0 || (level2 && !entitled(request, code))) {
                simLog("qel-sim: market: %u for \"%.*s\" not served, answered empty", unsigned(type),
                       int(code.size()), code.data());
                MarketService::answer(connection, request, {});
                return;
            }
            // The clock is read once, so the figures of one answer belong to the same minute.
            const Level2Payloads payloads(market, size_t(index), clock->clockMinute());
            MarketService::answer(connection, request, answerFor(r, payloads));
        });
    };
    using P = Level2Payloads;
    using R = fnd::ByteReader;
    serve(datatype::kTenLevelBook, true, [](R&, const P& p) { return p.tenLevelBook(); });
    serve(datatype::kOrderQueue, true, [](R&, const P& p) { return p.orderQueue(); });
    constexpr uint16_t kDaily[] = { datatype::kDDX, datatype::kDDY, datatype::kDDZ };
    for (int which = 0; which < 3; ++which) {
        serve(kDaily[which], true, [which](R& r, const P& p) {
            // Read into locals first, because C++ leaves the order in which arguments are
            // evaluated open and the fields must be taken in wire order. The handlers below with
            // two fields do the same.
            const int32_t date = r.i32();
            const int16_t count = r.i16();
            return p.dailyValues(which, date, count);
        });
    }
    // The increments ask from the last minute the client holds, which it rewrites.
    auto from = [](R& r) {
        // The client sends a count, the methods take an index from 0: 50 held minutes ask from
        // index 49, the last of them. Zero or less asks for the whole day.
        const int32_t held = r.i32();
        return held > 0 ? held - 1 : 0;
    };
    serve(datatype::kMinuteDDX, true, [from](R& r, const P& p) { return p.minuteDDX(from(r)); });
    serve(datatype::kMinuteDiffer, true, [from](R& r, const P& p) { return p.minuteDiffer(from(r)); });
    serve(datatype::kMinuteBuySellVol, true, [from](R& r, const P& p) { return p.minuteBuySellVol(from(r)); });
    serve(datatype::kOrderSizes, true, [](R& r, const P& p) {
        const int16_t pos = r.i16();
        const int16_t len = r.i16();
        return p.orderSizes(pos, len);
    });
    serve(datatype::kTradeSizes, true, [](R&, const P& p) { return p.tradeSizes(); });
    serve(datatype::kCapitalLine, true, [](R& r, const P& p) {
        const int32_t date = r.i32();
        const int16_t count = r.i16();
        return p.capitalLine(date, count);
    });
    serve(datatype::kCapitalInfo, true, [](R&, const P& p) { return p.capitalInfo(); });
    serve(datatype::kBuySellPoints, true, [](R& r, const P& p) {
        const int32_t date = r.i32();
        const int16_t count = r.i16();
        return p.bsPoints(date, count);
    });
    serve(datatype::kInfoTime, false, [](R&, const P& p) { return p.infoTime(); });
    serve(datatype::kExRights, false, [](R& r, const P& p) {
        // The type has to be read before r.ok() can tell whether it was there.
        const uint8_t type = r.u8();
        return p.exRights(r.ok() ? type : -1);
    });
    serve(datatype::kAttentionTrend, false, [](R& r, const P& p) { return p.attentionTrend(r.i16()); });
    serve(datatype::kSectorAttentionTrend, false, [](R& r, const P& p) { return p.sectorAttentionTrend(r.i16()); });

    // The index lists name a market by its two letters.
    service.handle(datatype::kIndexContribution, [&market, clock](Connection& connection, const Request& request) {
        fnd::ByteReader r(request.payload.data(), request.payload.size());
        // Two bare letters here, while the big orders request below carries its market as a
        // string.
        const std::string_view prefix = r.take(2);
        const uint8_t type = r.u8();
        const uint16_t pos = r.u16();
        const uint16_t len = r.u16();
        // Contributions are public figures of the index screen, served to every session.
        if (!r.ok()) {
            MarketService::answer(connection, request, {});
            return;
        }
        MarketService::answer(connection, request, indexContribution(market, prefix, clock->minutesOpen(), type, pos, len));
    });
    service.handle(datatype::kIndexBigOrders, [&market, clock, entitled](Connection& connection,
                                                                         const Request& request) {
        fnd::ByteReader r(request.payload.data(), request.payload.size());
        const std::string_view prefix = r.strView();
        const int16_t pos = r.i16();
        const int16_t len = r.i16();
        // The right is checked against the market's prefix, as the answer covers many stocks and
        // has no single code.
        if (!r.ok() || !entitled(request, prefix)) {
            MarketService::answer(connection, request, {});
            return;
        }
        MarketService::answer(connection, request, indexBigOrders(market, prefix, clock->minutesOpen(), pos, len));
    });
}

} // namespace sim
