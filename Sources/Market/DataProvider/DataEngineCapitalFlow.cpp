/*
 * Requests and decodes the capital-flow family. Two kinds of answer are handled: the capital line
 * and the buy/sell points are laid over the bars already in stk_kline, while the others replace a
 * list or item of their own once fully read. The buy/sell answers do not say which bar they start
 * at, so the request leaves its date in requestDate and the parser finds the bar by it. The K-line
 * must therefore be loaded before the merged answers come, and the begin and end dates record
 * which bars have been covered.
 */
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/DataProvider/DailyValueMerge.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Foundation/Text.h"

#include <algorithm>
#include <cstring>

// The capital-flow family: order-size shares, the daily main-capital line and buy/sell points
// merged into the held bars, index contribution, capital-flow figures and index big orders.

using marketwire::available;
using marketwire::entriesFit;

namespace {

using marketcmd::kStockScatter;
using marketcmd::kCapitalLine;
using marketcmd::kIndexGX;
using marketcmd::kCapitalInfo;
using marketcmd::kIndexBigInfo;
using marketcmd::kBSPoint;

using CapitalRequest = marketwire::FixedRequest<107>;

// Codes and names of the index lists went through 100-byte buffers.
constexpr size_t kListTextMax = 99;
// One byte of tag, four 32-bit values and a 16-bit one: 1 + 16 + 2.
constexpr size_t kBSEntrySize = 19;

// Always consumes the whole string, so a long one cannot shift the fields behind it.
std::string listText(fnd::ByteReader& r)
{
    std::string_view text = r.strView();
    return std::string(text.substr(0, fnd::characterBoundary(text, kListTextMax, fnd::Charset::UTF8)));
}

float capitalValue(fnd::ByteReader& r)
{
    // The wire value is an offset from 50 in hundredths: 0 gives 50.0, -5000 gives 0.0 and 1234
    // gives 62.34. The sum is made in 32 bits, where the largest 16-bit value plus 5000 still
    // fits.
    return float(int32_t(r.i16()) + 5000) / 100.0f;
}

struct BSEntry {
    int8_t tag;
    int32_t udd, upp, ls, hs;
    int16_t d3;
};

// The answer's entries, or none when they run past the payload.
std::vector<BSEntry> readBSEntries(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    if (!entriesFit(r, n, kBSEntrySize)) {
        base::log::system("--忽略BS交易信息--");
        return {};
    }
    // Entries are read only after the size check, so the loop needs no test of the reader. An
    // empty result stands for a refused answer as well as for one with no entries.
    std::vector<BSEntry> entries(size_t(std::max<int16_t>(n, 0)));
    for (BSEntry& e : entries) {
        e.tag = r.i8();
        e.udd = r.i32();
        e.upp = r.i32();
        e.ls = r.i32();
        e.hs = r.i32();
        e.d3 = r.i16();
    }
    return entries;
}

// Only day bars take a mark; the mark's prices use the open security's decimals.
void attachBS(KLineItem& bar, const BSEntry& e, int32_t bit)
{
    if (bar.ktype != kCycleDay)
        return;
    // Each call makes a new item that takes the place of the bar's earlier one, so an answer
    // received twice leaves one mark on a bar. parsetag runs last, with all the fields filled in.
    auto item = std::make_shared<BSItem>();
    item->tag = e.tag;
    item->udd = e.udd;
    item->upp = e.upp;
    item->ls = e.ls;
    item->hs = e.hs;
    item->d3 = e.d3;
    item->bit = bit;
    bar.bsitem = item;
    item->parsetag();
}

// The first bar of an answer located by its dated bar k: start = k − n − 1; -1 when no bar
// matched. Returns how many leading entries are skipped through skip.
long firstBar(long k, size_t n, size_t& skip)
{
    skip = 0;
    if (k < 0)
        return -1;
    // A start before bar 0 turns into skipped entries: k = 3 and n = 5 give start -3, so entries 0
    // to 2 are passed over and entry 3 goes to bar 0.
    const long start = k - long(n) - 1;
    if (start < 0) {
        skip = size_t(-start);
        return 0;
    }
    return start;
}

} // namespace

void DataEngine::requestStockScatter(const char* code)
{
    CapitalRequest q;
    q.code(code);
    q.send(*this, kStockScatter, 0);
}

void DataEngine::requestCapitalLine(const char* code, int32_t date, int16_t len)
{
    CapitalRequest q;
    q.code(code);
    q.i32(date);
    q.i16(len);
    q.send(*this, kCapitalLine, 0);
}

void DataEngine::requestMargCapitalLine(int32_t date, int16_t len)
{
    // The answer is merged into the held bars, so nothing is asked without an open code and at
    // least one bar.
    if (marketwire::openCode(*this) && !stk_kline.empty())
        requestCapitalLine(marketwire::openCode(*this), date, len);
}

void DataEngine::requestIndexGX(const char* code, uint8_t type, uint16_t pos, uint16_t len)
{
    const size_t n = code ? std::strlen(code) : 0;
    // The four request parameters are kept in members as well as sent. A null code is kept and
    // sent as an empty one.
    fnd::safeCopy(indexmarkettypel, std::string_view(code ? code : "", n), fnd::Charset::UTF8);
    indexgx_bType = type;
    indexgx_wPos = int16_t(pos);
    indexgx_wNum = int16_t(len);
    // The market prefix alone, without a length; a shorter code leaves zero bytes.
    const char prefix[2] = { n > 0 ? code[0] : '\0', n > 1 ? code[1] : '\0' };
    CapitalRequest q;
    q.raw(prefix, 2);
    q.u8(type);
    q.u16(pos);
    q.u16(len);
    q.send(*this, kIndexGX, 0);
}

void DataEngine::requestCapitalInfo(const char* code)
{
    CapitalRequest q;
    q.code(code);
    q.send(*this, kCapitalInfo, 0);
}

void DataEngine::requestIndexBigInfo(const char* code, int16_t pos, int16_t len)
{
    // Only the first two characters go out, here through code() as a string, unlike the bare bytes
    // of requestIndexGX. A null code gives an empty prefix.
    const std::string prefix(code ? std::string_view(code).substr(0, 2) : std::string_view());
    CapitalRequest q;
    q.code(prefix.c_str());
    q.i16(pos);
    q.i16(len);
    q.send(*this, kIndexBigInfo, 0);
}

void DataEngine::requestBSPoint(const char* code, int32_t date, int16_t len)
{
    // Read back by the parser to find the bar the answer belongs to. A date of 0 makes
    // parseBSPoint count from the newest bar instead.
    requestDate = date;
    CapitalRequest q;
    q.code(code);
    q.i32(date);
    q.i16(len);
    q.send(*this, kBSPoint, 0);
}

void DataEngine::requestMargeBSPoint(int32_t date, int16_t len, int type)
{
    if (!marketwire::openCode(*this) || stk_kline.empty())
        return;
    requestDate = date;
    CapitalRequest q;
    q.code(marketwire::openCode(*this));
    q.i32(date);
    q.i16(len);
    // The tag tells the dispatcher which end of the bars is extended: type 0 goes out as 1 and the
    // others as 2, and the dispatcher subtracts 1 again. Tag 0 is left to the full request of
    // requestBSPoint.
    q.send(*this, kBSPoint, type == 0 ? 1 : 2);
}

void DataEngine::parseStockScatter(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    auto item = std::make_unique<StockScatterItem>();
    // The table is in wire order, buys before sells, so its order must not change. Each value
    // takes 16 bits on the wire and is widened into a 32-bit field.
    int32_t* const fields[] = { &item->midper_buy,  &item->bigper_buy,  &item->bigbigper_buy,
                                &item->midper_sell, &item->bigper_sell, &item->bigbigper_sell };
    for (int32_t* field : fields)
        *field = r.i16();
    if (!r.ok()) {
        base::log::system("--忽略成交单分布--");
        return;
    }
    base::log::system("--请求成交单分布--");
    stockscatteritem = std::move(item);
}

void DataEngine::parseCapitalLine(const uint8_t* payload, int length)
{
    base::log::system("--请求主力资金线--");
    // This call and the one in parseMargCapitalLine write the same bar field and the same date
    // range; they differ only in the last argument.
    mergeDailyValues(stk_kline, payload, length, 6, capitalValue, &KLineItem::suplvalue, capLineBeginDate,
                     capLineEndDate, false);
}

void DataEngine::parseMargCapitalLine(const uint8_t* payload, int length)
{
    base::log::system("--请求增量主力资金线--");
    mergeDailyValues(stk_kline, payload, length, 6, capitalValue, &KLineItem::suplvalue, capLineBeginDate,
                     capLineEndDate, true);
}

void DataEngine::parseIndexGX(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    std::vector<IndexGXItem> rows;
    // The count comes from the wire, so the reserve is capped by what the payload could hold. The
    // smallest row has 10 bytes: two empty strings of 2 each, a 4-byte and a 2-byte value.
    rows.reserve(std::min(size_t(std::max<int16_t>(n, 0)), r.remaining() / 10));
    for (int i = 0; i < n && r.ok(); ++i) {
        IndexGXItem row;
        row.code = listText(r);
        row.name = listText(r);
        row.bit = r.i32();
        row.value = r.i16();
        // A row cut off by the end of the payload is not added, and the test after the loop then
        // refuses the whole answer.
        if (r.ok())
            rows.push_back(std::move(row));
    }
    if (!r.ok()) {
        base::log::system("--忽略指数贡献--");
        return;
    }
    base::log::system("--请求指数贡献--");
    indexgxlist = std::move(rows);
}

void DataEngine::parseCapitalInfo(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    auto info = std::make_unique<CapitalInfoItem>();
    info->sellcount = r.i32();
    info->sellave = r.i32();
    info->buycount = r.i32();
    info->buyave = r.i32();
    info->ddx = r.i16();
    info->dc = r.i32();
    info->bigbig_buy = r.i32();
    info->bigbig_sell = r.i32();
    info->big_buy = r.i32();
    info->big_sell = r.i32();
    info->mid_buy = r.i32();
    info->mid_sell = r.i32();
    if (!r.ok()) {
        base::log::system("--忽略资金流向信息--");
        return;
    }
    base::log::system("--请求资金流向信息--");
    capitalinfoitem = std::move(info);
}

void DataEngine::parseIndexBigInfo(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    // Read only to move past it to the count.
    r.i16();
    const int16_t n = r.i16();
    std::vector<IndexBigItem> rows;
    // The smallest row here has 11 bytes: two empty strings of 2 each, then 1, 2 and 4 bytes.
    rows.reserve(std::min(size_t(std::max<int16_t>(n, 0)), r.remaining() / 11));
    for (int i = 0; i < n && r.ok(); ++i) {
        IndexBigItem row;
        row.code = listText(r);
        row.name = listText(r);
        row.type = r.i8();
        row.time = r.i16();
        row.vol = r.i32();
        if (r.ok())
            rows.push_back(std::move(row));
    }
    if (!r.ok()) {
        base::log::system("--忽略大盘指数的大单交易信息--");
        return;
    }
    base::log::system("--请求大盘指数的大单交易信息--");
    // Turns the wire order round, so the row sent last stands first in the held list.
    std::reverse(rows.begin(), rows.end());
    indexbiglist = std::move(rows);
}

void DataEngine::parseBSPoint(const uint8_t* payload, int length)
{
    base::log::system("--请求全量BS交易信息--");
    if (stk_kline.empty())
        return;
    const std::vector<BSEntry> entries = readBSEntries(payload, length);
    const size_t bars = stk_kline.size();
    const size_t n = entries.size();
    size_t skip = 0;
    long first;
    if (requestDate == 0) {
        // The answer covers the newest n bars.
        first = n <= bars ? long(bars - n) : -1;
    } else {
        long k = -1;
        // The empty check above keeps bars - 1 from wrapping. Bar 0 needs no look: a match there
        // would make firstBar skip n + 1 entries, more than the answer has.
        for (size_t i = bars - 1; i >= 1; --i) {
            if (stk_kline[i].date == requestDate) {
                k = long(i);
                break;
            }
        }
        first = firstBar(k, n, skip);
    }
    if (first < 0)
        return;
    // Without a static record the marks get 0 decimals.
    const int32_t bit = securitystaticlist ? securitystaticlist->median : 0;
    size_t bar = size_t(first);
    bool placed = false;
    for (size_t e = skip; e < n && bar < bars; ++e, ++bar) {
        attachBS(stk_kline[bar], entries[e], bit);
        if (!placed)
            bsInfoBeginDate = stk_kline[bar].date;
        // The end date moves with each bar and so finishes on the last one reached; the begin date
        // is set once, by the first.
        bsInfoEndDate = stk_kline[bar].date;
        placed = true;
    }
}

void DataEngine::parseMargeBSPoint(const uint8_t* payload, int length, int type)
{
    base::log::system(type == 0 ? "--请求头增量BS交易信息--" : "--请求尾增量BS交易信息--");
    if (stk_kline.empty())
        return;
    const std::vector<BSEntry> entries = readBSEntries(payload, length);
    const size_t bars = stk_kline.size();
    const size_t n = entries.size();
    long k = -1;
    // A head increment looks from the oldest bar and a tail increment from the newest. Should a
    // date occur on several bars, the match nearest the extended end wins.
    if (type == 0) {
        for (size_t i = 0; i < bars && k < 0; ++i)
            if (stk_kline[i].date == requestDate)
                k = long(i);
    } else {
        for (size_t i = bars; i-- > 0 && k < 0;)
            if (stk_kline[i].date == requestDate)
                k = long(i);
    }
    size_t skip = 0;
    const long first = firstBar(k, n, skip);
    if (first < 0)
        return;
    const int32_t bit = securitystaticlist ? securitystaticlist->median : 0;
    size_t bar = size_t(first);
    for (size_t e = skip; e < n && bar < bars; ++e, ++bar) {
        KLineItem& item = stk_kline[bar];
        attachBS(item, entries[e], bit);
        if (item.ktype != kCycleDay)
            continue;
        // The covered range only widens. The first entry placed may move the begin date back, the
        // answer's last entry may move the end date forward, and 0 means no date is set yet.
        if (type == 0 && e == skip && (bsInfoBeginDate == 0 || item.date < bsInfoBeginDate))
            bsInfoBeginDate = item.date;
        if (type != 0 && e == n - 1 && (bsInfoEndDate == 0 || item.date > bsInfoEndDate))
            bsInfoEndDate = item.date;
    }
}
