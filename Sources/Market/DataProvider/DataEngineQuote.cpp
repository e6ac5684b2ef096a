/*
 * Sends the requests for one open stock or index and decodes their answers into the engine's held
 * records. Minutes take two paths: a whole request drops the held series and parseMinute installs
 * a new one, while an incremental request asks from the number of minutes held and mergeMinutes
 * writes the answer over the end of the series. minuteAsks tracks what was asked and minutesDay
 * which day the series belongs to. The other answers replace their record outright, and the ladder
 * is derived from the held order book.
 */
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"

#include "Core/Log.h"
#include "Foundation/Dates.h"
#include "Foundation/ByteReader.h"
#include "Foundation/Text.h"

#include <algorithm>
#include <cstring>

// Requests and answers that follow one open stock or index: minutes, dynamic quote, order book
// and its Level-2 ladder, trade ticks, index breadth and the related-information text.

using marketwire::available;
using marketwire::entriesFit;

namespace {

using marketcmd::kMinute;
using marketcmd::kDynamic;
using marketcmd::kBuySell;
using marketcmd::kReport;
using marketcmd::kUpDown;
using marketcmd::kStockRelInfo;

// Each request is built in a buffer of this size, so a payload is at most 256 bytes.
constexpr int kRequestBuffer = 263;

// Four 32-bit numbers, as readQuoteMinute reads them. These sizes are compared with the bytes left
// before anything is read or allocated, so they must change along with the reads they describe.
constexpr size_t kMinuteRecordSize = 16;
constexpr size_t kDynamicSize = 64;
constexpr size_t kBookRecordSize = 8;
constexpr size_t kTickRecordSize = 12;
// Three 16-bit counts and four 32-bit numbers: 6 + 16 bytes.
constexpr size_t kUpDownSize = 22;
constexpr size_t kRelInfoTextMax = 24639;

using RequestBuilder = marketwire::FixedRequest<kRequestBuffer>;

// Whole and incremental answers share this 18-byte head. The record count follows it and is read
// by the callers.
void readMinuteHead(fnd::ByteReader& r, StkMinute& m)
{
    m.closeprice = r.i32();
    m.vol = r.i32();
    m.amount = r.i32();
    m.isbomb = r.u8() == 1;
    m.star = r.i8();
    m.pos = r.i32();
}

void readQuoteMinute(fnd::ByteReader& r, StkMinuteItem& item)
{
    item.time = r.i32();
    item.price = r.i32();
    item.vol = r.i32();
    item.ave = r.i32();
}

} // namespace

void DataEngine::requestMinute(const char* code)
{
    // Dropping the series first means that until the new one arrives requestMargMinute sends
    // nothing and a late incremental answer is ignored, so minutes of the previous security cannot
    // be extended with those of the next.
    stk_minute.reset();
    RequestBuilder b;
    b.code(code);
    b.i32(0);
    roomIn(minuteAsks).askedWhole(requestBlock());
    b.send(*this, kMinute, 0, marketwire::kAcceptCompressed);
}

void DataEngine::requestMargMinute()
{
    // The code comes from the static data and the starting place from the held series, so neither
    // can be missing.
    if (!securitystaticlist || !stk_minute)
        return;
    // While a reload is under way an increment has nothing sound to build on, so the whole series
    // is asked for again. The string copy keeps the code alive for the whole call, independent of
    // securitystaticlist.
    if (minuteAsks.reloading()) {
        requestMinute(std::string(securitystaticlist->code).c_str());
        return;
    }
    RequestBuilder b;
    b.code(securitystaticlist->code.c_str());
    // With 120 minutes held the request carries 120, and parseMargMinute places the answer from
    // index 119, so its first record replaces the last held minute. With none held, both start at
    // 0.
    const int32_t held = int32_t(stk_minute->mins.size());
    b.i32(held);
    roomIn(minuteAsks).askedFrom(held, requestBlock());
    b.send(*this, kMinute, 1, marketwire::kAcceptCompressed);
}

void DataEngine::requestDynamic(const char* code)
{
    RequestBuilder b;
    b.code(code);
    b.send(*this, kDynamic, 0);
}

void DataEngine::requestBuySell(const char* code)
{
    RequestBuilder b;
    b.code(code);
    b.send(*this, kBuySell, 0);
}

void DataEngine::requestReport(const char* code, int32_t pos, int16_t len)
{
    RequestBuilder b;
    b.code(code);
    b.i32(pos);
    b.i16(len);
    b.send(*this, kReport, 0);
}

void DataEngine::requestUpDown(const char* code)
{
    RequestBuilder b;
    b.code(code);
    b.send(*this, kUpDown, 0);
}

void DataEngine::requestStockRelInfo(const char* code, int16_t type, int32_t idd)
{
    // For any other type nothing is sent, and the remembered code stays that of the last request
    // made.
    if (type != 0 && type != 1)
        return;
    RequestBuilder b;
    b.code(code);
    b.i16(type);
    b.i32(idd);
    b.send(*this, kStockRelInfo, type);
    // The answer holds an id and a text but no code, so this is what tells which stock was asked
    // about. A null code is kept as an empty string, since assigning null to a string is not
    // allowed.
    stk_relInfoCode = code ? code : "";
}

// Every parse reads into a fresh record and replaces the held one only when the whole answer
// was there: a short answer, or counts running past it, leave the held record as it was.

void DataEngine::parseMinute(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    auto minute = std::make_unique<StkMinute>();
    readMinuteHead(r, *minute);
    minute->count = r.i16();
    if (!entriesFit(r, minute->count, kMinuteRecordSize)) {
        base::log::system("--忽略全量分钟线--");
        return;
    }
    if (minute->count > 0) {
        minute->mins.resize(size_t(minute->count));
        for (StkMinuteItem& item : minute->mins)
            readQuoteMinute(r, item);
    }
    stk_minute = std::move(minute);
    // Called once the new series is in place, so the day is noted for the series now held,
    // together with the connection count and the security.
    minutesDay.loaded(connectionCuts, fnd::Dates::now(), heldSecurity());
    base::log::system("--解析全量分钟线--");
}

void DataEngine::parseMargMinute(const uint8_t* payload, int length)
{
    // The empty case is separate because size() - 1 would wrap around to a huge index.
    if (stk_minute)
        mergeMinutes(payload, length, stk_minute->mins.empty() ? 0 : stk_minute->mins.size() - 1);
}

// The first record rewrites the minute the request asked from, which may have been incomplete.
void DataEngine::mergeMinutes(const uint8_t* payload, int length, size_t start)
{
    // A start equal to the size appends; one beyond it would leave a hole between held and new
    // minutes.
    if (!stk_minute || start > stk_minute->mins.size())
        return;
    fnd::ByteReader r(payload, available(length));
    // The head goes into a temporary so that the held values stay untouched until the count and
    // the day have been checked.
    StkMinute head;
    readMinuteHead(r, head);
    const int16_t count = r.i16();
    if (!entriesFit(r, count, kMinuteRecordSize)) {
        base::log::system("--忽略增量分钟线--");
        return;
    }
    StkMinute& held = *stk_minute;
    // Another time for the minute it rewrites: the broker has gone on to another day, which the
    // held one must not be pieced together with.
    const bool sameMinute = count <= 0 || start >= held.mins.size() || r.remaining() < 4
        || fnd::ByteReader(r).i32() == held.mins[start].time;
    // The time was read through a copy of the reader, so r still stands at the first record and
    // the loop below reads it in full. With no records, or a start just past the last held minute,
    // there is nothing to compare and the answer is accepted.
    if (!sameMinute) {
        base::log::system("--增量分钟线属另一交易日--");
        // false stands for the stock minutes; the futures merge passes true. Nothing of the held
        // series has been changed at this point.
        brokersDayLeft(false);
        return;
    }
    held.closeprice = head.closeprice;
    held.vol = head.vol;
    held.amount = head.amount;
    held.isbomb = head.isbomb;
    held.star = head.star;
    held.pos = head.pos;
    if (count > 0) {
        held.mins.reserve(std::max(held.mins.size(), start + size_t(count)));
        // With 120 held, start 119 and count 3, index 119 is rewritten and 120 and 121 are
        // appended, giving 122. As start is never past the size, each appended record lands
        // exactly at k.
        for (size_t k = start; k < start + size_t(count); ++k)
            readQuoteMinute(r, k < held.mins.size() ? held.mins[k] : held.mins.emplace_back());
    }
    minutesDay.continued(connectionCuts, fnd::Dates::now());
    base::log::system("--解析增量分钟线--");
}

void DataEngine::parseDynamic(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    // The layout is fixed at sixteen 32-bit numbers, so one check up front covers all the reads.
    // Bytes beyond them are ignored.
    if (r.remaining() < kDynamicSize) {
        base::log::system("--忽略动态数据--");
        return;
    }
    auto d = std::make_unique<Stkdynamic>();
    d->newprice = r.i32();
    d->vol = r.i32();
    d->amount = r.i32();
    d->high = r.i32();
    d->low = r.i32();
    d->open = r.i32();
    d->lastclose = r.i32();
    d->gb = r.i32();
    d->wb = r.i32();
    d->lb = r.i32();
    d->shindex = r.i32();
    d->shindexlast = r.i32();
    d->szindex = r.i32();
    d->szindexlast = r.i32();
    d->innervol = r.i32();
    d->xs = r.i32();
    // Copied out now because d is null after the move. quoteHeard runs last, when the new quote is
    // already held.
    const HeldDay::QuoteMark mark { d->newprice, d->vol, d->amount, d->open };
    stk_dynamic = std::move(d);
    base::log::system("--解析动态数据--");
    quoteHeard(mark, false);
}

void DataEngine::parseBuySell(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    auto book = std::make_unique<BuySellData>();
    book->lastclose = r.i32();
    book->count = r.i16();
    if (!entriesFit(r, book->count, kBookRecordSize)) {
        base::log::system("--忽略买卖盘数据--");
        return;
    }
    if (book->count > 0) {
        book->buysellitem.resize(size_t(book->count));
        for (BuySellItem& item : book->buysellitem) {
            item.price = r.i32();
            item.vol = r.i32();
        }
    }
    buyselldata = std::move(book);
    base::log::system("--解析买卖盘数据--");
}

void DataEngine::makeL2EXbuySellInfo()
{
    auto ladder = std::make_unique<L2EXbuySellInfo>();
    // Without a ten-entry book the ladder is still replaced, by one with an empty list, so readers
    // must check the list before indexing it.
    if (buyselldata && buyselldata->count == 10 && buyselldata->buysellitem.size() == 10) {
        // Sell 5 to sell 1 and buy 1 to buy 5 in the middle; the ten-level answer fills the ends.
        ladder->L2Exbuyselllist.resize(L2EXbuySellInfo::kSlots);
        // Book entry 0 goes to slot 5 and entry 9 to slot 14. Since a fresh ladder is made each
        // time, outer levels filled in earlier are gone and have to be filled after this call.
        for (int i = 5; i < 15; ++i) {
            const BuySellItem& level = buyselldata->buysellitem[size_t(i - 5)];
            ladder->L2Exbuyselllist[size_t(i)].price = level.price;
            ladder->L2Exbuyselllist[size_t(i)].vol = level.vol;
        }
    }
    l2exbuysellinfo = std::move(ladder);
}

void DataEngine::parseReport(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    auto page = std::make_unique<ReportData>();
    page->lastclose = r.i32();
    page->pos = r.i32();
    page->count = r.i16();
    if (!entriesFit(r, page->count, kTickRecordSize)) {
        base::log::system("--忽略成交明细--");
        return;
    }
    // A page without trades still replaces the held one, with an empty list.
    if (page->count > 0) {
        page->reportlist.resize(size_t(page->count));
        for (ReportItem& item : page->reportlist) {
            item.time = r.i32();
            item.price = r.i32();
            item.vol = r.i32();
        }
    }
    reportdata = std::move(page);
    base::log::system("--解析成交明细--");
}

void DataEngine::parseUpDown(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    if (r.remaining() < kUpDownSize) {
        base::log::system("--忽略涨跌家数--");
        return;
    }
    auto info = std::make_unique<UpDownInfo>();
    info->uprise = r.i16();
    info->pin = r.i16();
    info->downfall = r.i16();
    info->ave = r.i32();
    info->qave = r.i32();
    info->marketamount = r.i32();
    info->qmarketamount = r.i32();
    updowninfo = std::move(info);
    base::log::system("--解析涨跌家数--");
}

void DataEngine::parseStockRelInfo(const uint8_t* payload, int length)
{
    // Four bytes are just the id with no text behind it; such an answer leaves the held text
    // alone.
    if (length <= 4)
        return;
    fnd::ByteReader r(payload, available(length));
    const int32_t sid = r.i32();
    // This is a view into the payload, not a copy, so the text has to be assigned to stk_scontent
    // before the payload goes away.
    std::string_view text = r.strView();
    if (!r.ok()) {
        base::log::system("--忽略个股相关信息--");
        return;
    }
    // A longer text is cut on a character boundary to what the page ever held.
    text = text.substr(0, fnd::characterBoundary(text, kRelInfoTextMax, fnd::Charset::UTF8));
    // Both members are set only after the reader check, so the id and the text always come from
    // the same answer. A three-byte character starting at offset 24638 would cross the limit, so
    // the cut falls before it.
    stk_sid = sid;
    stk_scontent.assign(text);
    base::log::system("--解析个股相关信息--");
}
