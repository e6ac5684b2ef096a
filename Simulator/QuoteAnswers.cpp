/*
 * Builds the binary payloads that answer quote requests for one security and registers the
 * handlers that send them. A handler reads its few request fields, makes a QuotePayloads for the
 * clock's current minute and passes the resulting bytes to MarketService::answer. The object keeps
 * no running totals: sums are worked out again from MarketData on each call, cut off at m_open, so
 * answers built for the same minute agree. Some payloads are also inputs to others: dynamic()
 * parses the bytes of book(), and compressedMinutes() copies the head of minutes(), so a layout
 * change in one must be followed in the other.
 */
#include "Simulator/QuoteAnswers.h"

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/MinuteCoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace sim {

namespace {

// An increment this far behind goes out as the whole series, compressed when the client takes it.
constexpr int kCatchUpMinutes = 30;
// Also keeps the record count of a ticks page well inside the 16-bit field it is sent in.
constexpr int kMaxTicksPerPage = 200;
// The highest item number, which idd 0 resolves to. It has to match the numbered cases of the
// switch in relatedInfo().
constexpr int kRelatedItems = 3;

} // namespace

// m_open is computed from the already clamped m_clock, so the two members must stay declared in
// that order. Later code reads bar m_open - 1 unchecked and so relies on at least one open minute.
QuotePayloads::QuotePayloads(const MarketData& market, size_t index, int clock)
    : m_market(market), m_index(index), m_clock(std::clamp(clock, 1, TradingSession::kClockMinutes)),
      m_open(sessionOf(market.security(index)).minutesOpen(m_clock))
{
}

// The division drops odd shares, so callers add up shares first and convert once. With a lot of
// 100, two minutes of 150 shares make 3 lots; converting each minute alone would make 2.
int32_t QuotePayloads::lotsOf(int64_t volume) const
{
    return int32_t(volume / lotOf(m_market.security(m_index)));
}

// Counts the given minute itself. A negative minute gives 0 and one past the end gives the whole
// day. Each call sums from the start of the day again.
int32_t QuotePayloads::cumulativeLots(int minute) const
{
    const auto& minutes = m_market.minutes(m_index);
    int64_t sum = 0;
    for (int m = 0; m <= minute && m < int(minutes.size()); ++m)
        sum += minutes[size_t(m)].volume;
    return lotsOf(sum);
}

// Unlike cumulativeLots() this has no range check; the minute must be an existing index.
int32_t QuotePayloads::priceAt(int minute) const
{
    return m_market.minutes(m_index)[size_t(minute)].price;
}

// The head takes 20 bytes and each record 16, which is what the writer's reserve adds up. A from
// equal to m_open leaves just the head with a record count of 0.
std::vector<uint8_t> QuotePayloads::minutes(int from) const
{
    const auto& bars = m_market.minutes(m_index);
    from = std::clamp(from, 0, m_open);
    fnd::ByteWriter w(20 + size_t(m_open - from) * 16);
    int64_t volume = 0, amount = 0;
    std::vector<int32_t> cumulative(static_cast<size_t>(m_open));
    // Runs from minute 0 even when from is later, because the records carry day totals rather than
    // the volume of their own minute.
    for (int m = 0; m < m_open; ++m) {
        volume += bars[size_t(m)].volume;
        amount += bars[size_t(m)].amount;
        cumulative[size_t(m)] = lotsOf(volume);
    }
    w.i32(m_market.security(m_index).prevClose);
    w.i32(lotsOf(volume));
    w.i32(int32_t(amount / 10000));
    w.u8(0);
    w.i8(0);
    // Two different counts: the minutes open so far, then the records that follow. With 100 open
    // and from 95 they are 100 and 5.
    w.i32(m_open);
    w.i16(int16_t(m_open - from));
    for (int m = from; m < m_open; ++m) {
        w.i32(bars[size_t(m)].time);
        w.i32(bars[size_t(m)].price);
        w.i32(cumulative[size_t(m)]);
        w.i32(bars[size_t(m)].average);
    }
    return w.take();
}

// The coded minutes come first and the plain tail after them. plainTail 0 codes the whole series;
// a tail of m_open or more codes nothing.
std::vector<uint8_t> QuotePayloads::compressedMinutes(int plainTail) const
{
    const auto& bars = m_market.minutes(m_index);
    plainTail = std::clamp(plainTail, 0, m_open);
    const int coded = m_open - plainTail;
    // The head is the plain answer's, with the count of every record.
    std::vector<uint8_t> plain = minutes(0);
    fnd::ByteWriter w;
    // These 20 bytes are the whole head of minutes(), up to and including its record count. Asking
    // for minutes from 0 makes that count m_open.
    w.bytes(plain.data(), 20);
    w.u16(uint16_t(coded));
    w.u16(uint16_t(plainTail));
    w.u8(1);  // one minute between records
    const auto periods = sessionOf(m_market.security(m_index)).periods();
    // The length of what follows this byte before the coded stream: two 16-bit fields and four
    // bytes per trading period, so 12 for two periods.
    w.u8(uint8_t(4 + 4 * periods.size()));
    w.u16(0);
    w.u16(uint16_t(periods.size()));
    for (const TradingPeriod& p : periods) {
        w.u16(p.open);
        w.u16(p.close);
    }
    MinuteCoder coder;
    // The previous values handed to the coder. They start at 0, so the first minute is coded
    // against zero, and they must be updated only after all three calls of a minute.
    int32_t price = 0, volume = 0, average = 0;
    int64_t shares = 0;
    for (int m = 0; m < m_open; ++m) {
        shares += bars[size_t(m)].volume;
        const int32_t lots = lotsOf(shares);
        if (m < coded) {
            coder.price(bars[size_t(m)].price, price);
            coder.volume(lots, volume);
            coder.price(bars[size_t(m)].average, average);
            price = bars[size_t(m)].price;
            volume = lots;
            average = bars[size_t(m)].average;
        }
    }
    w.bytes(coder.bytes().data(), coder.bytes().size());
    // The plain records close the stream: price, volume, average.
    for (int m = coded; m < m_open; ++m) {
        // A tail record is 12 bytes, without the time that a record of minutes() starts with. Its
        // volume is still the day's total up to that minute.
        w.i32(bars[size_t(m)].price);
        w.i32(cumulativeLots(m));
        w.i32(bars[size_t(m)].average);
    }
    return w.take();
}

// Needs the trades in ascending time. Dividing by 100 drops the last two digits, so with a last
// minute of 1000 a trade at 100059 still counts and one at 100100 does not.
int32_t QuotePayloads::tickCount() const
{
    const auto& ticks = m_market.ticks(m_index);
    const int32_t last = tickMinute(m_market.minutes(m_index), m_open - 1);
    auto end = std::upper_bound(ticks.begin(), ticks.end(), last,
                                [](int32_t minute, const Tick& t) { return minute < t.time / 100; });
    return int32_t(end - ticks.begin());
}

// Sends sixteen 32-bit values in a fixed order. Volumes, amounts and extremes cover the open
// minutes only.
std::vector<uint8_t> QuotePayloads::dynamic() const
{
    const Security& s = m_market.security(m_index);
    const auto& bars = m_market.minutes(m_index);
    int64_t volume = 0, amount = 0;
    int32_t high = bars[0].price, low = bars[0].price;
    for (int m = 0; m < m_open; ++m) {
        volume += bars[size_t(m)].volume;
        amount += bars[size_t(m)].amount;
        high = std::max(high, bars[size_t(m)].price);
        low = std::min(low, bars[size_t(m)].price);
    }
    // Order imbalance of the five-level book in hundredths of a percent.
    std::vector<uint8_t> levels = this->book();
    // Takes the book from its own payload: previous close, level count, then price and volume
    // pairs with the asks in the first half. An index has a count of 0, which leaves both sums at
    // 0.
    fnd::ByteReader r(levels.data(), levels.size());
    r.i32();
    const int count = r.i16();
    int64_t asks = 0, bids = 0;
    for (int i = 0; i < count && r.ok(); ++i) {
        r.i32();
        (i < count / 2 ? asks : bids) += r.i32();
    }
    // Bids of 300 lots against asks of 100 give 200 * 10000 / 400 = 5000, that is 50%. An empty
    // book gives 0 instead of dividing by zero.
    const int32_t wb = asks + bids > 0 ? int32_t((bids - asks) * 10000 / (asks + bids)) : 0;
    // Volume ratio against the last five days' pace, × 10000.
    const auto& days = m_market.days(m_index);
    int64_t fiveDays = 0;
    for (size_t i = days.size() >= 5 ? days.size() - 5 : 0; i < days.size(); ++i)
        fiveDays += days[i].volume;
    // The 128-bit products leave room for large volumes times the scale factors. If an average
    // day's volume has already traded after 120 of 240 minutes, the result is 20000, twice the
    // usual pace.
    const int32_t lb = fiveDays > 0
        ? int32_t((__int128)volume * sessionOf(s).minutes() * 5 * 10000 / ((__int128)m_open * fiveDays))
        : 0;
    const auto& ticks = m_market.ticks(m_index);
    const int32_t traded = tickCount();
    int64_t inner = 0;
    for (int32_t i = 0; i < traded; ++i)
        if (ticks[size_t(i)].side == TickSide::Sell)
            inner += ticks[size_t(i)].volume;
    // Before the first trade the last open minute's volume stands in for the last trade's.
    const int64_t last = traded > 0 ? ticks[size_t(traded - 1)].volume : bars[size_t(m_open - 1)].volume;

    auto indexNow = [&](const char* code, int32_t& price, int32_t& previous) {
        int i = m_market.indexOf(code);
        price = previous = 0;
        if (i >= 0) {
            // The index is read at its own count of open minutes, since its session may differ
            // from this security's. An index the market does not hold leaves price and previous
            // close at 0.
            const int open = sessionOf(m_market.security(size_t(i))).minutesOpen(m_clock);
            price = m_market.minutes(size_t(i))[size_t(open - 1)].price;
            previous = m_market.security(size_t(i)).prevClose;
        }
    };
    int32_t sh, shLast, sz, szLast;
    indexNow("SH000001", sh, shLast);
    indexNow("SZ399001", sz, szLast);

    fnd::ByteWriter w(64);
    w.i32(bars[size_t(m_open - 1)].price);
    w.i32(lotsOf(volume));
    w.i32(int32_t(amount / 10000));
    w.i32(high);
    w.i32(low);
    w.i32(bars[0].price);
    w.i32(s.prevClose);
    w.i32(int32_t(s.floatShares / lotOf(s)));  // in lots, as the volumes the turnover divides
    w.i32(wb);
    w.i32(lb);
    w.i32(sh);
    w.i32(shLast);
    w.i32(sz);
    w.i32(szLast);
    w.i32(lotsOf(inner));
    w.i32(lotsOf(last));
    return w.take();
}

// The day's closing book moved with the price, so it stays around the last price of the moment.
std::vector<uint8_t> QuotePayloads::book() const
{
    const Security& s = m_market.security(m_index);
    fnd::ByteWriter w(6 + 80);
    w.i32(s.prevClose);
    // An index has no book, but it still sends the previous close and a count of 0, so dynamic()
    // can parse the answer the same way.
    if (s.kind == SecurityKind::Index) {
        w.i16(0);
        return w.take();
    }
    const OrderBook book = m_market.bookAt(m_index, m_open);
    auto level = [&](const BookLevel& l) {
        w.i32(l.price);
        w.i32(lotsOf(l.volume));
    };
    // Ten levels: asks from index 4 down to 0, then bids from 0 up to 4. dynamic() depends on the
    // asks being the first half.
    w.i16(10);
    for (int i = 4; i >= 0; --i)
        level(book.asks[size_t(i)]);
    for (int i = 0; i < 5; ++i)
        level(book.bids[size_t(i)]);
    return w.take();
}

std::vector<uint8_t> QuotePayloads::ticks(int32_t pos, int16_t len) const
{
    const Security& s = m_market.security(m_index);
    const auto& ticks = m_market.ticks(m_index);
    const int32_t traded = tickCount();
    const int32_t want = std::clamp<int32_t>(len, 1, kMaxTicksPerPage);
    // With 500 trades and want 20, pos -1 starts at 480, pos 490 yields the 10 that remain, and
    // pos 600 is pulled back to 500 and yields an empty page.
    const int32_t first = pos < 0 ? std::max(0, traded - want) : std::min(pos, traded);
    const int32_t count = std::min(want, traded - first);
    fnd::ByteWriter w(10 + size_t(count) * 12);
    w.i32(s.prevClose);
    w.i32(first);
    w.i16(int16_t(count));
    for (int32_t i = first; i < first + count; ++i) {
        w.i32(ticks[size_t(i)].time / 100);
        w.i32(ticks[size_t(i)].price);
        w.i32(lotsOf(ticks[size_t(i)].volume));
    }
    return w.take();
}

// For a security that is not an index the loop is skipped and all the figures go out as 0.
std::vector<uint8_t> QuotePayloads::upDown() const
{
    const Security& index = m_market.security(m_index);
    int16_t up = 0, same = 0, down = 0;
    int64_t sum = 0, weighted = 0, shares = 0, count = 0;
    __int128 value = 0;
    if (index.kind == SecurityKind::Index) {
        // The composite indices count their own exchange, the others every stock.
        std::string_view market = index.code == "SH000001" ? "SH" : index.code == "SZ399001" ? "SZ" : "";
        for (size_t i = 0; i < m_market.size(); ++i) {
            const Security& s = m_market.security(i);
            if (s.kind != SecurityKind::Stock || !std::string_view(s.code).starts_with(market))
                continue;
            // Stocks are compared at the same clock minute, each through its own session's open
            // minutes.
            const int32_t price = m_market.minutes(i)[size_t(sessionOf(s).minutesOpen(m_clock) - 1)].price;
            (price > s.prevClose ? up : price < s.prevClose ? down : same) += 1;
            sum += price;
            // The float is scaled down by 10000 here and in shares alike, so the factor cancels in
            // the average while the 64-bit sum stays smaller.
            weighted += int64_t(price) * (s.floatShares / 10000);
            shares += s.floatShares / 10000;
            value += (__int128)price * s.floatShares;
            ++count;
        }
    }
    // Market values in units of 亿 yuan; the total counts one and a half times the float. The
    // float comes first and the whole (全) second, as the index screens read them: the second
    // under "总市值:", the first under "流通市:".
    const int64_t floatValue = int64_t(value / 100 / 100000000);
    fnd::ByteWriter w(22);
    w.i16(up);
    w.i16(same);
    w.i16(down);
    // The plain average, then the one weighted by float. Prices 1000 and 2000 with floats in the
    // ratio 3 to 1 give 1500 and 1250.
    w.i32(count ? int32_t(sum / count) : 0);
    w.i32(shares ? int32_t(weighted / shares) : 0);
    w.i32(int32_t(floatValue));
    w.i32(int32_t(floatValue * 3 / 2));
    return w.take();
}

std::vector<uint8_t> QuotePayloads::marketComment() const
{
    static const char* const kViews[] = {
        "权重股护盘, 指数重心小幅上移。", "题材股轮动活跃, 市场情绪回暖。", "量能略有萎缩, 观望气氛渐浓。",
        "资金回流蓝筹, 指数震荡走高。", "板块分化明显, 短线宜控制仓位。",
    };
    const Security& s = m_market.security(m_index);
    // Open minutes 1 to 5 give id 1, and minute 6 gives id 2. The closing phrase is picked by the
    // id as well, so the text changes only together with it.
    const int32_t id = (m_open - 1) / kCommentMinutes + 1;
    // The comment speaks of the minute it was written at, so it stays the same until the next.
    const int minute = std::min((id - 1) * kCommentMinutes, m_open - 1);
    const MinuteBar& bar = m_market.minutes(m_index)[size_t(minute)];
    const int32_t change = bar.price - s.prevClose;
    const double scale = std::pow(10.0, s.decimals);
    char text[256];
    std::snprintf(text, sizeof text, "%02d:%02d %s报 %.*f 点, %s %.2f%%。%s", bar.time / 100, bar.time % 100,
                  s.name.c_str(), s.decimals, bar.price / scale, change >= 0 ? "涨" : "跌",
                  s.prevClose ? std::abs(change) * 100.0 / s.prevClose : 0.0, kViews[size_t(id) % std::size(kViews)]);
    fnd::ByteWriter w(6 + std::strlen(text));
    w.i32(id);
    w.str(text);
    return w.take();
}

std::vector<uint8_t> QuotePayloads::relatedInfo(int32_t idd, int16_t type) const
{
    const Security& s = m_market.security(m_index);
    if (type == 0 && idd == 0 && s.code == "SH000001")
        return marketComment();
    // From here on the resolved number is used, also in the payload, so a client asking for 0
    // learns which item it got. An unknown number is sent back with the no-data text.
    const int32_t item = idd == 0 ? kRelatedItems : idd;
    std::string text;
    char figures[96];
    switch (item) {
    case 1:
        text = s.name + "(" + s.code + ")公司概况: 本资料由模拟服务器生成, 仅供演示。";
        break;
    case 2:
        std::snprintf(figures, sizeof figures, "昨收 %d, 开盘 %d, 最新 %d (价格单位: 10^-%d 元)。", s.prevClose,
                      priceAt(0), priceAt(m_open - 1), s.decimals);
        text = s.name + " 今日行情: " + figures;
        break;
    case 3:
        text = s.name + " 最新公告: 今日无公告。";
        break;
    default:
        text = "暂无数据!";
        break;
    }
    fnd::ByteWriter w(6 + text.size());
    w.i32(item);
    w.str(text);
    return w.take();
}

// The handlers hold the market by reference, so it must outlive them, while the clock is shared
// and kept alive by them. Payloads are made anew per request, which is how answers follow the
// clock.
void addQuoteAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock)
{
    // Every request starts with the security code; the rest is the handler's.
    auto serve = [&service, &market, clock](uint16_t type, auto answerFor) {
        serveBySecurity(service, market, type,
                        [&market, clock, answerFor](Connection& c, const MarketService::Request& q,
                                                    fnd::ByteReader& r, size_t index) {
                            answerFor(c, q, r, QuotePayloads(market, index, clock->clockMinute()));
                        });
    };
    using Request = MarketService::Request;

    serve(datatype::kMinutes, [](Connection& c, const Request& q, fnd::ByteReader& r, const QuotePayloads& p) {
        const int32_t held = r.i32();
        const bool compressible = q.attribute == MarketService::Request::kAcceptsCompressed;
        // Tags 64 to 127 ask for an increment; others get the whole series.
        if ((q.tag >> 6) == 1) {
            // Resend the last held minute, which may have moved since.
            const int from = std::clamp(held - 1, 0, p.open() - 1);
            if (compressible && p.open() - from > kCatchUpMinutes)
                MarketService::answer(c, q, p.compressedMinutes(), true);
            else
                MarketService::answer(c, q, p.minutes(from));
            return;
        }
        if (compressible)
            MarketService::answer(c, q, p.compressedMinutes(), true);
        else
            MarketService::answer(c, q, p.minutes(0));
    });
    serve(datatype::kDynamic, [](Connection& c, const Request& q, fnd::ByteReader&, const QuotePayloads& p) {
        MarketService::answer(c, q, p.dynamic());
    });
    serve(datatype::kOrderBook, [](Connection& c, const Request& q, fnd::ByteReader&, const QuotePayloads& p) {
        MarketService::answer(c, q, p.book());
    });
    serve(datatype::kTicks, [](Connection& c, const Request& q, fnd::ByteReader& r, const QuotePayloads& p) {
        const int32_t pos = r.i32();
        const int16_t len = r.i16();
        // A request too short for both fields gets the last 20 trades.
        MarketService::answer(c, q, r.ok() ? p.ticks(pos, len) : p.ticks(-1, 20));
    });
    serve(datatype::kUpDown, [](Connection& c, const Request& q, fnd::ByteReader&, const QuotePayloads& p) {
        MarketService::answer(c, q, p.upDown());
    });
    serve(datatype::kRelatedInfo, [](Connection& c, const Request& q, fnd::ByteReader& r, const QuotePayloads& p) {
        // The type precedes the item number on the wire, the reverse of relatedInfo()'s
        // parameters. A short request falls back to type 1, so it gets the newest item and not the
        // market comment.
        const int16_t type = r.i16();
        const int32_t idd = r.i32();
        MarketService::answer(c, q, r.ok() ? p.relatedInfo(idd, type) : p.relatedInfo(0));
    });
}

// Makes a clock used by these handlers alone; answers that must agree with other services need the
// overload taking a shared clock. The loop is captured by reference and must outlive the handlers.
void addQuoteAnswers(MarketService& service, const MarketData& market, EventLoop& loop)
{
    addQuoteAnswers(service, market, std::make_shared<SessionClock>([&loop] { return loop.now(); }, SessionClock::kStartMinutes, SessionClock::kSecondsPerMinute, market.tradingDay()));
}

} // namespace sim
