#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/KlineAsking.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Util/TradingSession.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using marketcmd::kKline;
constexpr int kBarSize = 28;
constexpr int kPositionSize = 4;
// The request buffer of the wire format: header and at most 256 payload bytes.
constexpr int kRequestCapacity = 263;

int tagKindOfPeriod(int period)
{
    if (const KLinePeriod* known = findKLinePeriod(period))
        return known->tagKind;
    // A code no period has: past day bars as week and month, before them as minutes.
    return period > kCycleDay ? 1 : 2;
}

// The answer's period class is a request's tag kind: its bars take the first period of that kind.
int ktypeOfPeriodClass(const char* period)
{
    const int kind = period ? period[0] - '0' : -1;
    for (const KLinePeriod& known : kKLinePeriods)
        if (known.tagKind == kind)
            return known.code;
    return 0;
}

int minutesOfPeriod(int period)
{
    const KLinePeriod* known = findKLinePeriod(period);
    return known ? known->minutes : 0;
}

// A refresh asks for at least the bar in progress and the one before it (five 1-minute bars),
// and for at most a full chart's worth.
constexpr int kRefreshLeastBars = 2;
constexpr int kRefreshLeastMinuteBars = 5;

int leastRefreshBars(int period)
{
    return period == kCycleMin1 ? kRefreshLeastMinuteBars : kRefreshLeastBars;
}

// Days since 1970-01-01 of a yyyymmdd date.
int64_t dayNumber(int date)
{
    int64_t y = date / 10000;
    const int m = date / 100 % 100, d = date % 100;
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr int kMinuteTagKind = 2;

bool hasMinuteDates(int period) { return tagKindOfPeriod(period) == kMinuteTagKind; }

// Month and day of a packed minute time, in their order.
int monthDay(int date) { return (date >> 11) & 0x1FF; }

// Minute dates carry no year: they are places on the year's round of minutes, a leap year's so
// that 02-29 has one.
constexpr int64_t kYearMinutes = int64_t(366) * 24 * 60;

int64_t minuteOfYear(int32_t date)
{
    static constexpr int kDaysBefore[12] = { 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335 };
    const int month = std::clamp((date >> 16) & 0xF, 1, 12), day = std::clamp((date >> 11) & 0x1F, 1, 31);
    return (int64_t(kDaysBefore[month - 1] + day - 1) * 24 + ((date >> 6) & 0x1F)) * 60 + (date & 0x3F);
}

// How far the minute date `to` lies after `from`, going on round the year.
int64_t minutesAfter(int32_t from, int32_t to)
{
    return ((minuteOfYear(to) - minuteOfYear(from)) % kYearMinutes + kYearMinutes) % kYearMinutes;
}

// A minute bar's key: its day, as year × 512 + month × 32 + day of the month, in its high bits,
// its place in the day in the low ones.
constexpr int64_t kDaysOfYearKey = 512;
constexpr int64_t kPlacesOfDayKey = 65536;

int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int64_t minuteKey(int64_t year, int month, int day, int within)
{
    return (year * kDaysOfYearKey + month * 32 + day) * kPlacesOfDayKey + within;
}

// Which bar of the period a date falls in, in the order of the bars: bars of one key are one
// bar, whichever minute of it (the newest so far, or its end) labels them. A minute bar of n
// minutes is its day and its bucket of the session's trading minutes, the opening minute joining
// the first bucket; a 1-minute bar its day and minute; a week bar its week from Monday, a month
// bar its month; a day bar its date. Minute dates carry no year: `year` counts it from another.
int64_t barKey(int period, int date, int year, const TradingSession& session)
{
    if (period == kCycleWeek)
        return (dayNumber(date) + 3) / 7;
    if (period == kCycleMonth)
        return date / 100;
    if (!hasMinuteDates(period))
        return date;
    const int minuteOfDay = ((date >> 6) & 0x1F) * 60 + (date & 0x3F);
    const int minutes = minutesOfPeriod(period);
    int within = minuteOfDay;
    if (minutes > 0) {
        const int t = session.tradingMinute(minuteOfDay);
        within = t <= 0 ? 0 : (t - 1) / minutes;
    }
    return minuteKey(year, (date >> 16) & 0xF, (date >> 11) & 0x1F, within);
}

// The keys of a series' bars, which are in time order: the newest minute bar is of year
// `newestYear`, and going back a year is gone wherever the month and day go up. Returns the
// year of the oldest bar.
int seriesKeys(int period, const KLineSeries& bars, int newestYear, const TradingSession& session,
               std::vector<int64_t>& keys)
{
    keys.resize(bars.size());
    int year = newestYear;
    for (size_t i = bars.size(); i-- > 0;) {
        if (hasMinuteDates(period) && i + 1 < bars.size() && monthDay(bars[i].date) > monthDay(bars[i + 1].date))
            --year;
        keys[i] = barKey(period, bars[i].date, year, session);
    }
    return year;
}

// Whether the bar of key `next` is the one right after the bar of key `held` (keys of one
// series, barKey), none between: the next week or month; a day bar the next weekday (a holiday
// between counts as a bar missing); a minute bar the next bar of the same day. Across days the
// minute bars of a session's close and the next open cannot be told adjacent: a gap.
bool barFollows(int period, int64_t held, int64_t next, const TradingSession& session)
{
    if (period == kCycleWeek)
        return next == held + 1;
    if (period == kCycleMonth)
        return next == (held % 100 == 12 ? (held / 100 + 1) * 100 + 1 : held + 1);
    if (!hasMinuteDates(period)) {
        // The first day after the held one that opens a session. Days since 1970-01-01, a
        // Thursday (weekday 5, Sunday counted 1).
        int64_t day = dayNumber(int(held)) + 1;
        while (!TradingSession::opensOn(int(((day + 4) % 7 + 7) % 7) + 1))
            ++day;
        return dayNumber(int(next)) == day;
    }
    if (floorDiv(held, kPlacesOfDayKey) != floorDiv(next, kPlacesOfDayKey))
        return false;
    const int a = int(held - floorDiv(held, kPlacesOfDayKey) * kPlacesOfDayKey);
    const int b = int(next - floorDiv(next, kPlacesOfDayKey) * kPlacesOfDayKey);
    // 1-minute bars are placed by their minute of the day; the others by their bucket.
    if (minutesOfPeriod(period) <= 0) {
        const int from = session.tradingMinute(a);
        return from > 0 && session.tradingMinute(b) == from + 1 && b > a;
    }
    return b == a + 1;
}

// The first key a minute bar within the chart's reach may have (minuteReachMonth), its newest
// bar's key given.
int64_t minuteReachKey(int64_t newestKey)
{
    const int64_t newestDay = floorDiv(newestKey, kPlacesOfDayKey);
    const int64_t year = floorDiv(newestDay, kDaysOfYearKey);
    const int ofYear = int(newestDay - year * kDaysOfYearKey);
    const YearMonth reach = minuteReachMonth({ int(year), ofYear / 32 });
    return minuteKey(reach.year, reach.month, ofYear % 32 + 1, 0);
}

// The values other answers wrote onto a day's bar (daily DDX, DDY, DDZ, the main-capital line,
// the buy/sell mark) stay with that day when a newer form of the bar takes its place.
void keepDayValues(const KLineItem& held, KLineItem& fresh)
{
    if (fresh.date != held.date)
        return;
    fresh.ddxvalue = held.ddxvalue;
    fresh.ddyvalue = held.ddyvalue;
    fresh.ddzvalue = held.ddzvalue;
    fresh.suplvalue = held.suplvalue;
    if (fresh.ktype == kCycleDay && held.bsitem)
        fresh.bsitem = held.bsitem;
}

void relink(KLineSeries& bars)
{
    const KLineItem* previous = nullptr;
    for (KLineItem& bar : bars) {
        bar.preKItem = previous;
        previous = &bar;
    }
}

// Reads a 2944 answer into bars. The count is checked against the payload before anything is
// read, so a lying answer is refused whole.
bool readBars(const uint8_t* payload, int length, const char* period, KLineSeries& bars)
{
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    const int8_t hasPosition = r.i8();
    const int16_t count = r.i16();
    if (!r.ok())
        return false;
    bars.clear();
    if (count <= 0)
        return true;
    const size_t barSize = kBarSize + (hasPosition == 1 ? kPositionSize : 0);
    if (r.remaining() < size_t(count) * barSize)
        return false;
    const int ktype = ktypeOfPeriodClass(period);
    bars.resize(size_t(count));
    for (KLineItem& bar : bars) {
        bar.date = r.i32();
        bar.open = r.i32();
        bar.high = r.i32();
        bar.low = r.i32();
        bar.close = r.i32();
        bar.vol = r.i32();
        bar.amount = r.i32();
        if (hasPosition == 1)
            bar.position = r.i32();
        bar.ktype = ktype;
    }
    return r.ok();
}

} // namespace

void DataEngine::requestKline(const char* code, int8_t type, int32_t enddate, uint16_t num)
{
    loadKline(code, type, enddate, num, false);
}

void DataEngine::loadKline(const char* code, int8_t type, int32_t enddate, uint16_t num, bool keepHeld)
{
    keepHeld = keepHeld && holdsKline(code, type);
    kline_type = type;
    klineCatchUpOut = false;
    m_klineAsking->stopKlineWait();
    if (!keepHeld) {
        margKLineRefreshNum = leastRefreshBars(type);
        stk_kline.clear();
        stk_klineHeld = false;
        klineHistoryEnd = 0;
        ddxBeginDate = ddxEndDate = ddyBeginDate = ddyEndDate = ddzBeginDate = ddzEndDate = 0;
    }

    const int codeSize = writeString(code, nullptr);
    const int payloadSize = codeSize + 7;
    if (kHeaderSize + payloadSize > kRequestCapacity) {
        base::log::system("--忽略K线请求: 代码过长--");
        return;
    }
    klineCode = code;
    uint8_t buffer[kRequestCapacity];
    setHeader(buffer, kKline, payloadSize);
    buffer[3] = 2;  // a compressed answer is welcome
    uint8_t* p = buffer + kHeaderSize;
    p += writeString(code, p);
    *p++ = static_cast<uint8_t>(type);
    std::memcpy(p, &enddate, 4);
    p += 4;
    std::memcpy(p, &num, 2);
    builderTag(tagKindOfPeriod(type), kKline);
    roomIn(m_klineAsking->klineAsks()).askedWhole(requestBlock(), { 0, 0, __ctag, num, 0, 0 });
    sendRequest(buffer, kHeaderSize + payloadSize);
}

bool DataEngine::holdsKline(const char* code, int8_t type) const
{
    return hasKlineBars() && kline_type == type && code && klineCode == code;
}

void DataEngine::requestKlineToNow(const char* code, int8_t type)
{
    const bool held = holdsKline(code, type);
    if (!held || !securitystaticlist || securitystaticlist->code != code || m_klineAsking->klineAsks().reloading()) {
        loadKline(code, type, 0, kKLineChartBars, held);
        return;
    }
    base::log::system("--K线补至最新--");
    klineCatchUpOut = true;
    requestMargKline(1, kKLineChartBars);
}

void DataEngine::requestMargKline(int margType, int num)
{
    if (!securitystaticlist || securitystaticlist->code.empty())
        return;
    const std::string& code = securitystaticlist->code;
    // Answers of the series were dropped while it had lost track: what is held is no base to
    // build on, and a fresh load takes its place, the bars held on show until it comes.
    if (m_klineAsking->klineAsks().reloading()) {
        base::log::system("--K线重新全量请求--");
        loadKline(std::string(code).c_str(), int8_t(kline_type), 0, kKLineChartBars, true);
        return;
    }
    if (stk_kline.empty())
        return;
    // An empty page said nothing is older: asking again would only bring another.
    if (margType == 0 && klineHistoryEnd != 0 && stk_kline.front().date == klineHistoryEnd)
        return;
    const KlineAsk ask = margType == 0 ? KlineAsk::History : KlineAsk::Refresh;
    // First, so that a lost answer's connection goes before anything is told by what is out.
    const bool awaited = m_klineAsking->klineAnswerAwaited();
    // A page out goes out once: asked again, its second answer would be taken for the next page.
    if (ask == KlineAsk::History && m_klineAsking->klineAsks().isOut({ int32_t(ask), stk_kline.front().date }))
        return;
    if (awaited) {
        m_klineAsking->waitForKline(ask, num);
        return;
    }
    const int codeSize = writeString(code.c_str(), nullptr);
    const int payloadSize = codeSize + 7;
    if (kHeaderSize + payloadSize > kRequestCapacity) {
        base::log::system("--忽略K线请求: 代码过长--");
        return;
    }
    margKLineType = margType;
    margKLineNum = num;
    const int32_t date = margType != 0 ? 0 : stk_kline.front().date;
    const uint16_t count = static_cast<uint16_t>(num);
    uint8_t buffer[kRequestCapacity];
    setHeader(buffer, kKline, payloadSize);
    buffer[3] = 2;
    uint8_t* p = buffer + kHeaderSize;
    p += writeString(code.c_str(), p);
    *p++ = static_cast<uint8_t>(kline_type);
    std::memcpy(p, &date, 4);
    p += 4;
    std::memcpy(p, &count, 2);
    builderTag(tagKindOfPeriod(kline_type), kKline);
    // Its answer is told by the held bars it adjoins: a page's end at the oldest, a refresh's
    // reach from the newest on.
    roomIn(m_klineAsking->klineAsks()).askedFrom(int32_t(stk_kline.size()), requestBlock(),
                                { int32_t(ask), ask == KlineAsk::History ? date : num, __ctag, int32_t(count),
                                  stk_kline.front().date, stk_kline.back().date });
    sendRequest(buffer, kHeaderSize + payloadSize);
}

size_t DataEngine::klineAnswersAwaited() const
{
    return m_klineAsking->klineAsks().outstanding();
}

SeriesAsks::Verdict DataEngine::nextKlineAnswer() const
{
    return m_klineAsking->klineAsks().next(SIZE_MAX);
}

void DataEngine::requestFuturesMargKLine(int margType, int num)
{
    requestMargKline(margType, num);
}

void (*DataEngine::techAfterAnswer)(DataEngine& engine) = nullptr;

void DataEngine::parseKline(const uint8_t* payload, int length, const char* period)
{
    KLineSeries bars;
    if (!readBars(payload, length, period, bars)) {
        base::log::system("--忽略K线数据--");
        return;
    }
    base::log::system("--解析全量K线--");
    stk_kline = std::move(bars);
    stk_klineHeld = true;
    keepKlineWithinReach();
    relink(stk_kline);
    if (techAfterAnswer)
        techAfterAnswer(*this);
}

void DataEngine::parseMargKline(const uint8_t* payload, int length, const char* period)
{
    applyMargKline(payload, length, period, margKLineType == 0 ? KlineAsk::History : KlineAsk::Refresh,
                   margKLineType == 0 ? 0 : margKLineNum);
}

bool DataEngine::applyMargKline(const uint8_t* payload, int length, const char* period, KlineAsk ask, int asked)
{
    if (stk_kline.empty())
        return false;
    KLineSeries answer;
    if (!readBars(payload, length, period, answer)) {
        base::log::system("--忽略K线数据--");
        return false;
    }
    base::log::system("--解析增量K线--");
    bool askAgain = false;
    if (ask == KlineAsk::History)
        mergeHistory(answer, asked);
    else
        askAgain = mergeRefresh(answer, asked);
    relink(stk_kline);
    if (techAfterAnswer)
        techAfterAnswer(*this);
    return askAgain;
}

const TradingSession& DataEngine::klineSession() const
{
    return securitystaticlist ? TradingSession::of(securitystaticlist->market, securitystaticlist->type)
                              : TradingSession::of(0, 0);
}

// A K-line answer is told by its tag byte (its period class and the security's request id), its
// bar count (no more than asked for) and the date of its newest bar: a history page's is no newer
// than the oldest bar held when it was asked, and lies the nearer the less it goes back; a
// refresh's is no older than the newest bar held then, and lies the nearer the less it goes on.
// Minute dates carry no year: they are places on the year's round, a page's measured going back
// from the oldest bar held, a refresh's going on from the newest. The distance orders requests of
// one kind; K-line asks go out one at a time (KlineAsking), since across a gap of weeks an answer
// can lie nearer to the other kind's request than to its own.
int64_t DataEngine::klineAnswerReach(int tag, int count, int32_t newest, bool whole,
                                     const SeriesAsks::Detail& asked) const
{
    if (asked.tag >= 0 && asked.tag != tag)
        return SeriesAsks::kNoFit;
    if (count > 0 && asked.most > 0 && count > asked.most)
        return SeriesAsks::kNoFit;
    if (whole || newest == 0 || asked.oldest == 0 || asked.newest == 0)
        return SeriesAsks::kUnmeasured;
    const bool page = KlineAsk(asked.kind) == KlineAsk::History;
    if ((tag >> 6) != kMinuteTagKind) {
        if (page)
            return newest <= asked.oldest ? std::max<int64_t>(0, dayNumber(asked.oldest) - dayNumber(newest))
                                          : SeriesAsks::kNoFit;
        return newest >= asked.newest ? std::max<int64_t>(0, dayNumber(newest) - dayNumber(asked.newest))
                                      : SeriesAsks::kNoFit;
    }
    return page ? minutesAfter(newest, asked.oldest) : minutesAfter(asked.newest, newest);
}

// The page asked before that date brought nothing: the series begins there.
void DataEngine::endKlineHistory(int32_t askedDate)
{
    if (stk_kline.empty())
        return;
    const int32_t oldest = askedDate != 0 ? askedDate : stk_kline.front().date;
    if (oldest != stk_kline.front().date || klineHistoryEnd == oldest)
        return;
    klineHistoryEnd = oldest;
    base::log::system("--K线历史已到最早--");
}

// Older bars go in front, as they came: those not older than the oldest held bar are held
// already, and minute bars eleven months behind the newest held are past the chart's reach: a
// page that brings them ends its history. A page asked for before another date went out while the series
// changed under it.
void DataEngine::mergeHistory(KLineSeries& answer, int askedDate)
{
    if (answer.empty()) {
        endKlineHistory(askedDate);
        return;
    }
    const int oldest = stk_kline.front().date;
    if (askedDate != 0 && askedDate != oldest) {
        base::log::system("--忽略过期的K线历史--");
        return;
    }
    const int period = kline_type;
    const TradingSession& session = klineSession();
    std::vector<int64_t> held, page;
    const int oldestYear = seriesKeys(period, stk_kline, 0, session, held);
    seriesKeys(period, answer, monthDay(answer.back().date) > monthDay(oldest) ? oldestYear - 1 : oldestYear, session,
               page);
    const int64_t first = held.front();
    const auto end = std::lower_bound(page.begin(), page.end(), first);
    auto begin = page.begin();
    if (hasMinuteDates(period))
        begin = std::min(end, std::lower_bound(page.begin(), end, minuteReachKey(held.back())));
    stk_kline.insert(stk_kline.begin(), std::make_move_iterator(answer.begin() + (begin - page.begin())),
                     std::make_move_iterator(answer.begin() + (end - page.begin())));
    if (begin != page.begin())
        endKlineHistory(0);
}

int DataEngine::klineIndexFrom(int32_t date) const
{
    return klinePlaceOf(date).index;
}

int DataEngine::klineIndexOf(int32_t date) const
{
    const KlinePlace place = klinePlaceOf(date);
    return place.held ? place.index : -1;
}

DataEngine::KlinePlace DataEngine::klinePlaceOf(int32_t date) const
{
    const KLineSeries& bars = stk_kline;
    if (bars.empty())
        return { 0, false };
    const int period = kline_type;
    const TradingSession& session = klineSession();
    if (!hasMinuteDates(period)) {
        const int64_t key = barKey(period, date, 0, session);
        const auto at = std::partition_point(bars.begin(), bars.end(), [&](const KLineItem& bar) {
            return barKey(period, bar.date, 0, session) < key;
        });
        return { int(at - bars.begin()), at != bars.end() && barKey(period, at->date, 0, session) == key };
    }
    // Going back from the newest bar, a year is gone wherever the month and day go up.
    const int64_t newest = barKey(period, bars.back().date, 0, session);
    const int64_t key = barKey(period, date, barKey(period, date, 0, session) <= newest ? 0 : -1, session);
    int year = 0;
    size_t at = bars.size();
    bool held = false;
    for (; at > 0; --at) {
        if (at < bars.size() && monthDay(bars[at - 1].date) > monthDay(bars[at].date))
            --year;
        const int64_t barKeyNow = barKey(period, bars[at - 1].date, year, session);
        if (barKeyNow < key)
            break;
        held = barKeyNow == key;
    }
    return { int(at), held };
}

// Minute bars fallen eleven months behind the newest as it moved on, or brought so far back by an
// answer that stands for the whole series (a broker's gap of months), are let go: the history
// ends at the oldest bar left. `keys` are the bars'.
void DataEngine::keepKlineWithinReach()
{
    if (!hasMinuteDates(kline_type))
        return;
    std::vector<int64_t> keys;
    seriesKeys(kline_type, stk_kline, 0, klineSession(), keys);
    keepKlineWithinReach(keys);
}

void DataEngine::keepKlineWithinReach(const std::vector<int64_t>& keys)
{
    if (!hasMinuteDates(kline_type) || keys.size() != stk_kline.size() || keys.empty())
        return;
    const auto out = std::lower_bound(keys.begin(), keys.end(), minuteReachKey(keys.back())) - keys.begin();
    if (out == 0)
        return;
    stk_kline.erase(stk_kline.begin(), stk_kline.begin() + out);
    endKlineHistory(0);
}

// Each of the newest bars takes the place of the held bar of its key, or comes after the newest
// held bar, or between two held bars; one older than every held bar is the history pages'. An
// answer that does not reach back to the newest held bar may have left bars out before it: it is
// put aside and a full chart's worth is asked for, and when even that does not reach back it
// stands for the whole series, as a fresh load's would. An answer with fewer bars than asked
// left nothing out. The next refresh asks for twice the bars this one brought from the newest
// held bar on; after a break's catch-up, whose bars tell how long the chart was away and not how
// fast they come, it asks the least: the bar in progress and the one before.
bool DataEngine::mergeRefresh(KLineSeries& answer, int asked)
{
    const bool caughtUp = asked >= kKLineChartBars && std::exchange(klineCatchUpOut, false);
    if (answer.empty())
        return false;
    const int period = kline_type;
    const TradingSession& session = klineSession();
    const int least = leastRefreshBars(period);
    std::vector<int64_t> held, fresh;
    seriesKeys(period, stk_kline, 0, session, held);
    // The newest bars are no older than the newest held: an earlier day of the year is a later year.
    seriesKeys(period, answer, monthDay(answer.back().date) < monthDay(stk_kline.back().date) ? 1 : 0, session,
               fresh);
    const int64_t newestHeld = held.back();
    // A chart's worth whose oldest bar comes right after the newest held bar joins it: nothing is
    // missing, and the pages held stay. Fewer asked for, a chart's worth brings the newest held bar
    // again, with what it became since.
    const bool joins = asked >= kKLineChartBars && barFollows(period, newestHeld, fresh.front(), session);
    if (fresh.front() > newestHeld && asked > 0 && int(answer.size()) >= asked && !joins) {
        if (asked < kKLineChartBars) {
            margKLineRefreshNum = kKLineChartBars;
            return true;
        }
        stk_kline = std::move(answer);
        margKLineRefreshNum = least;
        keepKlineWithinReach();
        return false;
    }
    int sinceNewest = 0;
    for (size_t i = 0; i < answer.size(); ++i) {
        const int64_t key = fresh[i];
        sinceNewest += key >= newestHeld;
        const auto at = std::lower_bound(held.begin(), held.end(), key);
        const auto place = stk_kline.begin() + (at - held.begin());
        if (at != held.end() && *at == key) {
            keepDayValues(*place, answer[i]);
            *place = std::move(answer[i]);
        } else if (at != held.begin()) {
            stk_kline.insert(place, std::move(answer[i]));
            held.insert(at, key);
        }
    }
    margKLineRefreshNum = caughtUp ? least : std::clamp(2 * sinceNewest, least, kKLineChartBars);
    keepKlineWithinReach(held);
    return false;
}

void DataEngine::clearKlineData()
{
    stk_kline.clear();
    stk_klineHeld = false;
    klineHistoryEnd = 0;
    m_klineAsking->stopKlineWait();
    margKLineRefreshNum = leastRefreshBars(kline_type);
    klineCatchUpOut = false;
    if (m_ktech)
        m_ktech->clear();
    strBSInfo.clear();
    stockERList.clear();
    ddxBeginDate = ddxEndDate = ddyBeginDate = ddyEndDate = ddzBeginDate = ddzEndDate = 0;
    capLineBeginDate = capLineEndDate = bsInfoBeginDate = bsInfoEndDate = requestDate = 0;
}
