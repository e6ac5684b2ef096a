#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/SecurityStatic.h"

#include <algorithm>
#include <cstring>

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
constexpr int kRefreshMostBars = 100;

int leastRefreshBars(int period)
{
    return period == kCycleMin1 ? kRefreshLeastMinuteBars : kRefreshLeastBars;
}

// The trading minutes of a session day, 09:30 to 11:30 and 13:00 to 15:00.
constexpr int kSessionMinutes = 240;

// Trading minutes of a minute of the day: 09:30 is 0, 11:30 120, 13:01 121, 15:00 240 and on
// after it; the lunch break counts as 11:30 and anything before the open as 0.
int tradingMinute(int minuteOfDay)
{
    constexpr int open = 9 * 60 + 30, morningEnd = 11 * 60 + 30, afternoon = 13 * 60;
    if (minuteOfDay <= open)
        return 0;
    if (minuteOfDay <= morningEnd)
        return minuteOfDay - open;
    if (minuteOfDay <= afternoon)
        return morningEnd - open;
    return minuteOfDay - afternoon + (morningEnd - open);
}

// Trading minutes of a minute bar's packed date (the hour and minute in its low bits).
int tradingMinuteOfBar(int date)
{
    return tradingMinute(((date >> 6) & 0x1F) * 60 + (date & 0x3F));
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

// Which bar of the period a date falls in, in the order of the bars: bars of one key are one
// bar, whichever minute of it (the newest so far, or its end) labels them. A minute bar of n
// minutes is the day (month and day bits) and its bucket of trading minutes, the opening minute
// joining the first bucket; a week bar its week from Monday, a month bar its month; 1-minute and
// day bars their dates.
int64_t barKey(int period, int date)
{
    if (period == kCycleWeek)
        return (dayNumber(date) + 3) / 7;
    if (period == kCycleMonth)
        return date / 100;
    const int minutes = minutesOfPeriod(period);
    if (minutes <= 0)
        return date;
    const int t = tradingMinuteOfBar(date);
    return (int64_t(date >> 11) << 16) | (t <= 0 ? 0 : (t - 1) / minutes);
}

// A newer form of a held bar takes its place; the values other answers wrote onto the day's
// bar (daily DDX, DDY, DDZ, the main-capital line, the buy/sell mark) stay with that day.
void takeOver(KLineItem& held, KLineItem&& fresh)
{
    if (fresh.date == held.date) {
        fresh.ddxvalue = held.ddxvalue;
        fresh.ddyvalue = held.ddyvalue;
        fresh.ddzvalue = held.ddzvalue;
        fresh.suplvalue = held.suplvalue;
        if (fresh.ktype == kCycleDay && held.bsitem)
            fresh.bsitem = held.bsitem;
    }
    held = std::move(fresh);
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
    kline_type = type;
    margKLineRefreshNum = leastRefreshBars(type);
    stk_kline.clear();
    stk_klineHeld = false;
    ddxBeginDate = ddxEndDate = ddyBeginDate = ddyEndDate = ddzBeginDate = ddzEndDate = 0;

    const int codeSize = writeString(code, nullptr);
    const int payloadSize = codeSize + 7;
    if (kHeaderSize + payloadSize > kRequestCapacity) {
        base::log::system("--忽略K线请求: 代码过长--");
        return;
    }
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
    sendRequest(buffer, kHeaderSize + payloadSize);
}

void DataEngine::requestMargKline(int margType, int num)
{
    if (!securitystaticlist || securitystaticlist->code.empty() || stk_kline.empty())
        return;
    const std::string& code = securitystaticlist->code;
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
    sendRequest(buffer, kHeaderSize + payloadSize);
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
    relink(stk_kline);
    if (techAfterAnswer)
        techAfterAnswer(*this);
}

void DataEngine::parseMargKline(const uint8_t* payload, int length, const char* period)
{
    if (stk_kline.empty())
        return;
    KLineSeries answer;
    if (!readBars(payload, length, period, answer)) {
        base::log::system("--忽略K线数据--");
        return;
    }
    base::log::system("--解析增量K线--");
    if (margKLineType == 0) {
        // Older history goes in front, as it came.
        stk_kline.insert(stk_kline.begin(), std::make_move_iterator(answer.begin()),
                         std::make_move_iterator(answer.end()));
    } else {
        mergeRefresh(answer);
    }
    relink(stk_kline);
    if (techAfterAnswer)
        techAfterAnswer(*this);
}

// The newest bars: each takes the place of the held bar of its key, or comes after the newest
// held bar, or between two held bars (a gap an earlier answer left); one older than every held
// bar is left to the history pages. An answer that does not reach back to the newest held bar
// may have left bars out before it: the next refresh asks for twice as many, and an answer of a
// full chart's worth that still does not reach it stands for the whole series, as a full load's.
void DataEngine::mergeRefresh(KLineSeries& answer)
{
    const int period = kline_type;
    auto keyOf = [period](const KLineItem& bar) { return barKey(period, bar.date); };
    const int least = leastRefreshBars(period);
    if (answer.empty())
        return;
    const int64_t newestHeld = keyOf(stk_kline.back());
    const bool reachesBack = keyOf(answer.front()) <= newestHeld;
    const bool whole = int(answer.size()) < margKLineNum;  // the server had no more
    if (!reachesBack && !whole && int(answer.size()) >= kRefreshMostBars) {
        stk_kline = std::move(answer);
        margKLineRefreshNum = least;
        return;
    }
    int sinceNewest = 0;
    for (KLineItem& bar : answer) {
        const int64_t key = keyOf(bar);
        if (key >= newestHeld)
            ++sinceNewest;
        if (key > keyOf(stk_kline.back())) {
            stk_kline.push_back(std::move(bar));
            continue;
        }
        auto at = std::lower_bound(stk_kline.begin(), stk_kline.end(), key,
                                   [&](const KLineItem& held, int64_t k) { return keyOf(held) < k; });
        if (at != stk_kline.end() && keyOf(*at) == key)
            takeOver(*at, std::move(bar));
        else if (at != stk_kline.begin())
            stk_kline.insert(at, std::move(bar));
    }
    margKLineRefreshNum = reachesBack || whole ? std::clamp(2 * sinceNewest, least, kRefreshMostBars)
                                               : std::clamp(2 * std::max(margKLineNum, least), least, kRefreshMostBars);
}

bool DataEngine::generateNewKline(int period, int prevDate, int curDate)
{
    const int minutes = minutesOfPeriod(period);
    if (minutes <= 0)
        return false;
    // A later day counts from the one before it: the rest of that session, then this one's.
    const bool sameDay = (prevDate >> 11) == (curDate >> 11);
    const int between = sameDay ? tradingMinuteOfBar(curDate) - tradingMinuteOfBar(prevDate)
                                : kSessionMinutes - tradingMinuteOfBar(prevDate) + tradingMinuteOfBar(curDate);
    return between > minutes;
}

void DataEngine::clearKlineData()
{
    stk_kline.clear();
    stk_klineHeld = false;
    margKLineRefreshNum = leastRefreshBars(kline_type);
    if (m_ktech)
        m_ktech->clear();
    strBSInfo.clear();
    stockERList.clear();
    ddxBeginDate = ddxEndDate = ddyBeginDate = ddyEndDate = ddzBeginDate = ddzEndDate = 0;
    capLineBeginDate = capLineEndDate = bsInfoBeginDate = bsInfoEndDate = requestDate = 0;
}
