/*
 * Sends four small requests and decodes the answers to two of them. Each request packs the
 * security code first and its one argument after it, then goes out under its own command number.
 * The parsers check the payload before they touch the engine's fields, so a refused answer leaves
 * the earlier values standing.
 */
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"

#include <algorithm>

// Small per-security messages: the time of the newest information note, the ex-rights factors
// and the attention trends of a stock and of its sector.

using marketwire::available;

namespace {

using marketcmd::kInfoMinTime;
using marketcmd::kStockEXRight;
using marketcmd::kAttentionTrendStock;
using marketcmd::kAttentionTrendPlate;

using InfoRequest = marketwire::FixedRequest<263>;

// Three 32-bit values per event: date, multiplier and added number.
constexpr size_t kExRightSize = 12;

void sendCodeNumber16(DataEngine& engine, int datatype, const char* code, int16_t number)
{
    InfoRequest q;
    q.code(code);
    q.i16(number);
    q.send(engine, datatype, 0);
}

} // namespace

void DataEngine::requestInfoMinTime(const char* code, int32_t time)
{
    InfoRequest q;
    q.code(code);
    q.i32(time);
    q.send(*this, kInfoMinTime, 0);
}

void DataEngine::requestStockEXRight(const char* code, uint8_t type, bool bChange)
{
    // Without bChange the type still goes out in the request, but stockERType keeps its earlier
    // value.
    if (bChange)
        stockERType = type;
    InfoRequest q;
    q.code(code);
    q.u8(type);
    q.send(*this, kStockEXRight, 0);
}

void DataEngine::requestAttentionTrendStock(const char* code, int16_t Num)
{
    sendCodeNumber16(*this, kAttentionTrendStock, code, Num);
}

void DataEngine::requestAttentionTrendPlate(const char* code, int16_t Num)
{
    sendCodeNumber16(*this, kAttentionTrendPlate, code, Num);
}

void DataEngine::parseInfoMinTime(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int32_t time = r.i32();
    if (!r.ok()) {
        base::log::system("--忽略个股走势地雷最新时间--");
        return;
    }
    base::log::system("--个股走势地雷最新时间--");
    infoMineTime = time;
}

void DataEngine::parseStockEXRight(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t n = r.i16();
    // Checked before anything is allocated: a count of 3 needs 36 bytes behind it. Bytes left over
    // are accepted.
    if (!r.ok() || (n > 0 && size_t(n) * kExRightSize > r.remaining())) {
        base::log::system("--忽略个股除权数据--");
        return;
    }
    base::log::system("--个股除权数据--");
    // A zero or negative count gives an empty list, which still replaces the held one.
    std::vector<stockERListItem> events(size_t(std::max<int16_t>(n, 0)));
    for (stockERListItem& e : events) {
        e.date = r.i32();
        e.mutiplier = r.i32();
        e.addnumber = r.i32();
    }
    stockERList = std::move(events);
}
