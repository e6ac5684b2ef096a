/*
 * Turns Level-2 queries into packets and decodes their answers into the engine's own fields. Each
 * parser reads the header with its entry count and lets entriesFit judge that count before it
 * stores anything, so a refused answer leaves the held data alone. The three minute series come in
 * a full form, which replaces the series, and an incremental one, which starts on the last held
 * minute. An incremental request needs a held series and gives way to a full one while its ask
 * tracker reports reloading. Daily values have no store here: they are merged into the bars of
 * stk_kline.
 */
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DailyValueMerge.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"

#include <algorithm>

// The Level-2 family: ten-level book, order queues, daily DDX/DDY/DDZ merged into the held bars,
// the intraday DDX, order-count difference and bid/ask volume series, order-size distribution.

using marketwire::available;
using marketwire::entriesFit;

namespace {

using marketcmd::kLevel2BuySellInfo;
using marketcmd::kDelegateQueue;
using marketcmd::kLevel2DDX;
using marketcmd::kLevel2DDY;
using marketcmd::kLevel2DDZ;
using marketcmd::kLevel2MinDDX;
using marketcmd::kLevel2MinDiffer;
using marketcmd::kLevel2BuySellVol;
using marketcmd::kLevel2Scatter;

// Every request of this family is built in a 107-byte packet buffer.
using Level2Request = marketwire::FixedRequest<107>;

// The order of the writes is the packet layout: code, 32-bit date, 16-bit length. DDX, DDY and DDZ
// requests differ only in datatype.
void sendCodeDateCount(DataEngine& engine, int datatype, const char* code, int32_t date, int16_t len)
{
    Level2Request q;
    q.code(code);
    q.i32(date);
    q.i16(len);
    q.send(engine, datatype, 0);
}

// The meaning of number depends on the datatype: the caller's tag for the order queue, the count
// of minutes already held for the minute series, where 0 asks for the whole day.
void sendCodeNumber(DataEngine& engine, int datatype, int tagkind, const char* code, int32_t number)
{
    Level2Request q;
    q.code(code);
    q.i32(number);
    q.send(engine, datatype, tagkind);
}

// A raw 1250 becomes 1.25. DDY answers are decoded with this too, as their values have the same
// width and scale.
float ddxValue(fnd::ByteReader& r)
{
    return float(r.i16()) / 1000.0f;
}

// The server's DDZ field is four bytes of which only the low 16 bits carry the signed value.
float ddzValue(fnd::ByteReader& r)
{
    // All four bytes are consumed so that the next entry stays aligned. Low bits 0xFF38 are 65336
    // unsigned and -200 as int16_t, giving -0.2; without the narrowing the result would be 65.336.
    return float(int16_t(uint16_t(r.u32() & 0xFFFF))) / 1000.0f;
}

// Per-minute DDX from the running totals in thousandths; the difference is kept to 16 bits as
// the server's totals are.
float minuteDDX(const std::vector<int16_t>& totals, size_t minute)
{
    // The first minute has no predecessor, so its total is its value. Indexing is unchecked: the
    // caller must pass a minute that totals holds.
    if (minute == 0)
        return float(totals[0]) / 1000.0f;
    // The subtraction runs in int, and the cast brings back a difference that crossed the 16-bit
    // limit: 32000 followed by -32736 gives -64736, which narrows to 800, so the minute is 0.8.
    return float(int16_t(totals[minute] - totals[minute - 1])) / 1000.0f;
}

} // namespace

void DataEngine::requestLevel2BuySellInfo(const char* code)
{
    Level2Request q;
    q.code(code);
    q.send(*this, kLevel2BuySellInfo, 0);
}

// The tag travels as the number in the packet body; the packet's own tagkind stays 0.
void DataEngine::requestDelegateQueue(const char* code, int32_t tag)
{
    sendCodeNumber(*this, kDelegateQueue, 0, code, tag);
}

void DataEngine::requestLevel2DDX(const char* code, int32_t date, int16_t len)
{
    sendCodeDateCount(*this, kLevel2DDX, code, date, len);
}

void DataEngine::requestLevel2DDY(const char* code, int32_t date, int16_t len)
{
    sendCodeDateCount(*this, kLevel2DDY, code, date, len);
}

void DataEngine::requestLevel2DDZ(const char* code, int32_t date, int16_t len)
{
    sendCodeDateCount(*this, kLevel2DDZ, code, date, len);
}

// Sends nothing unless a stock is open and its bars are held, because the answer is merged into
// stk_kline. The DDY and DDZ forms below have the same condition.
void DataEngine::requestMargLevel2DDX(int32_t date, int16_t len)
{
    if (marketwire::openCode(*this) && !stk_kline.empty())
        sendCodeDateCount(*this, kLevel2DDX, marketwire::openCode(*this), date, len);
}

void DataEngine::requestMargLevel2DDY(int32_t date, int16_t len)
{
    if (marketwire::openCode(*this) && !stk_kline.empty())
        sendCodeDateCount(*this, kLevel2DDY, marketwire::openCode(*this), date, len);
}

void DataEngine::requestMargLevel2DDZ(int32_t date, int16_t len)
{
    if (marketwire::openCode(*this) && !stk_kline.empty())
        sendCodeDateCount(*this, kLevel2DDZ, marketwire::openCode(*this), date, len);
}

void DataEngine::requestLevel2MinDDX(const char* code)
{
    // Only the count is reset; the old values stay until an answer replaces them. From here on
    // heldMinDDX() returns 0, so an incremental answer is parsed as a full one, and
    // requestMargLevel2MinDDX() sends nothing.
    minddx_count = 0;
    base::log::system("请求全量MINDDX");
    roomIn(minddxAsks).askedWhole(requestBlock());
    sendCodeNumber(*this, kLevel2MinDDX, 0, code, 0);
}

void DataEngine::requestMargLevel2MinDDX()
{
    if (!marketwire::openCode(*this) || minddx_ddx.empty() || minddx_count < 1)
        return;
    if (minddxAsks.reloading()) {
        // The code is copied into a string that lives until the full request returns, so that call
        // does not depend on the storage behind openCode().
        requestLevel2MinDDX(std::string(marketwire::openCode(*this)).c_str());
        return;
    }
    base::log::system("请求差量MINDDX pos:%d", minddx_count);
    // The position sent is the number of minutes held, while the answer is merged from one before
    // it: with 30 held, 30 is sent and the first entry lands on index 29.
    roomIn(minddxAsks).askedFrom(minddx_count, requestBlock());
    sendCodeNumber(*this, kLevel2MinDDX, 1, marketwire::openCode(*this), minddx_count);
}

void DataEngine::requestLevel2MinDiffer(const char* code)
{
    mindiffer_count = 0;
    roomIn(minDifferAsks).askedWhole(requestBlock());
    sendCodeNumber(*this, kLevel2MinDiffer, 0, code, 0);
}

// Unlike the incremental DDX request, this one keeps tagkind 0. The non-zero position is all that
// tells it from a full request, hence the refusal of a count below 1.
void DataEngine::requestMargLevel2MinDiffer()
{
    if (!marketwire::openCode(*this) || mindiffer_count < 1)
        return;
    if (minDifferAsks.reloading()) {
        requestLevel2MinDiffer(std::string(marketwire::openCode(*this)).c_str());
        return;
    }
    roomIn(minDifferAsks).askedFrom(mindiffer_count, requestBlock());
    sendCodeNumber(*this, kLevel2MinDiffer, 0, marketwire::openCode(*this), mindiffer_count);
}

void DataEngine::requestLevel2BuySellVol(const char* code)
{
    // This series has no separate counter, so the list itself is emptied. Until an answer with
    // entries arrives, hasLevel2MinBuySellVol() is false and the incremental request sends
    // nothing.
    level2minbuysellvollist.clear();
    roomIn(minBuySellVolAsks).askedWhole(requestBlock());
    sendCodeNumber(*this, kLevel2BuySellVol, 0, code, 0);
}

void DataEngine::requestMargLevel2BuySellVol()
{
    if (!marketwire::openCode(*this) || level2minbuysellvollist.empty())
        return;
    if (minBuySellVolAsks.reloading()) {
        requestLevel2BuySellVol(std::string(marketwire::openCode(*this)).c_str());
        return;
    }
    const int32_t held = int32_t(level2minbuysellvollist.size());
    roomIn(minBuySellVolAsks).askedFrom(held, requestBlock());
    sendCodeNumber(*this, kLevel2BuySellVol, 0, marketwire::openCode(*this), held);
}

void DataEngine::requestLevel2Scatter(const char* code, int16_t pos, int16_t len)
{
    Level2Request q;
    q.code(code);
    q.i16(pos);
    q.i16(len);
    q.send(*this, kLevel2Scatter, 0);
}

bool DataEngine::hasLevel2MinBuySellVol() const
{
    return !level2minbuysellvollist.empty();
}

// Values and counters are dropped together, after which the incremental requests stay silent until
// a full answer has come in. The daily values in the bars and the ask trackers are not touched.
void DataEngine::forgetLevel2Minutes()
{
    minddx_ddx.clear();
    minddxTotals.clear();
    minddx_count = 0;
    mindiffer_value.clear();
    mindiffer_count = 0;
    level2minbuysellvollist.clear();
}

// Totals and count into the book the last five-level answer made (none before it); each entry
// only into a slot the ladder has, so an answer without the twenty slots, or with more than ten
// levels, never writes outside it.
void DataEngine::parseLevel2BuySellInfo(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int32_t qavebuyprice = r.i32();
    const int32_t buyvol = r.i32();
    const int32_t qavesellprice = r.i32();
    const int32_t sellvol = r.i32();
    const int16_t n = r.i16();
    if (!entriesFit(r, n, 8)) {
        base::log::system("--忽略L2扩展买卖盘--");
        return;
    }
    if (!l2exbuysellinfo) {
        base::log::system("--忽略L2扩展买卖盘: 无五档买卖盘--");
        return;
    }
    base::log::system("--L2扩展买卖盘--");
    L2EXbuySellInfo& book = *l2exbuysellinfo;
    book.qavebuyprice = qavebuyprice;
    book.buyvol = buyvol;
    book.qavesellprice = qavesellprice;
    book.sellvol = sellvol;
    book.count = n;
    // A ladder of another size counts as having no slots: the totals and the count are still
    // stored, the entries are read and dropped.
    const size_t slots = book.L2Exbuyselllist.size() == size_t(L2EXbuySellInfo::kSlots) ? book.L2Exbuyselllist.size() : 0;
    for (int i = 0; i < n; ++i) {
        const int32_t price = r.i32();
        const int32_t vol = r.i32();
        // The first half of the entries goes to the front of the ladder, the second half ten
        // places further on. With n = 10, entries 0 to 4 fill slots 0 to 4 and entries 5 to 9 fill
        // slots 15 to 19, so slots 5 to 14 keep what they held.
        const size_t at = size_t(i < n / 2 ? i : i + 10);
        if (at < slots) {
            book.L2Exbuyselllist[at].price = price;
            book.L2Exbuyselllist[at].vol = vol;
        }
    }
}

// Everything is read into locals first, and the wt fields change only after each count has passed,
// so a bad second queue cannot leave a new first queue beside an old second one.
void DataEngine::parseDelegateQueue(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int32_t queryid = r.i32();
    const int8_t queues = r.i8();
    const int8_t side = r.i8();
    const int32_t price = r.i32();
    const int32_t orders = r.i32();
    const int16_t k1 = r.i16();
    if (!entriesFit(r, k1, 4)) {
        base::log::system("--忽略委托队列--");
        return;
    }
    // A negative count becomes an empty queue; cast straight to size_t it would ask for an
    // enormous vector.
    std::vector<int32_t> first(size_t(std::max<int16_t>(k1, 0)));
    for (int32_t& v : first)
        v = r.i32();
    int8_t side2 = 0;
    int32_t price2 = 0, orders2 = 0;
    std::vector<int32_t> second;
    // A second block follows only when queues is 2. For other values the _buy fields keep their
    // earlier contents.
    if (queues == 2) {
        side2 = r.i8();
        price2 = r.i32();
        orders2 = r.i32();
        const int16_t k2 = r.i16();
        if (!entriesFit(r, k2, 4)) {
            base::log::system("--忽略委托队列--");
            return;
        }
        second.resize(size_t(std::max<int16_t>(k2, 0)));
        for (int32_t& v : second)
            v = r.i32();
    }
    base::log::system("--委托队列--");
    wtqueryid = queryid;
    // The number of queues is kept in wttype1_sell and the first block's side in wttype2_sell,
    // whereas the second block's side goes to wttype1_buy.
    wttype1_sell = queues;
    wttype2_sell = side;
    wtprice_sell = price;
    wtbuysells_sell = orders;
    wtarray_sell = std::move(first);
    // Counted from the destination, since first has just been moved from.
    wtarray_sellcount = int32_t(wtarray_sell.size());
    if (queues == 2) {
        wttype1_buy = side2;
        wtprice_buy = price2;
        wtbuysells_buy = orders2;
        wtarray_buy = std::move(second);
        wtarray_buycount = int32_t(wtarray_buy.size());
    }
}

// The 6 goes with ddxValue, which reads two bytes; the DDZ calls pass 8 with ddzValue, which reads
// four. The last argument is false for a full answer and true for an incremental one.
void DataEngine::parseLevel2DDX(const uint8_t* payload, int length)
{
    base::log::system("--LEVEL2DDX2--");
    mergeDailyValues(stk_kline, payload, length, 6, ddxValue, &KLineItem::ddxvalue, ddxBeginDate, ddxEndDate, false);
}

void DataEngine::parseMargLevel2DDX(const uint8_t* payload, int length)
{
    base::log::system("--LEVEL2MargDDX2--");
    mergeDailyValues(stk_kline, payload, length, 6, ddxValue, &KLineItem::ddxvalue, ddxBeginDate, ddxEndDate, true);
}

void DataEngine::parseLevel2DDY(const uint8_t* payload, int length)
{
    base::log::system("--LEVEL2DDY--");
    mergeDailyValues(stk_kline, payload, length, 6, ddxValue, &KLineItem::ddyvalue, ddyBeginDate, ddyEndDate, false);
}

void DataEngine::parseMargLevel2DDY(const uint8_t* payload, int length)
{
    base::log::system("--LEVEL2MargDDY--");
    mergeDailyValues(stk_kline, payload, length, 6, ddxValue, &KLineItem::ddyvalue, ddyBeginDate, ddyEndDate, true);
}

void DataEngine::parseLevel2DDZ(const uint8_t* payload, int length)
{
    base::log::system("--LEVEL2DDZ--");
    mergeDailyValues(stk_kline, payload, length, 8, ddzValue, &KLineItem::ddzvalue, ddzBeginDate, ddzEndDate, false);
}

void DataEngine::parseMargLevel2DDZ(const uint8_t* payload, int length)
{
    base::log::system("--LEVEL2MargDDY--");
    mergeDailyValues(stk_kline, payload, length, 8, ddzValue, &KLineItem::ddzvalue, ddzBeginDate, ddzEndDate, true);
}

// Totals 100, 250, 230 become 0.1, 0.15 and -0.02. The raw totals are kept beside the results
// because a later merge needs the total before its first new minute. An answer with no entries
// empties the series.
void DataEngine::parseLevel2MinDDX(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    if (!entriesFit(r, n, 2)) {
        base::log::system("--忽略全量Level2分时DDX--");
        return;
    }
    base::log::system("--全量Level2分时DDX--");
    const size_t count = size_t(std::max<int16_t>(n, 0));
    minddxTotals.resize(count);
    for (int16_t& total : minddxTotals)
        total = r.i16();
    minddx_ddx.resize(count);
    for (size_t i = 0; i < count; ++i)
        minddx_ddx[i] = minuteDDX(minddxTotals, i);
    minddx_count = int32_t(count);
}

// The first entry rewrites the last held minute (a single entry too, or that minute would stay
// behind).
void DataEngine::parseMargLevel2MinDDX(const uint8_t* payload, int length)
{
    // The empty case has to branch off: held is unsigned, so held - 1 would wrap round to a huge
    // start.
    const size_t held = heldMinDDX();
    if (held == 0)
        parseLevel2MinDDX(payload, length);
    else
        mergeLevel2MinDDX(payload, length, held - 1);
}

// Each minute is the difference of the raw totals, exactly as in the full form, so the series does
// not depend on how it arrived. Minutes past the answer's stay: an answer never shortens the day.
void DataEngine::mergeLevel2MinDDX(const uint8_t* payload, int length, size_t start)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    // A start beyond the held minutes would leave a gap of minutes that were not received, so such
    // an answer is dropped.
    if (!entriesFit(r, n, 2) || start > heldMinDDX()) {
        base::log::system("--忽略差量Level2分时DDX--");
        return;
    }
    base::log::system("--差量Level2分时DDX--");
    if (n <= 0)
        return;
    const size_t end = start + size_t(n);
    // With 30 minutes held, start 29 and n = 3, end and total are both 32. With start 10 and n =
    // 5, end is 15 and total stays 30.
    const size_t total = std::max(heldMinDDX(), end);
    minddxTotals.resize(total);
    minddx_ddx.resize(total);
    for (size_t k = start; k < end; ++k)
        minddxTotals[k] = r.i16();
    // Runs one minute past the new totals, because that minute's difference is taken from the last
    // total rewritten. If totals 10 to 14 change in a series of 30, minutes 10 to 15 are
    // recomputed. The bound by total stops it when nothing follows.
    for (size_t k = start; k < std::min(end + 1, total); ++k)
        minddx_ddx[k] = minuteDDX(minddxTotals, k);
    minddx_count = int32_t(total);
}

// The smallest of the three sizes is the part where count, values and totals all exist. A negative
// count is raised to 0 before the cast, which would otherwise make it huge.
size_t DataEngine::heldMinDDX() const
{
    return std::min({ size_t(std::max(minddx_count, 0)), minddx_ddx.size(), minddxTotals.size() });
}

void DataEngine::parseLevel2MinDiffer(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    if (!entriesFit(r, n, 3)) {
        base::log::system("--忽略全量level2分时成交单差--");
        return;
    }
    base::log::system("--全量level2分时成交单差--");
    mindiffer_value.resize(size_t(std::max<int16_t>(n, 0)));
    for (int32_t& v : mindiffer_value) {
        v = r.i16();
        // An entry is three bytes, a 16-bit value and one byte that is not kept; without the skip,
        // the following values would be read out of step.
        r.skip(1);
    }
    mindiffer_count = int32_t(mindiffer_value.size());
}

// An answer without entries keeps the last held minute (the count must not step back).
void DataEngine::parseMargLevel2MinDiffer(const uint8_t* payload, int length)
{
    const size_t held = heldMinDiffer();
    if (held == 0)
        parseLevel2MinDiffer(payload, length);
    else
        mergeLevel2MinDiffer(payload, length, held - 1);
}

void DataEngine::mergeLevel2MinDiffer(const uint8_t* payload, int length, size_t start)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    if (!entriesFit(r, n, 3) || start > heldMinDiffer()) {
        base::log::system("--忽略差量level2分时成交单差--");
        return;
    }
    base::log::system("--差量level2分时成交单差--");
    if (n <= 0)
        return;
    const size_t end = start + size_t(n);
    // The values are independent of each other, so only start to end - 1 are rewritten, and no
    // neighbour needs recomputing as it does for DDX.
    mindiffer_value.resize(std::max(heldMinDiffer(), end));
    for (size_t k = start; k < end; ++k) {
        mindiffer_value[k] = r.i16();
        r.skip(1);
    }
    mindiffer_count = int32_t(mindiffer_value.size());
}

size_t DataEngine::heldMinDiffer() const
{
    return std::min(size_t(std::max(mindiffer_count, 0)), mindiffer_value.size());
}

void DataEngine::parseLevel2BuySellVol(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    if (!entriesFit(r, n, 8)) {
        base::log::system("--忽略全量level2分时总买总卖量--");
        return;
    }
    base::log::system("--全量level2分时总买总卖量--");
    // Filled aside and moved in whole, so the list goes from its old contents to the new ones in
    // one step.
    std::vector<Level2MinBuySellVolItem> minutes(size_t(std::max<int16_t>(n, 0)));
    for (Level2MinBuySellVolItem& item : minutes) {
        item.numbuy = r.i32();
        item.numsell = r.i32();
    }
    level2minbuysellvollist = std::move(minutes);
}

void DataEngine::parseMargLevel2BuySellVol(const uint8_t* payload, int length)
{
    if (level2minbuysellvollist.empty())
        parseLevel2BuySellVol(payload, length);
    else
        mergeLevel2BuySellVol(payload, length, level2minbuysellvollist.size() - 1);
}

void DataEngine::mergeLevel2BuySellVol(const uint8_t* payload, int length, size_t start)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    if (!entriesFit(r, n, 8) || start > level2minbuysellvollist.size()) {
        base::log::system("--忽略差量level2分时总买总卖量--");
        return;
    }
    base::log::system("--差量level2分时总买总卖量--");
    if (n <= 0)
        return;
    const size_t end = start + size_t(n);
    // The list only grows here: an answer that ends before the last held minute leaves the later
    // ones in place.
    level2minbuysellvollist.resize(std::max(level2minbuysellvollist.size(), end));
    for (size_t k = start; k < end; ++k) {
        level2minbuysellvollist[k].numbuy = r.i32();
        level2minbuysellvollist[k].numsell = r.i32();
    }
}

void DataEngine::parseLevel2Scatter(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    auto catter = std::make_unique<Level2Catter>();
    // The order of this array is the order on the wire, each field being 16 bits widened to 32.
    // Moving an entry would shift values into the wrong fields, and count must be filled before
    // the check below uses it.
    int32_t* const fields[] = { &catter->midper,     &catter->bigper,         &catter->bigbigper, &catter->midper_sell,
                                &catter->bigper_sell, &catter->bigbigper_sell, &catter->buyunit,   &catter->sellunit,
                                &catter->jgbuyunit,   &catter->jgsellunit,     &catter->pos,       &catter->count };
    for (int32_t* field : fields)
        *field = r.i16();
    // Seven bytes an entry: one for jytype, two for date, four for vol.
    if (!entriesFit(r, catter->count, 7)) {
        base::log::system("--忽略Level2成交单分布--");
        return;
    }
    base::log::system("--Level2成交单分布--");
    // Rows are kept last first.
    catter->items.resize(size_t(std::max(catter->count, 0)));
    // Filling from the back puts the first of three received rows at index 2 and the last at index
    // 0.
    for (auto it = catter->items.rbegin(); it != catter->items.rend(); ++it) {
        it->jytype = r.i8();
        it->date = r.i16();
        it->vol = r.i32();
    }
    // Replaced only once all rows are read; a refused answer leaves the earlier distribution in
    // place.
    level2catter = std::move(catter);
}
