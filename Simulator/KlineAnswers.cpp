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

// Minute bars as a broker keeps them: those of the finished days of the year before today (a
// history page's date carries no year, so none older could be asked for), then today's so far.
// A date asks for the bars before its last time up to today: an earlier day of the year than
// today's is this year's, a later one last year's. Only the days the answer reaches are made.
std::vector<WireBar> minuteBarsWanted(const MarketData& market, size_t index, int n, int open, int32_t date,
                                      size_t wanted)
{
    const Security& s = market.security(index);
    const auto& all = market.minutes(index);
    std::vector<WireBar> out;
    if (all.empty() || wanted == 0)
        return out;
    const auto& days = market.days(index);
    const int32_t today = market.tradingDay();
    const auto first = std::upper_bound(days.begin(), days.end(), today - 10000,
                                        [](int32_t d, const DayBar& b) { return d < b.date; });
    // The bars end before this day and time of day (yyyymmdd, hhmm); today's whole day without one.
    int32_t endDay = today, endTime = 10000;
    if (date != 0) {
        const int32_t monthDay = ((date >> 16) & 0xF) * 100 + ((date >> 11) & 0x1F);
        endDay = (today / 10000 - (monthDay > today % 10000 ? 1 : 0)) * 10000 + monthDay;
        endTime = ((date >> 6) & 0x1F) * 100 + (date & 0x3F);
    }
    const size_t perDay = std::max<size_t>(1, all.size() / size_t(n));
    // The finished days up to the end day, as many as give the bars wanted and one more.
    const auto last = std::upper_bound(first, days.end(), endDay, [](int32_t d, const DayBar& b) { return d < b.date; });
    const auto from = last - std::min<ptrdiff_t>(last - first, ptrdiff_t(wanted / perDay + 2));
    auto before = [endDay, endTime](int32_t day, int32_t packed) {
        return day < endDay || (day == endDay && ((packed >> 6) & 0x1F) * 100 + (packed & 0x3F) < endTime);
    };
    std::vector<WireBar> dayBars;
    for (auto d = from; d != last; ++d) {
        dayBars.clear();
        minuteBars(s, market.dayMinutes(index, *d), d->date, n, d->open, dayBars);
        for (const WireBar& b : dayBars)
            if (before(d->date, b.date))
                out.push_back(b);
    }
    if (endDay >= today) {
        dayBars.clear();
        const std::vector<MinuteBar> sofar(all.begin(), all.begin() + std::min<ptrdiff_t>(open, ptrdiff_t(all.size())));
        minuteBars(s, sofar, today, n, market.today(index).open, dayBars);
        for (const WireBar& b : dayBars)
            if (before(today, b.date))
                out.push_back(b);
    }
    if (out.size() > wanted)
        out.erase(out.begin(), out.end() - ptrdiff_t(wanted));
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

// The day, week or month bars up to the request's end (`date`, 0 for the newest); of day bars
// only the `wanted` before it, so that a finished day is worked out only when first served.
std::vector<WireBar> series(const MarketData& market, size_t index, int period, int open, int32_t date, size_t wanted)
{
    const Security& s = market.security(index);
    std::vector<WireBar> out;
    if (period == 7) {
        const auto& raw = market.days(index);
        const bool today = wanted > 0 && (date == 0 || market.tradingDay() < date);
        const size_t before = today ? raw.size()
                                    : size_t(std::lower_bound(raw.begin(), raw.end(), date,
                                                              [](const DayBar& d, int32_t v) { return d.date < v; })
                                             - raw.begin());
        const size_t count = std::min(before, today ? wanted - 1 : wanted);
        std::vector<DayBar> days = market.finishedDays(index, before - count, before);
        if (today)
            days.push_back(todaySoFar(market, index, open));
        for (const DayBar& d : days)
            out.push_back(wire(s, d.date, d));
        return out;
    }
    std::vector<DayBar> days = market.finishedDays(index);
    days.push_back(todaySoFar(market, index, open));
    switch (period) {
    case 8:
    case 9:
        for (const DayBar& d : grouped(days, period == 9))
            out.push_back(wire(s, d.date, d));
        return out;
    default: return {};
    }
}

bool isMinutePeriod(int period)
{
    return period != 7 && period != 8 && period != 9;
}

int minutesPerBar(int period)
{
    static const int minutes[] = { 0, 1, 5, 15, 30, 60, 240 };
    return period >= 1 && period <= 6 ? minutes[period] : 1;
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
    const bool withPosition = security.kind == SecurityKind::Future;
    const size_t barBytes = kBarBytes + (withPosition ? kPositionBytes : 0);
    const size_t fits = (MarketService::kMaxAnswerPayload - 3) / barBytes;
    const int open = sessionOf(security).minutesOpen(clock);
    std::vector<WireBar> bars = isMinutePeriod(period)
                                    ? minuteBarsWanted(market, size_t(index), minutesPerBar(period), open, date,
                                                       std::min(size_t(wanted), fits))
                                    : series(market, size_t(index), period, open, date, std::min(size_t(wanted), fits));
    // A date asks for the bars before it (older history); 0 for the newest.
    auto end = date == 0 || isMinutePeriod(period)
                   ? bars.end()
                   : std::lower_bound(bars.begin(), bars.end(), date,
                                      [](const WireBar& b, int32_t d) { return b.date < d; });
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

bool klineAsks(KlineAsk ask, std::span<const uint8_t> payload)
{
    if (ask == KlineAsk::Any)
        return true;
    fnd::ByteReader r(payload.data(), payload.size());
    r.strView();
    r.i8();
    const int32_t date = r.i32();
    return r.ok() && (date != 0) == (ask == KlineAsk::Page);
}

std::function<bool(const MarketService::Request&)> klineAsking(KlineAsk ask)
{
    return [ask](const MarketService::Request& request) { return klineAsks(ask, request.payload); };
}

void addKlineAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock)
{
    service.handle(datatype::kKline, [&market, clock](Connection& connection, const MarketService::Request& request) {
        answerKline(market, clock ? clock->clockMinute() : TradingSession::kClockMinutes, connection, request);
    });
}

} // namespace sim
