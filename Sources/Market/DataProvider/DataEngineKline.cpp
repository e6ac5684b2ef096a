#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Market/DataProvider/SecurityStatic.h"

#include <cstring>

namespace {

constexpr int kKlineType = 2944;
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
    setHeader(buffer, kKlineType, payloadSize);
    buffer[3] = 2;  // a compressed answer is welcome
    uint8_t* p = buffer + kHeaderSize;
    p += writeString(code, p);
    *p++ = static_cast<uint8_t>(type);
    std::memcpy(p, &enddate, 4);
    p += 4;
    std::memcpy(p, &num, 2);
    builderTag(tagKindOfPeriod(type), kKlineType);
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
    const int32_t date = margType != 0 ? 0 : stk_kline.front().date;
    const uint16_t count = static_cast<uint16_t>(num);
    uint8_t buffer[kRequestCapacity];
    setHeader(buffer, kKlineType, payloadSize);
    buffer[3] = 2;
    uint8_t* p = buffer + kHeaderSize;
    p += writeString(code.c_str(), p);
    *p++ = static_cast<uint8_t>(kline_type);
    std::memcpy(p, &date, 4);
    p += 4;
    std::memcpy(p, &count, 2);
    builderTag(tagKindOfPeriod(kline_type), kKlineType);
    sendRequest(buffer, kHeaderSize + payloadSize);
}

void DataEngine::requestFuturesMargKLine(int margType, int num)
{
    requestMargKline(margType, num);
}

void (*DataEngine::kTechAfterAnswer)(DataEngine& engine) = nullptr;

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
    if (kTechAfterAnswer)
        kTechAfterAnswer(*this);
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
        const size_t last = stk_kline.size() - 1;
        const int lastDate = stk_kline[last].date;
        const int beforeLastDate = stk_kline[last > 0 ? last - 1 : last].date;
        const bool minuteBars = period && period[0] == '2' && minutesOfPeriod(kline_type) > 0;
        bool lastReplaced = false;
        bool firstTaken = false;
        for (KLineItem& bar : answer) {
            if (bar.date < stk_kline.back().date)
                continue;
            bool replace;
            if (minuteBars)
                replace = !generateNewKline(kline_type, beforeLastDate, bar.date) && !lastReplaced;
            else
                replace = !firstTaken && bar.date == lastDate;
            firstTaken = true;
            if (!replace) {
                stk_kline.push_back(std::move(bar));
                continue;
            }
            KLineItem& held = stk_kline[last];
            if (bar.ktype == kCycleDay && held.bsitem)
                bar.bsitem = held.bsitem;  // the buy/sell mark stays with its day
            held = std::move(bar);
            lastReplaced = true;
        }
    }
    relink(stk_kline);
    if (kTechAfterAnswer)
        kTechAfterAnswer(*this);
}

bool DataEngine::generateNewKline(int period, int prevDate, int curDate)
{
    const int minutes = minutesOfPeriod(period);
    if (minutes == 0)
        return false;
    auto minuteOfDay = [](int t) { return ((t >> 6) & 0x1F) * 60 + (t & 0x3F); };
    return minuteOfDay(curDate) - minuteOfDay(prevDate) > minutes;
}

void DataEngine::clearKlineData()
{
    stk_kline.clear();
    stk_klineHeld = false;
    if (m_ktech)
        m_ktech->clear();
    strBSInfo.clear();
    stockERList.clear();
    ddxBeginDate = ddxEndDate = ddyBeginDate = ddyEndDate = ddzBeginDate = ddzEndDate = 0;
    capLineBeginDate = capLineEndDate = bsInfoBeginDate = bsInfoEndDate = requestDate = 0;
}
