// K-line answers through the dispatcher against the requests out: full loads, history pages and
// refreshes asked in any order, in any market's session and period, so the merges, the asking
// again, a page and a refresh waiting for each other and the matching of answers to requests
// meet every state. An answer is either arbitrary bytes (the parser's road; nothing is promised
// of what it leaves) or bars the target composes as a truthful server would: strictly rising, one
// per bar of the period, a refresh reaching the newest held bar, a history page ending at the bar
// it was asked before, the server's newest bars never older than those it sent before. Minute
// bars run over more than a year and two year's ends, with suspensions of weeks, so a minute date
// names a day of each year: the server reads a page's date as the last such day up to the newest
// bar held when it was asked. A truthful answer goes to the request it answers, the oldest out,
// however far back the bars held reach; after it the held series keeps the merge's promises: bars
// in strictly rising order, none doubled, each one an answer carried, minute bars of the days
// after the newest bar's day eleven months before. QEL_KLINE_PLANT=doubled doubles the newest bar
// after every answer taken, as a faulty merge would; the target must then stop on a doubled bar.

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/KlineAsking.h"
#include "Util/TradingSession.h"
#include "fuzz/Support/EngineAnswer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct Market {
    const char* code;
    int market, type;
};
constexpr Market kMarkets[] = { { "SZ000858", 2, 3 }, { "HK00005", 3, 3 }, { "SFTF2612", 9, 17 },
                                { "IXAG2612", 4, 17 } };

// Days since 1970-01-01 to a yyyymmdd date.
int dateOfDay(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return int((yoe + era * 400 + (m <= 2)) * 10000 + m * 100 + d);
}

constexpr int64_t kFirstDay = 19723;      // 2024-01-01, a Monday
// The minute bars run from 2026-03-01 over fourteen months.
constexpr int64_t kFirstMinuteDay = 20513;
constexpr int kMinuteDays = 425;
// Suspensions of three to eight weeks, days from the first (from, days): a page's bars can lie a
// year before a refresh's, a resumed day's where a page's would.
constexpr std::pair<int, int> kMinuteGaps[] = { { 40, 21 }, { 150, 56 }, { 330, 35 } };

bool suspended(int day)
{
    return std::any_of(std::begin(kMinuteGaps), std::end(kMinuteGaps),
                       [day](const std::pair<int, int>& gap) { return day >= gap.first && day < gap.first + gap.second; });
}

// Every bar a period can have, oldest first, one date per bar: consecutive days, Mondays, firsts
// of months; for minute bars each day's last minute of every bar of the session, whose date names
// a bar of each year.
struct Timeline {
    std::vector<int32_t> dates;
    // Minute bars: the yyyymmdd of each.
    bool minutes { false };
    std::vector<int32_t> days;
    std::unordered_map<int32_t, std::vector<int>> index;

    // The newest bar of that date not after `notAfter` (-1: none).
    int find(int32_t date, int notAfter) const
    {
        const auto at = index.find(date);
        if (at == index.end())
            return -1;
        const auto& places = at->second;
        const auto past = std::upper_bound(places.begin(), places.end(), notAfter);
        return past == places.begin() ? -1 : *(past - 1);
    }
};

Timeline makeTimeline(int period, const TradingSession& session)
{
    Timeline t;
    if (period == kCycleDay || period == kCycleWeek) {
        const int step = period == kCycleWeek ? 7 : 1;
        for (int i = 0; i < 1200; ++i)
            t.dates.push_back(dateOfDay(kFirstDay + int64_t(i) * step));
    } else if (period == kCycleMonth) {
        for (int i = 0; i < 400; ++i)
            t.dates.push_back((1995 + i / 12) * 10000 + (i % 12 + 1) * 100 + 1);
    } else {
        t.minutes = true;
        const KLinePeriod* known = findKLinePeriod(period);
        const int minutes = known ? known->minutes : 0;
        // The clock minutes that close a bar: the session's trading minutes, grouped by the period.
        std::vector<int> closing;
        int lastTrading = -1, lastBucket = -1;
        for (int m = 0; m < 24 * 60; ++m) {
            const int traded = session.tradingMinute(m);
            if (traded < 1 || traded == lastTrading || traded >= session.minutesOfDay())
                continue;
            lastTrading = traded;
            const int bucket = minutes > 0 ? (traded - 1) / minutes : m;
            if (bucket == lastBucket)
                closing.back() = m;
            else
                closing.push_back(m);
            lastBucket = bucket;
        }
        for (int day = 0; day < kMinuteDays; ++day) {
            if (suspended(day))
                continue;
            const int date = dateOfDay(kFirstMinuteDay + day);
            const int month = date / 100 % 100, dayOfMonth = date % 100;
            for (int m : closing) {
                t.dates.push_back((month << 16) | (dayOfMonth << 11) | ((m / 60) << 6) | (m % 60));
                t.days.push_back(date);
            }
        }
    }
    for (size_t i = 0; i < t.dates.size(); ++i)
        t.index[t.dates[i]].push_back(int(i));
    return t;
}

const Timeline& timelineOf(int period, const Market& m)
{
    static std::map<std::pair<int, const Market*>, Timeline> made;
    auto at = made.find({ period, &m });
    if (at == made.end())
        at = made.emplace(std::make_pair(period, &m), makeTimeline(period, TradingSession::of(m.market, m.type))).first;
    return at->second;
}

using BarValues = std::array<int32_t, 8>;

BarValues valuesOf(const KLineItem& bar)
{
    return { bar.date, bar.open, bar.high, bar.low, bar.close, bar.vol, bar.amount, bar.position };
}

[[noreturn]] void broken(const char* promise, size_t at, const KLineItem& bar)
{
    std::fprintf(stderr, "kline merge: %s at bar %zu (date %d)\n", promise, at, bar.date);
    __builtin_trap();
}

// The plant: the newest bar doubled after each answer, as a merge that keeps a bar twice would.
void doubleNewest(DataEngine& engine)
{
    if (engine.stk_kline.empty())
        return;
    engine.stk_kline.push_back(engine.stk_kline.back());
    const KLineItem* previous = nullptr;
    for (KLineItem& bar : engine.stk_kline) {
        bar.preKItem = previous;
        previous = &bar;
    }
}

struct Input {
    const uint8_t* data;
    size_t size, at;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
};

class Checker {
public:
    void reset()
    {
        m_truthful = true;
        m_carried.clear();
    }
    void untruthful() { m_truthful = false; }
    bool truthful() const { return m_truthful; }
    void carried(const BarValues& bar) { m_carried.insert(bar); }

    // Each bar is placed going back from the newest, the newest no newer than the server's `now`.
    void check(const DataEngine& e, const Timeline& timeline, int now) const
    {
        if (!m_truthful || e.stk_kline.empty())
            return;
        int later = now;
        for (size_t i = e.stk_kline.size(); i-- > 0;) {
            const KLineItem& bar = e.stk_kline[i];
            if (i + 1 < e.stk_kline.size() && bar.date == e.stk_kline[i + 1].date)
                broken("doubled bar", i, bar);
            const int at = timeline.find(bar.date, i + 1 < e.stk_kline.size() ? later - 1 : later);
            if (at < 0 || !m_carried.count(valuesOf(bar)))
                broken("a bar no answer carried", i, bar);
            later = at;
        }
        if (!timeline.minutes)
            return;
        const int day = timeline.days[size_t(timeline.find(e.stk_kline.back().date, now))];
        if (timeline.days[size_t(later)] <= minuteReachDay(day))
            broken("a minute bar eleven months behind the newest", 0, e.stk_kline.front());
    }

private:
    bool m_truthful { true };
    std::set<BarValues> m_carried;
};

// The index of the newest or oldest held bar, the newest not after the server's `now`, or
// `otherwise` when nothing is held.
int heldIndex(const DataEngine& e, const Timeline& timeline, bool newest, int now, int otherwise)
{
    if (e.stk_kline.empty())
        return otherwise;
    const int last = timeline.find(e.stk_kline.back().date, now < 0 ? int(timeline.dates.size()) - 1 : now);
    if (newest || last < 0)
        return last < 0 ? otherwise : last;
    const int first = timeline.find(e.stk_kline.front().date, last);
    return first < 0 ? otherwise : first;
}

// K-line requests the engine has handed to the socket layer.
int klineRequestsSent = 0;

int countingSend(const uint8_t* data, int length)
{
    for (int at = 0; at + 7 <= length;) {
        const int type = data[at + 1] | data[at + 2] << 8, payload = data[at + 5] | data[at + 6] << 8;
        klineRequestsSent += type == 2944;
        at += 7 + payload;
    }
    return 1;
}

// The tag byte the oldest request out went with, as a server answering in order echoes it; the
// engine's last tag of the period's kind when none is out.
uint8_t oldestTag(const DataEngine& e, uint8_t kind)
{
    const SeriesAsks::Verdict next = e.nextKlineAnswer();
    return next.detail.tag >= 0 ? uint8_t(next.detail.tag) : uint8_t((e.__ctag & 0x3F) | (kind << 6));
}

// A truthful answer to the oldest request out, from a count byte, a place byte and a byte per
// bar: its bars end at a place that answer may end at and go back by steps. `now` is the newest
// bar the server has sent of the period (-1: none): its newest bars are never older.
std::vector<uint8_t> composeAnswer(DataEngine& e, const Timeline& timeline, Input& in, bool position,
                                   Checker& checker, int& now)
{
    const int last = int(timeline.dates.size()) - 1;
    const uint8_t place0 = in.next();
    const uint8_t place = in.next();
    const SeriesAsks::Verdict next = e.nextKlineAnswer();
    // A truthful server sends no more bars than were asked for.
    const int wanted = next.detail.most > 0 ? std::min(place0 & 0x7f, int(next.detail.most)) : place0 & 0x7f;
    bool refresh = false, history = false;
    if (next.form == SeriesAsks::Form::From) {
        refresh = KlineAsk(next.detail.kind) == KlineAsk::Refresh;
        history = !refresh;
    } else if (next.form == SeriesAsks::Form::Unasked && !e.stk_kline.empty()) {
        refresh = e.margKLineType != 0;
        history = !refresh;
    }
    // A page ends at the bar it was asked before (or one or two older), whatever came since; a
    // refresh at the server's newest bar (or a few newer), a full load anywhere not before it.
    int asked = -1;
    if (history && next.form == SeriesAsks::Form::From) {
        const int newestThen = timeline.find(next.detail.newest, now < 0 ? last : now);
        asked = timeline.find(next.detail.value, newestThen < 0 ? last : newestThen);
    }
    int end;
    if (refresh)
        end = std::min(last, std::max(now, heldIndex(e, timeline, true, now, 0)) + place % 8);
    else if (history)
        end = std::max(0, (asked >= 0 ? asked : heldIndex(e, timeline, false, now, 0)) - place % 3);
    else
        end = std::max(now, std::clamp(last / 2 + (int(int8_t(place)) * 4), 0, last));

    std::vector<int> indexes;
    std::vector<uint8_t> bytes;
    for (int i = end; int(indexes.size()) < wanted && i >= 0 && in.more();) {
        indexes.push_back(i);
        bytes.push_back(in.next());
        i -= 1 + (bytes.back() & 3);
    }
    if (!indexes.empty())
        now = std::max(now, indexes.front());
    std::reverse(indexes.begin(), indexes.end());
    std::reverse(bytes.begin(), bytes.end());

    std::vector<uint8_t> payload;
    auto put = [&payload](int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        payload.insert(payload.end(), b, b + 4);
    };
    payload.push_back(position ? 1 : 0);
    const int16_t count = int16_t(indexes.size());
    payload.push_back(uint8_t(count));
    payload.push_back(uint8_t(count >> 8));
    for (size_t i = 0; i < indexes.size(); ++i) {
        const int32_t price = 1000 + bytes[i] * 7;
        KLineItem bar;
        bar.date = timeline.dates[size_t(indexes[i])];
        bar.open = price;
        bar.high = price + bytes[i] % 5;
        bar.low = price - bytes[i] % 3;
        bar.close = price + 1;
        bar.vol = bytes[i] * 100;
        bar.amount = bytes[i] * 1000 + indexes[i];
        bar.position = position ? bytes[i] * 10 : 0;
        for (int32_t v : { bar.date, bar.open, bar.high, bar.low, bar.close, bar.vol, bar.amount })
            put(v);
        if (position)
            put(bar.position);
        checker.carried(valuesOf(bar));
    }
    return payload;
}

// The most K-line requests out before the engine loses track of them.
constexpr size_t kKlineAsksBound = 64;

uint8_t tagKindOf(int period)
{
    const KLinePeriod* known = findKLinePeriod(period);
    return known ? known->tagKind : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const bool planted = [] {
        const char* plant = std::getenv("QEL_KLINE_PLANT");
        return plant && std::strcmp(plant, "doubled") == 0;
    }();
    DataEngine& e = fuzz_support::ownEngine();
    static const bool counting = [&e] {
        NetSocketCalls calls = StubNet::quiet();
        calls.SendNetAsk = countingSend;
        e.setNetSocketCalls(calls);
        return true;
    }();
    (void)counting;
    DataEngine::techAfterAnswer = planted ? doubleNewest : nullptr;
    const Market& m = kMarkets[data[0] % 4];
    e.securitystaticlist = std::make_unique<SecurityStatic>();
    e.securitystaticlist->code = m.code;
    e.securitystaticlist->market = m.market;
    e.securitystaticlist->type = m.type;
    // What earlier inputs left out is answered empty, so each input starts with no request out.
    while (e.klineAnswersAwaited() > 0)
        fuzz_support::answerTagged(e, 2944, oldestTag(e, 0), nullptr, 0);
    Checker checker;
    std::array<int, 16> now;
    now.fill(-1);
    e.requestKline(m.code, int8_t(1 + (data[0] >> 2) % 9), 0, kKLineChartBars);
    // Each step: a control byte; an answer of bytes takes as many as its length byte names.
    Input in { data, size, 1 };
    while (in.more()) {
        const uint8_t control = in.next();
        switch (control & 3) {
        case 0: e.requestMargKline(0, control >> 2); break;
        case 1: e.requestMargKline(1, control >> 2); break;
        case 2:
            e.requestKline(m.code, int8_t(1 + (control >> 2) % 9), 0, kKLineChartBars);
            checker.reset();
            break;
        default:
            if (control & 4) {
                const size_t wanted = size_t(in.next()) * 4;
                const size_t length = std::min(wanted, in.size - in.at);
                fuzz_support::answerWith(e, 2944, uint8_t(control >> 6), data + in.at, length);
                in.at += length;
                checker.untruthful();
            } else {
                const uint8_t tag = oldestTag(e, tagKindOf(e.kline_type));
                // Only a request of the period held is answered truthfully: an older period's bars
                // are not on its timeline.
                const SeriesAsks::Form front = e.nextKlineAnswer().form;
                const std::vector<uint8_t> payload =
                    composeAnswer(e, timelineOf(e.kline_type, m), in, (control & 8) != 0, checker,
                                  now[size_t(e.kline_type) & 15]);
                const size_t before = e.klineAnswersAwaited();
                const int sent = klineRequestsSent;
                fuzz_support::answerTagged(e, 2944, tag, payload.data(), payload.size());
                // The oldest request out took it: one request fewer, but for one asked again.
                // Short of the bound, where a request asked again cuts the connection.
                const size_t after = e.klineAnswersAwaited() - size_t(klineRequestsSent - sent);
                if (checker.truthful() && front != SeriesAsks::Form::Obsolete && before > 0 &&
                    before + 2 < kKlineAsksBound && after + 1 != before) {
                    std::fprintf(stderr, "kline merge: a truthful answer not taken by its request (%zu out, %zu after)\n",
                                 before, after);
                    __builtin_trap();
                }
            }
        }
        checker.check(e, timelineOf(e.kline_type, m), now[size_t(e.kline_type) & 15]);
    }
    return 0;
}
