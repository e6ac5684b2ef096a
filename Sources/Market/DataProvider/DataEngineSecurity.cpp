#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/Dates.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// Product categories and lists, and the static, dynamic, trade and minute data and search of
// any security, futures included.

using marketwire::available;

namespace {

// A window start from a lying position stays a number instead of overflowing.
int32_t clampedPos(int64_t pos)
{
    return int32_t(std::clamp<int64_t>(pos, INT32_MIN, INT32_MAX));
}

using marketcmd::kProductCategory;
using marketcmd::kProductList;
using marketcmd::kSecurityStatic;
using marketcmd::kSecurityDynamic;
using marketcmd::kSecurityMinTrade;
using marketcmd::kSecurityMinValue;
using marketcmd::kSecurityQuery;

constexpr size_t kRequestPayload = 256;
// Codes and names of product rows and static data fit 100-byte buffers, the others 256.
constexpr size_t kSecurityShortText = 99;
constexpr size_t kLongText = 255;
constexpr size_t kWindow = 20;
constexpr int32_t kTradesRow = 211;

int32_t securityMarketOf(const std::string& code) { return Util::converMarket(code.substr(0, 2).c_str()); }

template <typename T>
std::string decimal(T v) { return std::to_string(int(v)); }

bool readTrade(fnd::ByteReader& r, bool product, SecurityMinDataItem& item)
{
    item.dtime = r.i32();
    item.price = r.i32();
    item.volume = r.i32();
    if (product)
        item.position = r.i32();
    return r.ok();
}

bool readSecurityMinute(fnd::ByteReader& r, bool product, SecurityMinValItem& item)
{
    item.dtime = r.i32();
    item.newprice = r.i32();
    item.volume = r.i32();
    item.avgprice = r.i32();
    item.position = product ? r.i32() : 0;
    item.xs = 0;
    return r.ok();
}

// Where an incremental answer's minutes go in the series held, by their times: the first one's
// time held is where it starts (the last minute held may have been incomplete), one after every
// minute held appends; a late one (a second tick's, asked from the same minute) rewrites the
// minutes of its times and leaves the newer ones. Its position must say the same place. Refused
// (nullopt): times that do not rise, a place no time gives (it would leave a hole or go between
// minutes held), a minute over one of another time. One whose first minute comes before the held
// one at its position (the last held, past them) started a day over: the broker is on another
// day (anotherDay).
std::optional<size_t> incrementPlace(const std::vector<SecurityMinValItem>& held,
                                     const std::vector<SecurityMinValItem>& minutes, int16_t pos, bool& anotherDay)
{
    anotherDay = false;
    const auto earlier = [](const SecurityMinValItem& a, const SecurityMinValItem& b) { return a.dtime < b.dtime; };
    if (std::adjacent_find(minutes.begin(), minutes.end(), [&](const auto& a, const auto& b) { return !earlier(a, b); })
        != minutes.end())
        return std::nullopt;
    if (pos < 0)
        return std::nullopt;
    if (!minutes.empty() && !held.empty())
        anotherDay = minutes.front().dtime < held[std::min(size_t(pos), held.size() - 1)].dtime;
    size_t at = held.size();
    if (!minutes.empty() && !held.empty() && minutes.front().dtime <= held.back().dtime) {
        const auto found = std::lower_bound(held.begin(), held.end(), minutes.front(), earlier);
        if (found == held.end() || found->dtime != minutes.front().dtime)
            return std::nullopt;
        at = size_t(found - held.begin());
    }
    if (size_t(pos) != at)
        return std::nullopt;
    for (size_t i = 0; i < minutes.size() && at + i < held.size(); ++i)
        if (held[at + i].dtime != minutes[i].dtime)
            return std::nullopt;
    return at;
}

} // namespace

void DataEngine::requestProductCategory()
{
    marketwire::Request request(kRequestPayload);
    request.send(*this, kProductCategory, -1);
}

void DataEngine::requestProductList(int32_t classId, int16_t TypeId, uint8_t Direction, int Pos, int16_t Num)
{
    Pos = std::clamp(Pos, 0, 0xFFFF);
    pdt_wRow = classId;
    pdt_wTypeid = TypeId;
    pdt_bDirect = Direction;
    pdt_wPos = Pos;
    pdt_wNum = Num;
    marketwire::Request request(kRequestPayload);
    request.u16(uint16_t(classId));
    request.u8(Direction);
    request.u8(uint8_t(TypeId));
    request.u16(uint16_t(Pos));
    request.u16(uint16_t(Num));
    request.send(*this, kProductList, 2);
}

void DataEngine::requestSecuritySData(const char* code)
{
    marketwire::Request request(kRequestPayload);
    request.str(code);
    staticRequestCode = code ? code : "";
    request.send(*this, kSecurityStatic, 0);
}

void DataEngine::requestSecurityDData(const char* code)
{
    marketwire::Request request(kRequestPayload);
    request.str(code);
    request.send(*this, kSecurityDynamic, 0);
}

void DataEngine::requestSecurityMinTrade(const char* code, int32_t Pos, int16_t Num)
{
    pvl_wRow = kTradesRow;
    pvl_wPos = Pos;
    pvl_wNum = Num;
    marketwire::Request request(kRequestPayload);
    request.str(code);
    request.i32(Pos);
    request.i16(Num);
    request.send(*this, kSecurityMinTrade, 0);
}

void DataEngine::requestIncrementalMinTrade(const char* code, int32_t Pos, int16_t Num)
{
    pvl_wRow = kTradesRow;
    pvl_wPos = Pos;
    pvl_wNum = Num;
    if (Pos == -1) {
        mintradelistex.clear();
        securitymindatalistex.reset();
    }
    marketwire::Request request(kRequestPayload);
    request.str(code);
    request.i32(Pos);
    request.i16(Num);
    request.send(*this, kSecurityMinTrade, 1);
}

void DataEngine::requestSecurityMinValue(const char* code, int16_t Pos)
{
    marketwire::Request request(kRequestPayload);
    request.str(code);
    request.i16(Pos);
    request.setAttribute(marketwire::kAcceptCompressed);
    // Pos is the index of the first minute asked for: the last one held, which the answer rewrites.
    if (Pos != 0)
        roomIn(futuresMinuteAsks).askedFrom(int32_t(Pos) + 1, requestBlock());
    else
        roomIn(futuresMinuteAsks).askedWhole(requestBlock());
    request.send(*this, kSecurityMinValue, Pos != 0 ? 1 : 0);
}

void DataEngine::requestSecurityQuery(const char* text)
{
    marketwire::Request request(kRequestPayload);
    request.str(text);
    request.send(*this, kSecurityQuery, 0);
}

// Categories are read while whole ones remain; a cut one ends the list.
void DataEngine::parseProductCategory(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    r.i16();
    std::map<std::string, std::vector<std::string>> categories;
    auto& names = categories["Name"];
    auto& dsp = categories["DspType"];
    auto& kind = categories["KindID"];
    auto& node = categories["NodeType"];
    auto& cls = categories["ClassID"];
    while (r.ok() && !r.atEnd()) {
        std::string name = marketwire::text(r, kLongText);
        const int8_t d = r.i8();
        const int8_t k = r.i8();
        const int8_t n = r.i8();
        const int16_t c = r.i16();
        if (!r.ok())
            break;
        names.push_back(std::move(name));
        dsp.push_back(decimal(d));
        kind.push_back(decimal(k));
        node.push_back(decimal(n));
        cls.push_back(decimal(c));
    }
    dicProductCategory = std::move(categories);
    base::log::system("--解析产品分类--");
}

void DataEngine::parseProductList(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t total = r.i16();
    const int16_t rows = r.i16();
    if (!r.ok()) {
        base::log::system("--忽略产品列表--");
        return;
    }
    std::vector<ProductListItem> list;
    list.reserve(size_t(std::clamp<int>(rows, 0, int(r.remaining() / 51))));
    for (int i = 0; i < rows; ++i) {
        ProductListItem item;
        item.code = marketwire::text(r, kSecurityShortText);
        item.name = marketwire::text(r, kSecurityShortText);
        item.medain = r.i8();
        item.unit = r.i16();
        item.newprice = r.i32();
        item.lastclose = r.i32();
        item.volume = r.i32();
        item.highprice = r.i32();
        item.lowprice = r.i32();
        item.openprice = r.i32();
        item.amount = r.i32();
        item.settlement = r.i32();
        item.ysettlement = r.i32();
        item.position = r.i32();
        item.yposition = r.i32();
        if (!r.ok()) {
            base::log::system("--产品列表残缺: %d/%d行--", i, int(rows));
            break;
        }
        item.market = securityMarketOf(item.code);
        list.push_back(std::move(item));
    }
    productlistcount = total;
    productlist = std::move(list);
    base::log::system("--解析产品列表--");
}

void DataEngine::parseSecuritySData(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    auto s = std::make_unique<SecurityStatic>();
    s->code = marketwire::text(r, kSecurityShortText);
    s->name = marketwire::text(r, kSecurityShortText);
    s->type = r.i8();
    s->median = r.i8();
    s->unit = r.i16();
    s->lastclose = r.i32();
    s->stopprice = r.i32();
    s->stopfall = r.i32();
    s->yposition = r.i32();
    s->totalequity = r.i32();
    if (!r.ok()) {
        base::log::system("--忽略证券静态数据: 残缺--");
        return;
    }
    s->market = securityMarketOf(s->code);
    securitystaticlist = std::move(s);
    addHistoryStock(securitystaticlist->code.c_str());
    base::log::system("--解析证券静态数据--");
}

void DataEngine::parseSecurityDData(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    auto d = std::make_unique<SecurityDynamic>();
    const bool product = r.u8() == 1;
    d->newprice = r.i32();
    d->openprice = r.i32();
    d->highprice = r.i32();
    d->lowprice = r.i32();
    d->volume = r.i32();
    d->total = r.i32();
    d->sell = r.i32();
    d->curvol = r.i32();
    d->avgprice = r.i32();
    if (product) {
        d->settlement = r.i32();
        d->position = r.i32();
        d->incstock = r.i32();
    }
    d->ratio = r.i16();
    d->num = r.i16();
    if (!marketwire::countFits(r, d->num, 8)) {
        base::log::system("--忽略证券动态数据: 残缺--");
        return;
    }
    d->buysellitems.resize(size_t(d->num));
    for (SecurityDynamicItem& level : d->buysellitems) {
        level.price = r.i32();
        level.num = r.i32();
    }
    const HeldDay::QuoteMark mark { d->newprice, d->volume, d->total, d->openprice };
    securitydynamiclist = std::move(d);
    base::log::system("--解析证券动态数据--");
    quoteHeard(mark, true);
}

void DataEngine::parseSecurityMinTrade(const uint8_t* payload, int length, int type)
{
    fnd::ByteReader r(payload, available(length));
    const bool product = r.u8() == 1;
    const int32_t p = r.i32();
    const int16_t n = r.i16();
    if (!marketwire::countFits(r, n, product ? 16 : 12)) {
        base::log::system("--忽略证券分时成交数据: 残缺--");
        return;
    }
    std::vector<SecurityMinDataItem> trades(static_cast<size_t>(n));
    for (SecurityMinDataItem& t : trades)
        readTrade(r, product, t);

    if (type == 0) {
        auto page = std::make_unique<SecurityMinData>();
        page->pos = p;
        page->num = n;
        securitymindatalist = std::move(page);
        pricevolumelistcount = n;
        pricevolumeList = std::move(trades);
        base::log::system("--解析证券分时成交数据--");
        return;
    }

    auto window = std::make_unique<SecurityMinData>();
    window->pos = p;
    window->num = n;
    const size_t c = mintradelistex.size();
    if (size_t(n) < kWindow && p != 0) {
        if (c + size_t(n) > kWindow) {
            mintradelistex.resize(kWindow - size_t(n));  // the oldest are at the end
            window->num = int32_t(kWindow);
            window->pos = clampedPos(int64_t(p) + n - int64_t(kWindow));
        } else {
            window->num = int32_t(c) + n;
            window->pos = clampedPos(int64_t(p) - int64_t(c));
        }
    } else {
        mintradelistex.clear();
    }
    // Newest first: the answer's last trade ends up at the front.
    std::reverse(trades.begin(), trades.end());
    mintradelistex.insert(mintradelistex.begin(), trades.begin(), trades.end());
    securitymindatalistex = std::move(window);
    base::log::system("--解析证券分时成交增量--");
}

void DataEngine::parseSecurityMinValue(const uint8_t* payload, int length, int type, std::optional<int32_t> askedFrom)
{
    if (type == 1 && !securityminvallist) {
        base::log::system("--忽略证券增量分钟线--");
        return;
    }
    fnd::ByteReader r(payload, available(length));
    const bool product = r.u8() == 1;
    r.skip(2);
    const int16_t pos = r.i16();
    const int16_t num = r.i16();
    if (!marketwire::countFits(r, num, product ? 20 : 16)) {
        base::log::system("--忽略证券分钟线: 残缺--");
        return;
    }
    std::vector<SecurityMinValItem> minutes(static_cast<size_t>(num));
    for (SecurityMinValItem& m : minutes)
        readSecurityMinute(r, product, m);

    if (type != 1) {
        auto series = std::make_unique<SecurityMinVal>();
        series->minvallist = std::move(minutes);
        securityminvallist = std::move(series);
        futuresMinutesDay.loaded(connectionCuts, fnd::Dates::now(), heldSecurity());
    } else {
        auto& held = securityminvallist->minvallist;
        bool anotherDay = false;
        const std::optional<size_t> at = incrementPlace(held, minutes, pos, anotherDay);
        // The broker answers from where it was asked while it holds that minute: from elsewhere
        // (fewer minutes than held), or where the times do not follow the day held, it is not
        // that day's. Minute times repeat from one day to the next: placed by its times alone the
        // new day would be written over the old.
        if (anotherDay || !at || (askedFrom && pos != *askedFrom)) {
            base::log::system("--证券增量分钟线不接所持分钟线: 行情方已非此交易日--");
            brokersDayLeft(true);
            return;
        }
        size_t i = *at;
        for (SecurityMinValItem& m : minutes) {
            if (i < held.size())
                held[i] = m;
            else
                held.push_back(m);
            ++i;
        }
        futuresMinutesDay.continued(connectionCuts, fnd::Dates::now());
    }
    securityminvallist->pos = pos;
    securityminvallist->num = num;
    base::log::system("--解析证券分钟线--");
}

void DataEngine::parseSecurityQuery(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int16_t count = r.i16();
    std::vector<QueryDataID> results;
    for (int i = 0; i < count && r.ok(); ++i) {
        QueryDataID id;
        id.code = marketwire::text(r, kLongText);
        id.name = marketwire::text(r, kLongText);
        id.type = r.i8();
        if (r.ok())
            results.push_back(std::move(id));
    }
    securityQueryData = std::move(results);
    base::log::system("--解析证券查询--");
}
