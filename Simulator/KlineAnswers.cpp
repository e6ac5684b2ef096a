#include "Simulator/KlineAnswers.h"

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/KlineCoder.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SimLog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sim {

namespace {

constexpr size_t kBarBytes = 28;
constexpr size_t kPositionBytes = 4;
// The client expands a compressed answer into a buffer of this size.
constexpr size_t kClientExpandBytes = 10240;
// Minute bars kept before today's: a full chart's worth and a page back.
constexpr size_t kMinuteHistoryBars = 200;

// One bar as the client reads it: date (YYYYMMDD or packed minute time), prices, volume in lots
// (contracts for futures), amount in units of 10 000 yuan.
struct WireBar {
    int32_t date, open, high, low, close, vol, amount, position;
};

int32_t lots(const Security& s, int64_t volume)
{
    int64_t v = s.kind == SecurityKind::Future ? volume : volume / 100;
    return int32_t(std::min<int64_t>(v, INT32_MAX));
}

int32_t tenThousands(int64_t amount)
{
    return int32_t(std::min<int64_t>(amount / 10000, INT32_MAX));
}

// Open interest is not part of the generated market: a stable figure derived from the volume.
int32_t openInterest(const Security& s, int64_t volume)
{
    return s.kind == SecurityKind::Future ? int32_t(20000 + volume % 50000) : 0;
}

WireBar wire(const Security& s, int32_t date, const DayBar& d)
{
    return { date, d.open, d.high, d.low, d.close, lots(s, d.volume), tenThousands(d.amount),
             openInterest(s, d.volume) };
}

void merge(DayBar& into, const DayBar& next)
{
    into.high = std::max(into.high, next.high);
    into.low = std::min(into.low, next.low);
    into.close = next.close;
    into.volume += next.volume;
    into.amount += next.amount;
    into.date = next.date;
}

// Day bars grouped into weeks (Monday first) or months; each group dated by its last day.
std::vector<DayBar> grouped(const std::vector<DayBar>& days, bool months)
{
    std::vector<DayBar> out;
    int64_t group = -1;
    for (const DayBar& d : days) {
        int64_t g = months ? d.date / 100 : (MarketData::dayNumber(d.date) + 3) / 7;
        if (out.empty() || g != group)
            out.push_back(d);
        else
            merge(out.back(), d);
        group = g;
    }
    return out;
}

int32_t packedMinute(int32_t tradingDay, int32_t hhmm)
{
    int month = tradingDay / 100 % 100, day = tradingDay % 100;
    return (month << 16) | (day << 11) | ((hhmm / 100) << 6) | (hhmm % 100);
}

// One day's minutes in bars of n minutes, appended to out, each labelled by its newest minute
// (the bucket's end once it is finished): the opening minute joins the first bar, which opens at
// `open`, and the buckets count trading minutes, so the afternoon's first starts at 13:01.
// Volume and amount add up whole before they are put in lots and 10 000s, as the day's bar does.
void minuteBars(const Security& s, const std::vector<MinuteBar>& minutes, int32_t tradingDay, int n, int32_t open,
                std::vector<WireBar>& out)
{
    int last = -1;
    int32_t previousPrice = open;
    DayBar bar {};
    auto flush = [&] {
        if (last >= 0)
            out.push_back(wire(s, bar.date, bar));
    };
    for (size_t k = 0; k < minutes.size(); ++k) {
        const MinuteBar& m = minutes[k];
        int bucket = n == 1 ? int(k) : k == 0 ? 0 : int(k - 1) / n;
        DayBar d { packedMinute(tradingDay, m.time), previousPrice, std::max(previousPrice, m.price),
                   std::min(previousPrice, m.price), m.price, m.volume, m.amount };
        if (bucket != last) {
            flush();
            bar = d;
        } else {
            merge(bar, d);
        }
        last = bucket;
        previousPrice = m.price;
    }
    flush();
}

// A finished day's minutes, on today's minute times, for the minute bars before today: its
// price runs from the open to its low and high (the low first on a rising day) and on to the
// close, its volume and amount spread evenly over the minutes.
std::vector<MinuteBar> pastMinutes(const DayBar& d, const std::vector<MinuteBar>& today)
{
    const size_t n = today.size();
    const bool lowFirst = d.close >= d.open;
    const int32_t turns[] = { d.open, lowFirst ? d.low : d.high, lowFirst ? d.high : d.low, d.close };
    std::vector<MinuteBar> out;
    out.reserve(n);
    int64_t volume = d.volume, amount = d.amount;
    for (size_t k = 0; k < n; ++k) {
        const double t = n > 1 ? 3.0 * double(k) / double(n - 1) : 3.0;
        const int leg = std::min(int(t), 2);
        const int32_t price = int32_t(std::lround(turns[leg] + (turns[leg + 1] - turns[leg]) * (t - leg)));
        const bool lastMinute = k + 1 == n;
        const int64_t v = lastMinute ? volume : d.volume / int64_t(n);
        const int64_t a = lastMinute ? amount : d.amount / int64_t(n);
        volume -= v;
        amount -= a;
        out.push_back({ today[k].time, price, price, v, a });
    }
    return out;
}

// Bars of n minutes: enough finished days before today's to give at least `wanted` bars (as a
// server keeps minute bars across days), within today's year, so that the packed dates keep
// their order.
std::vector<WireBar> minuteSeries(const MarketData& market, size_t index, int n, int open, size_t wanted)
{
    const Security& s = market.security(index);
    const auto& all = market.minutes(index);
    std::vector<WireBar> out;
    if (all.empty())
        return out;
    const size_t perDay = std::max<size_t>(1, all.size() / size_t(n));
    const auto& days = market.days(index);
    size_t back = std::min(days.size(), (wanted + perDay - 1) / perDay);
    while (back > 0 && days[days.size() - back].date / 10000 != market.tradingDay() / 10000)
        --back;
    for (size_t i = days.size() - back; i < days.size(); ++i)
        minuteBars(s, pastMinutes(days[i], all), days[i].date, n, days[i].open, out);
    const std::vector<MinuteBar> today(all.begin(), all.begin() + std::min<ptrdiff_t>(open, ptrdiff_t(all.size())));
    minuteBars(s, today, market.tradingDay(), n, market.today(index).open, out);
    return out;
}

// Today so far: the first `open` minutes as one bar.
DayBar todaySoFar(const MarketData& market, size_t index, int open)
{
    DayBar day = market.today(index);
    const auto& minutes = market.minutes(index);
    if (open >= int(minutes.size()))
        return day;
    day.high = day.low = day.open;
    day.volume = day.amount = 0;
    for (int m = 0; m < open; ++m) {
        day.high = std::max(day.high, minutes[size_t(m)].price);
        day.low = std::min(day.low, minutes[size_t(m)].price);
        day.volume += minutes[size_t(m)].volume;
        day.amount += minutes[size_t(m)].amount;
    }
    day.close = minutes[size_t(open - 1)].price;
    return day;
}

std::vector<WireBar> series(const MarketData& market, size_t index, int period, int open)
{
    const Security& s = market.security(index);
    std::vector<DayBar> days = market.days(index);
    days.push_back(todaySoFar(market, index, open));
    std::vector<WireBar> out;
    switch (period) {
    case 7:
        for (const DayBar& d : days)
            out.push_back(wire(s, d.date, d));
        return out;
    case 8:
    case 9:
        for (const DayBar& d : grouped(days, period == 9))
            out.push_back(wire(s, d.date, d));
        return out;
    default: {
        static const int minutesPerBar[] = { 0, 1, 5, 15, 30, 60, 240 };
        int n = period >= 1 && period <= 6 ? minutesPerBar[period] : 1;
        return minuteSeries(market, index, n, open, kMinuteHistoryBars);
    }
    }
}

void answerKline(const MarketData& market, int clock, Connection& connection, const MarketService::Request& request)
{
    fnd::ByteReader r(request.payload.data(), request.payload.size());
    std::string code = r.str();
    int8_t period = r.i8();
    int32_t date = r.i32();
    uint16_t wanted = r.u16();
    int index = market.indexOf(code);
    if (!r.ok() || index < 0) {
        simLog("qel-sim: market: %u for %s refused", unsigned(request.datatype),
               r.ok() ? code.c_str() : "a short request");
        return;
    }
    const Security& security = market.security(size_t(index));
    std::vector<WireBar> bars = series(market, size_t(index), period, sessionOf(security).minutesOpen(clock));
    // A date asks for the bars before it (older history); 0 for the newest.
    auto end = date == 0 ? bars.end()
                         : std::lower_bound(bars.begin(), bars.end(), date,
                                            [](const WireBar& b, int32_t d) { return b.date < d; });
    const bool withPosition = security.kind == SecurityKind::Future;
    const size_t barBytes = kBarBytes + (withPosition ? kPositionBytes : 0);
    const size_t fits = (MarketService::kMaxAnswerPayload - 3) / barBytes;
    size_t count = std::min({ size_t(wanted), size_t(end - bars.begin()), fits });
    const auto first = end - ptrdiff_t(count);
    // Compressed when the client asks for it and the bars fit its expansion buffer.
    if (request.attribute == MarketService::Request::kAcceptsCompressed && count * barBytes + 10 <= kClientExpandBytes) {
        KlineCoder coder(period, withPosition);
        for (auto it = first; it != end; ++it)
            coder.add({ it->date, it->open, it->high, it->low, it->close, it->vol, it->amount, it->position });
        std::vector<uint8_t> stream = coder.finish();
        fnd::ByteWriter w(6 + stream.size());
        w.u8(withPosition ? 1 : 0);
        w.u16(0);
        w.u16(uint16_t(count));
        w.u8(uint8_t(period));
        w.bytes(stream.data(), stream.size());
        MarketService::answer(connection, request, w.buffer(), true);
        return;
    }
    fnd::ByteWriter w(3 + count * barBytes);
    w.i8(withPosition ? 1 : 0);
    w.i16(int16_t(count));
    for (auto it = first; it != end; ++it) {
        for (int32_t v : { it->date, it->open, it->high, it->low, it->close, it->vol, it->amount })
            w.i32(v);
        if (withPosition)
            w.i32(it->position);
    }
    MarketService::answer(connection, request, w.buffer());
}

} // namespace

void addKlineAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock)
{
    service.handle(datatype::kKline, [&market, clock](Connection& connection, const MarketService::Request& request) {
        answerKline(market, clock ? clock->clockMinute() : TradingSession::kClockMinutes, connection, request);
    });
}

} // namespace sim
