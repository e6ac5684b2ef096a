/*
 * Builds the payloads of the list, product, quote, trade, minute and search answers, and registers
 * the handlers that send them. A handler parses the request, makes a ListPayloads for the clock's
 * current minute and hands its bytes to MarketService. Row-based answers go through
 * ListPayloads::row, which adds up the minutes open so far, and lists are then sorted, cut to a
 * page and written field by field. The tables at the top fix sector, category and Hong Kong
 * membership. The broker handlers work from the trade directory instead and keep the watch lists
 * stored by customers.
 */
#include "Simulator/ListAnswers.h"

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeAccounts.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string>

namespace sim {

namespace {

// A bit number, not a mask: the stock list handler shifts the session's rights right by 12 and
// tests the lowest bit.
constexpr int kDDERight = 12;

// Tries the code as given, then as a Shanghai code, then as the ending of any eight-character code
// in market order. Typing 000001 therefore gives SH000001 where the market has it and SZ000001
// otherwise. Returns -1 when nothing fits, and text that is not exactly six digits gets the exact
// lookup only.
int typedCodeIndex(const MarketData& market, std::string_view code)
{
    const int exact = market.indexOf(code);
    const bool digits = code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (exact >= 0 || !digits)
        return exact;
    if (const int shanghai = market.indexOf("SH" + std::string(code)); shanghai >= 0)
        return shanghai;
    // The length test leaves only codes with two characters before the six digits, so a longer
    // code that happens to end the same way does not match.
    for (size_t i = 0; i < market.size(); ++i)
        if (market.security(i).code.size() == 8 && market.security(i).code.ends_with(code))
            return int(i);
    return -1;
}

// A sector has no stored member list: membership is worked out from the stock names at each
// request, so a renamed stock may change sector.
struct Sector {
    const char* code;
    const char* name;
    std::vector<std::string_view> words;  // a stock whose name holds one of them is a member
};

// The position in this list is part of the protocol: sector k is asked for as row kFirstMemberList
// + k and sent as that pid. Inserting or moving an entry renumbers the ones after it, and also
// changes which sector sectorOf finds first.
const std::vector<Sector>& sectors()
{
    static const std::vector<Sector> list = {
        { "BI000001", "银行板块", { "银行", "证券", "保险" } },
        { "BI000002", "医药板块", { "医药", "医疗", "生物", "药业" } },
        { "BI000003", "科技板块", { "科技", "半导体", "软件", "光电", "智能", "显示", "技术", "网络" } },
        { "BI000004", "能源板块", { "能源", "新能", "电源", "矿业", "化工" } },
    };
    return list;
}

// The product category tree in pre-order: a node with sub-nodes counts them in its class id,
// a leaf's class id is what its product list is asked for by. Under "商品市场": a stock-index
// futures category (kind 127) and a metals category with classes, and a leaf category.
struct Category {
    const char* name;
    // nodeType is 1 for a node with sub-nodes and 0 for a leaf; productList looks at leaves only.
    int8_t dspType, kindId, nodeType;
    int16_t classId;
    std::vector<std::string_view> prefixes;  // the contracts of a leaf
};

// The tree exists only through the order and the counts. The node with kind 127 has class id 3 and
// owns the next three leaves, 11 to 13. Adding a leaf means raising its parent's count too, or the
// nodes that follow shift to the wrong parent.
const std::vector<Category>& categories()
{
    static const std::vector<Category> list = {
        { "股指/期货", 1, 1, 1, 1, {} },
        { "中金所", 1, 1, 0, 10, { "IF", "IH", "IC" } },
        { "商品市场", 1, 0, 1, 3, {} },
        { "股指期货", 1, 127, 1, 3, {} },
        { "沪深300", 1, 127, 0, 11, { "IF" } },
        { "上证50", 1, 127, 0, 12, { "IH" } },
        { "中证500", 1, 127, 0, 13, { "IC" } },
        { "上海期货", 1, 2, 1, 2, {} },
        { "黄金", 1, 2, 0, 21, { "AU" } },
        { "沪铜", 1, 2, 0, 22, { "CU" } },
        { "贵金属", 1, 3, 0, 31, { "AU" } },
    };
    return list;
}

// The lists each Hong Kong share stands in (31 H shares, 32 red chips, 33 blue chips, 34 A+H,
// 35 main board, 36 growth board, 37 and 38 the two southbound connects).
struct HongKongListing {
    std::string_view code;
    std::vector<int> lists;
};

// Row numbers stand beside each code, so a share can be in several lists. A Hong Kong security
// that is absent here still exists in the market but appears in none of these lists.
const std::vector<HongKongListing>& hongKongListings()
{
    static const std::vector<HongKongListing> list = {
        { "HK00005", { 33, 35, 38 } },
        { "HK00700", { 33, 35, 37, 38 } },
        { "HK00883", { 32, 33, 35, 37 } },
        { "HK00939", { 31, 33, 34, 35, 37, 38 } },
        { "HK00941", { 32, 33, 35, 37 } },
        { "HK01398", { 31, 34, 35, 37 } },
        { "HK02318", { 31, 34, 35, 37, 38 } },
        { "HK08083", { 36 } },
        { "HK08137", { 36 } },
    };
    return list;
}

// Both bounds are inclusive; members() sends rows in this range to the table above.
constexpr int kFirstHongKongList = 31;
constexpr int kLastHongKongList = 38;

// The first entry with the code decides, so a code must stand in the table once, with all its rows
// together.
bool inHongKongList(std::string_view code, int row)
{
    for (const HongKongListing& listing : hongKongListings())
        if (listing.code == code)
            return std::find(listing.lists.begin(), listing.lists.end(), row) != listing.lists.end();
    return false;
}

// The broker whose numbers the market server itself verifies.
constexpr const char* kOwnBroker = "岚汀证券";

// The same byte goes out in list rows, static data and search results, so the client sees one type
// per security wherever it meets it.
int8_t typeOf(SecurityKind kind)
{
    switch (kind) {
    case SecurityKind::Index: return 0;
    // 7, 8 and 17 are futures to the client (its charts and lookups open them on the futures
    // screens), so shares take a type of their own.
    case SecurityKind::Stock: case SecurityKind::HongKong: return 3;
    case SecurityKind::Fund: return 1;
    case SecurityKind::Future: return 17;
    }
    return 0;
}

// Saturates rather than wraps when a value is too wide for its field: 40000 for an int16_t becomes
// 32767, not a negative number.
template <typename T>
T clampTo(int64_t v)
{
    return T(std::clamp<int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// A quotient in hundredths of a percent, cut towards zero: 50 of 1000 gives 500, which is 5.00%. A
// zero whole gives 0, so callers need not test for a missing price or an empty book. The product
// is taken in 64 bits before the result is clamped.
int32_t ratioOf(int64_t part, int64_t whole)
{
    return whole == 0 ? 0 : clampTo<int32_t>(part * 10000 / whole);
}

// Shares traded against the float in hundredths of a percent, to the nearest, as the charts
// print the same quotient.
int64_t turnover(int64_t shares, int64_t floatShares)
{
    // Doubling the scale, adding one and halving rounds to the nearest. With 1236 shares of a
    // float of 100000 the division gives 247, and 248 / 2 is 124 for a true 123.6. The float must
    // not be zero, which row() checks before it calls.
    return (shares * 20000 / floatShares + 1) / 2;
}

// substr cuts at the end of a short string, so a code shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

void putText(fnd::ByteWriter& w, std::string_view s) { w.str(s); }

// Reads strings until the payload ends. A broken string stops the loop and is not added, but the
// codes before it are still returned, so the caller must look at r.ok() before using the result.
std::vector<std::string> codesOf(fnd::ByteReader& r)
{
    std::vector<std::string> codes;
    while (r.ok() && !r.atEnd()) {
        std::string code = r.str();
        if (r.ok())
            codes.push_back(std::move(code));
    }
    return codes;
}

} // namespace

// Hundredths of a percent against the last close: from 1000 to 1025 is 250. It stays 0 until there
// is both a last close and a price, so a security that has not opened sorts as unchanged.
int32_t ListRow::change() const { return lastclose > 0 && price > 0 ? ratioOf(int64_t(price) - lastclose, lastclose) : 0; }

// Maps the client's column number to a sortable value, widened to 64 bits so that one comparison
// serves fields of different widths. An unlisted column gives 0 for all rows, which leaves the
// order to the code tie-break in sortRows.
int64_t ListRow::key(int column) const
{
    switch (column) {
    case 1: return change();
    case 2: return vol;
    case 3: return amount;
    case 4: return price;
    case 5: return zf7;
    case 6: return hs7;
    case 7: return zf30;
    case 8: return hs30;
    case 10: return ddx;
    case 11: return ddy;
    case 12: return ddz;
    case 13: return ddx60;
    case 14: return ddy60;
    case 15: return redDays;
    case 16: return redRun;
    case 20: return ratio;
    case 21: return hs;
    case 22: return low > 0 ? ratioOf(int64_t(high) - low, low) : 0;
    case 23: return pe;
    case 24: return pb;
    case 25: return speedUp;
    case 26: return wb;
    default: return 0;
    }
}

// The clock is held between 1 and the session's length, so a request made before the start is
// answered as at the first minute.
ListPayloads::ListPayloads(const MarketData& market, int clock)
    : m_market(market), m_clock(std::clamp(clock, 1, TradingSession::kClockMinutes))
{
}

// Returns market indexes in market order; a row number that matches no case gives an empty list.
// The flags split the kinds further than SecurityKind does: B shares are taken out of the stocks
// and bonds out of the funds, so a security never counts under both.
std::vector<size_t> ListPayloads::members(int row) const
{
    std::vector<size_t> out;
    for (size_t i = 0; i < m_market.size(); ++i) {
        const Security& s = m_market.security(i);
        const bool bShare = s.kind == SecurityKind::Stock && isBShare(s.code);
        const bool stock = s.kind == SecurityKind::Stock && !bShare;
        const bool bond = s.kind == SecurityKind::Fund && isBond(s.code);
        const bool fund = s.kind == SecurityKind::Fund && !bond;
        const bool index = s.kind == SecurityKind::Index;
        bool in = false;
        switch (row) {
        case 0: in = stock; break;
        case 1: in = stock && startsWith(s.code, "SZ002"); break;
        case 2: in = bShare; break;
        case 11: in = stock && startsWith(s.code, "SH"); break;
        case 12: in = bShare && startsWith(s.code, "SH"); break;
        case 13: in = bond && startsWith(s.code, "SH"); break;
        case 14: in = fund && startsWith(s.code, "SH"); break;
        case 21: in = stock && startsWith(s.code, "SZ"); break;
        case 22: in = bShare && startsWith(s.code, "SZ"); break;
        case 23: in = bond && startsWith(s.code, "SZ"); break;
        case 24: in = fund && startsWith(s.code, "SZ"); break;
        case 25: in = stock && startsWith(s.code, "SZ30"); break;
        // The index's members: the main boards, without the growth boards.
        case 26: in = stock && (startsWith(s.code, "SH60") || startsWith(s.code, "SZ00")); break;
        case 101: in = index && isDomestic(s.code); break;
        case 102: in = index && (startsWith(s.code, "KH") || startsWith(s.code, "GB")); break;
        case 103: in = s.kind == SecurityKind::Future; break;
        case 104: in = index && startsWith(s.code, "FX"); break;
        case 30: in = index && startsWith(s.code, "KH"); break;
        // These two ranges are tested here because the sector range depends on the size of the
        // table, which a case label cannot hold.
        default:
            if (row >= kFirstHongKongList && row <= kLastHongKongList)
                in = s.kind == SecurityKind::HongKong && inHongKongList(s.code, row);
            if (row >= kFirstMemberList && row < kFirstMemberList + int(sectors().size())) {
                // One matching word is enough, and the flag keeps a stock from being added twice.
                // A stock can be in several sectors: a name holding both 生物 and 科技 is a member of
                // the second and the third.
                for (std::string_view word : sectors()[size_t(row - kFirstMemberList)].words)
                    in = in || (stock && s.name.find(word) != std::string::npos);
            }
            break;
        }
        if (in)
            out.push_back(i);
    }
    return out;
}

// Gives a single sector, the first in table order with a matching word, although members() may
// list the stock under others as well. No value means that no word occurs in the name.
std::optional<SectorLabel> sectorOf(std::string_view stockName)
{
    for (const Sector& sector : sectors())
        for (std::string_view word : sector.words)
            if (stockName.find(word) != std::string_view::npos)
                return SectorLabel { sector.code, sector.name };
    return std::nullopt;
}

// The one place where a security's figures are computed; the stock, code, product and dynamic
// answers all take them from here, so they agree at a given minute. Prices stay in the security's
// own scale, volumes are in lots and ratios in hundredths.
ListRow ListPayloads::row(size_t index) const
{
    const Security& s = m_market.security(index);
    const auto& bars = m_market.minutes(index);
    // Limited to the bars that exist, because the code below reads bar open - 1.
    const int open = std::min(openOf(index), int(bars.size()));
    const int64_t lot = lotOf(s);
    ListRow r;
    r.code = s.code;
    r.name = s.name;
    r.bit = int8_t(s.decimals);
    r.type = typeOf(s.kind);
    r.lastclose = s.prevClose;
    r.unit = int16_t(unitsPerLot(s));
    // With no minute open, the row carries just its identity, last close and unit; the other
    // fields keep their defaults.
    if (open <= 0)
        return r;
    int64_t shares = 0, money = 0;
    r.open = bars[0].price;
    r.high = r.low = bars[0].price;
    // Stops at the minutes open, so later bars of the generated day do not leak into the high, low
    // or totals.
    for (int m = 0; m < open; ++m) {
        const MinuteBar& b = bars[size_t(m)];
        r.high = std::max(r.high, b.price);
        r.low = std::min(r.low, b.price);
        shares += b.volume;
        money += b.amount;
    }
    r.price = bars[size_t(open - 1)].price;
    r.amount = clampTo<int32_t>(money / 10000);
    r.vol = clampTo<int32_t>(shares / lot);
    // The sell share is made up from the index, between 40 and 59 percent, so it repeats from
    // request to request and stays within the volume. Index 7 with 1000 lots gives 470.
    r.sellvol = clampTo<int32_t>(int64_t(r.vol) * (40 + int64_t(index % 20)) / 100);
    r.xs = clampTo<int32_t>(bars[size_t(open - 1)].volume / lot);

    const auto& days = m_market.days(index);
    // Volume ratio: today's shares per minute against the average minute of the last five day
    // bars, in hundredths. If five days total 1200000 shares over 240 bars a day, a minute
    // averages 1000; 45000 shares in 30 minutes then give 45000 * 100 / 30 / 1000 = 150, or 1.50.
    // With fewer than five days it keeps its default.
    if (days.size() >= 5) {
        int64_t five = 0;
        for (size_t d = days.size() - 5; d < days.size(); ++d)
            five += days[d].volume;
        const int64_t perMinute = five / 5 / int64_t(bars.size());
        r.ratio = perMinute > 0 ? clampTo<int16_t>(shares * 100 / open / perMinute) : 0;
    }
    if (s.floatShares > 0)
        r.hs = clampTo<int16_t>(turnover(shares, s.floatShares));
    // The last open bar is open - 1, so open - 6 lies five minutes before it. In the first minutes
    // the comparison falls back to bar 0.
    const int32_t before = bars[size_t(std::max(0, open - 6))].price;
    r.speedUp = clampTo<int16_t>(ratioOf(int64_t(r.price) - before, before));
    const OrderBook book = m_market.bookAt(index, open);
    int64_t bids = 0, asks = 0;
    for (int l = 0; l < 5; ++l) {
        bids += book.bids[size_t(l)].volume;
        asks += book.asks[size_t(l)].volume;
    }
    // Runs from -10000, asks only, to 10000, bids only: 600 bid against 400 asked gives 2000, or
    // 20%. An empty book gives 0.
    r.wb = clampTo<int16_t>(ratioOf(bids - asks, bids + asks));
    r.sellone = clampTo<int32_t>(book.asks[0].volume / lot);
    r.buyone = clampTo<int32_t>(book.bids[0].volume / lot);
    r.notes = int8_t(index % 3);
    if (s.kind == SecurityKind::Stock) {
        // Some earnings ratios above 327.67 on purpose: they travel in 32 bits.
        r.pe = int32_t(index % 7 == 0 ? 35000 + index * 311 : 800 + (index * 1373) % 6000);
        r.pb = int32_t(90 + (index * 577) % 900);
    }
    // Compares the current price with the close of the bar that stands back places from the end of
    // the day bars. Too short a history gives 0 rather than a change over fewer days.
    auto dayChange = [&](size_t back) {
        if (days.size() < back)
            return 0;
        const int32_t then = days[days.size() - back].close;
        return ratioOf(int64_t(r.price) - then, then);
    };
    auto dayTurnover = [&](size_t back) {
        // A security without a float, or with too few day bars, gets 0; the first test also keeps
        // turnover() from dividing by zero.
        if (s.floatShares <= 0 || days.size() < back)
            return 0;
        int64_t v = shares;
        for (size_t d = days.size() - back; d < days.size(); ++d)
            v += days[d].volume;
        return clampTo<int32_t>(turnover(v, s.floatShares));
    };
    r.zf7 = dayChange(7);
    r.hs7 = dayTurnover(7);
    r.zf30 = dayChange(30);
    r.hs30 = dayTurnover(30);
    // These figures derive from the day's change and the index, so they need r.price and r.zf30
    // set first and come out the same for the same minute. ddy covers -1000 to 999: index 30 gives
    // 1110 - 1000 = 110.
    r.ddx = clampTo<int16_t>(r.change() / 4);
    r.ddy = int16_t(int(index * 37 % 2000) - 1000);
    r.ddz = r.change() * 3;
    r.ddx60 = r.zf30 / 5;
    r.ddy60 = int32_t(index * 53 % 3000) - 1500;
    r.redDays = int8_t(index % 11);
    r.redRun = int8_t(index % 4);
    return r;
}

// Builds one index-like row per sector from its members' rows, so each call computes every member
// afresh. The base is 100000 with two decimals, shown as 1000.00, and the prices are that base
// moved by percentages.
std::vector<ListRow> ListPayloads::sectorRows() const
{
    std::vector<ListRow> out;
    for (size_t k = 0; k < sectors().size(); ++k) {
        const Sector& sector = sectors()[k];
        ListRow r;
        r.code = sector.code;
        r.name = sector.name;
        r.bit = 2;
        r.type = 0;
        r.lastclose = 100000;
        // The client asks for the sector's member list with this number as the row.
        r.pid = int16_t(kFirstMemberList + int(k));
        int64_t change = 0, up = 0, down = 0;
        const auto list = members(r.pid);
        for (size_t i : list) {
            ListRow m = row(i);
            change += m.change();
            // Starting from 0, the best high and worst low of the members bound the range, so the
            // sector's high is not below its base and its low not above it.
            up = std::max<int64_t>(up, m.lastclose > 0 ? ratioOf(int64_t(m.high) - m.lastclose, m.lastclose) : 0);
            down = std::min<int64_t>(down, m.lastclose > 0 ? ratioOf(int64_t(m.low) - m.lastclose, m.lastclose) : 0);
            r.vol += m.vol;
            r.amount += m.amount;
            r.notes = int8_t(std::max<int>(r.notes, m.notes));
        }
        // A plain average in which each member weighs the same whatever its size; a sector without
        // members counts as unchanged.
        const int64_t avg = list.empty() ? 0 : change / int64_t(list.size());
        // An average change of 150, or 1.50%, gives 100000 + 100000 * 150 / 10000 = 101500, shown
        // as 1015.00.
        r.price = int32_t(r.lastclose + r.lastclose * avg / 10000);
        r.open = r.lastclose;
        r.high = int32_t(r.lastclose + r.lastclose * up / 10000);
        r.low = int32_t(r.lastclose + r.lastclose * down / 10000);
        // Keeps low <= price <= high in what is sent, whatever the rounding above does.
        r.high = std::max(r.high, r.price);
        r.low = std::min(r.low, r.price);
        out.push_back(std::move(r));
    }
    return out;
}

// Appends one row: the fixed fields, the pid for a sector row, then one group for each mask bit
// set, from the lowest bit up. Nothing in the bytes marks a group, so the reader depends on the
// mask and on this exact order and width. Mask 5, for example, adds unit, vol and xs, ten bytes in
// all.
void ListPayloads::writeRow(std::vector<uint8_t>& out, const ListRow& r, int mask, bool sector) const
{
    fnd::ByteWriter w(160);
    putText(w, r.code);
    putText(w, r.name);
    w.i8(r.bit);
    w.i8(r.type);
    w.i32(r.lastclose);
    w.i32(r.open);
    w.i32(r.price);
    w.i32(r.high);
    w.i32(r.low);
    w.i32(r.amount);
    if (sector)
        w.i16(r.pid);
    if (mask & 1) {
        w.i16(r.unit);
        w.i32(r.vol);
    }
    if (mask & 2)
        w.i32(r.sellvol);
    if (mask & 4)
        w.i32(r.xs);
    if (mask & 8)
        w.i16(r.ratio);
    if (mask & 16)
        w.i16(r.hs);
    if (mask & 32)
        w.i16(r.speedUp);
    if (mask & 64)
        w.i16(r.wb);
    if (mask & 128)
        w.i8(r.notes);
    if (mask & 256) {
        w.i32(r.pe);
        w.i32(r.pb);
    }
    if (mask & 512) {
        w.i32(r.sellone);
        w.i32(r.buyone);
    }
    if (mask & 1024) {
        w.i32(r.zf7);
        w.i32(r.hs7);
        w.i32(r.zf30);
        w.i32(r.hs30);
    }
    if (mask & 2048) {
        w.i16(r.ddx);
        w.i16(r.ddy);
        w.i32(r.ddz);
        w.i32(r.ddx60);
        w.i32(r.ddy60);
        w.i8(r.redDays);
        w.i8(r.redRun);
    }
    out.insert(out.end(), w.data(), w.data() + w.size());
}

namespace {

// Zeroes the values but leaves the mask alone, so a session without the right gets rows of the
// same length and layout.
void clearDDE(ListRow& r)
{
    r.ddx = r.ddy = 0;
    r.ddz = r.ddx60 = r.ddy60 = 0;
    r.redDays = r.redRun = 0;
}

// Direction 0 sorts from high to low, anything else from low to high. Equal keys fall back to the
// code in the same direction, which gives a fixed order, so consecutive pages neither repeat nor
// miss a row while the values stand still.
void sortRows(std::vector<ListRow>& rows, int column, int direction)
{
    std::stable_sort(rows.begin(), rows.end(), [column, direction](const ListRow& a, const ListRow& b) {
        const int64_t ka = a.key(column), kb = b.key(column);
        if (ka != kb)
            return direction == 0 ? ka > kb : ka < kb;
        return direction == 0 ? a.code > b.code : a.code < b.code;
    });
}

} // namespace

// Collects and sorts the whole list before cutting the page, since the order of a page depends on
// all the rows. The head repeats row and mask, then gives the full count and the number of rows
// that follow.
std::vector<uint8_t> ListPayloads::stockList(int row, int mask, int column, int direction, int pos, int num,
                                             bool withDDE) const
{
    std::vector<ListRow> rows;
    if (row == kSectorList) {
        rows = sectorRows();
    } else {
        // The parameter row hides the method of that name, hence this-> in the loop body.
        for (size_t i : members(row))
            rows.push_back(this->row(i));
    }
    // Before the sort, so that an order by DDX tells nothing either.
    if (!withDDE)
        for (ListRow& r : rows)
            clearDDE(r);
    sortRows(rows, column, direction);
    // A position past the end gives an empty page that still reports the full count, and a page
    // holds at most 100 rows. With 250 rows, position 240 and 50 asked for, rows 240 to 249 are
    // sent.
    const size_t from = std::min(size_t(std::max(pos, 0)), rows.size());
    const size_t to = std::min(rows.size(), from + size_t(std::clamp(num, 0, 100)));
    fnd::ByteWriter head(8);
    head.i16(int16_t(row));
    head.i16(int16_t(mask));
    head.i16(int16_t(rows.size()));
    head.i16(int16_t(to - from));
    std::vector<uint8_t> out = head.take();
    for (size_t i = from; i < to; ++i)
        writeRow(out, rows[i], mask, row == kSectorList);
    return out;
}

// Answers the codes in the order they were sent, without sorting or paging. The total is the
// number the client sent, handed back unchanged.
std::vector<uint8_t> ListPayloads::codeList(int row, int mask, int total, const std::vector<std::string>& codes,
                                            bool withDDE) const
{
    fnd::ByteWriter head(8);
    head.i16(int16_t(row));
    head.i16(int16_t(mask));
    head.i16(int16_t(total));
    head.i16(int16_t(codes.size()));
    std::vector<uint8_t> out = head.take();
    for (const std::string& code : codes) {
        const int index = m_market.indexOf(code);
        // An unknown code still gets a row, holding the code and default values, so the answer has
        // as many rows as there were codes.
        ListRow r;
        if (index >= 0)
            r = this->row(size_t(index));
        else
            r.code = code;
        if (!withDDE)
            clearDDE(r);
        writeRow(out, r, mask, false);
    }
    return out;
}

// Uses the same four-number head as the row lists, with fixed values in the places of row and
// mask. An unknown code is kept, with no name, so the count stays true.
std::vector<uint8_t> ListPayloads::names(int total, const std::vector<std::string>& codes) const
{
    fnd::ByteWriter w(64);
    w.i16(107);
    w.i16(0);
    w.i16(int16_t(total));
    w.i16(int16_t(codes.size()));
    for (const std::string& code : codes) {
        const int index = m_market.indexOf(code);
        putText(w, code);
        putText(w, index >= 0 ? m_market.security(size_t(index)).name : std::string());
        // Fills the place of the fixed fields that writeRow sends after the name: two single bytes
        // and six 32-bit numbers, 2 + 24 = 26.
        w.zeros(26);
    }
    return w.take();
}

// Sends the nodes in table order, which is what lets the reader rebuild the tree from the counts.
// The prefixes stay on this side. The sim:: is needed because the method hides the free function
// of the same name.
std::vector<uint8_t> ListPayloads::categories() const
{
    fnd::ByteWriter w(64);
    w.i16(int16_t(sim::categories().size()));
    for (const Category& c : sim::categories()) {
        putText(w, c.name);
        w.i8(c.dspType);
        w.i8(c.kindId);
        w.i8(c.nodeType);
        w.i16(c.classId);
    }
    return w.take();
}

namespace {

// A made-up figure that grows by 10 with each open minute: index 2 after 30 minutes has 50000 +
// 2000 + 300 = 52300. Minute 0 serves as the previous day's interest, so static, dynamic, trade
// and list answers must all take it from here to agree.
int32_t openInterest(size_t index, int open) { return int32_t(50000 + index * 1000 + size_t(open) * 10); }

} // namespace

// Lists futures only, sorted and paged as stockList does. Class 0 stands for all of them; any
// other number is looked up among the leaves, so 21 gives the contracts starting with AU.
std::vector<uint8_t> ListPayloads::productList(int classId, int column, int direction, int pos, int num) const
{
    std::vector<ListRow> rows;
    for (size_t i = 0; i < m_market.size(); ++i) {
        const Security& s = m_market.security(i);
        if (s.kind != SecurityKind::Future)
            continue;
        // One flag over all categories and prefixes, so a contract that matches twice is still
        // listed once.
        bool in = classId == 0;
        for (const Category& c : sim::categories())
            for (std::string_view p : c.prefixes)
                in = in || (c.nodeType == 0 && c.classId == classId && startsWith(s.code, p));
        if (in)
            rows.push_back(row(i));
    }
    sortRows(rows, column, direction);
    const size_t from = std::min(size_t(std::max(pos, 0)), rows.size());
    const size_t to = std::min(rows.size(), from + size_t(std::clamp(num, 0, 100)));
    fnd::ByteWriter w(64);
    w.i16(int16_t(rows.size()));
    w.i16(int16_t(to - from));
    for (size_t k = from; k < to; ++k) {
        const ListRow& r = rows[k];
        // Sorting has separated the rows from their market indexes, so the index is found again by
        // code.
        const size_t index = size_t(m_market.indexOf(r.code));
        putText(w, r.code);
        putText(w, r.name);
        w.i8(r.bit);
        w.i16(r.unit);
        w.i32(r.price);
        w.i32(r.lastclose);
        w.i32(r.vol);
        w.i32(r.high);
        w.i32(r.low);
        w.i32(r.open);
        w.i32(r.amount);
        // Reads the last open minute, which requires at least one open minute for the contract.
        w.i32(m_market.minutes(index)[size_t(openOf(index) - 1)].average);
        w.i32(r.lastclose);
        w.i32(openInterest(index, openOf(index)));
        w.i32(openInterest(index, 0));
    }
    return w.take();
}

// Holds what does not move with the clock, so the answer is the same at any minute of the day. The
// two closing numbers mean different things for contracts and shares, and the reader tells them
// apart by the type byte.
std::vector<uint8_t> ListPayloads::staticData(size_t index) const
{
    const Security& s = m_market.security(index);
    fnd::ByteWriter w(64);
    putText(w, s.code);
    putText(w, s.name);
    w.i8(typeOf(s.kind));
    w.i8(int8_t(s.decimals));
    w.i16(int16_t(unitsPerLot(s)));
    w.i32(s.prevClose);
    w.i32(s.limitUp);
    w.i32(s.limitDown);
    // A contract's previous open interest; a share's float in lots, which the quote's turnover
    // divides its volume in lots by.
    w.i32(s.kind == SecurityKind::Future ? openInterest(index, 0) : clampTo<int32_t>(s.floatShares / lotOf(s)));
    // A contract's previous settlement; a share's total capital in lots, the quote summary's
    // total market value (as the float above gives the circulating one).
    if (s.totalShares > 0)
        w.i32(clampTo<int32_t>(s.totalShares / lotOf(s)));
    else
        w.i32(s.settled ? s.prevClose : 0);
    return w.take();
}

// The first byte says whether the contract fields are present; the reader needs it because they
// sit in the middle of the answer, before the volume ratio. At least one minute must be open, as
// the average comes from bar open - 1.
std::vector<uint8_t> ListPayloads::dynamicData(size_t index) const
{
    const Security& s = m_market.security(index);
    const bool product = s.kind == SecurityKind::Future;
    const ListRow r = row(index);
    const auto& bars = m_market.minutes(index);
    const int open = openOf(index);
    fnd::ByteWriter w(128);
    w.u8(product ? 1 : 0);
    w.i32(r.price);
    w.i32(r.open);
    w.i32(r.high);
    w.i32(r.low);
    w.i32(r.vol);
    w.i32(r.amount);
    w.i32(r.sellvol);
    w.i32(r.xs);
    w.i32(bars[size_t(open - 1)].average);
    if (product) {
        w.i32(bars[size_t(open - 1)].average);
        w.i32(openInterest(index, open));
        // The change in open interest since the start of the day, ten for each open minute: 300
        // after 30 minutes.
        w.i32(openInterest(index, open) - openInterest(index, 0));
    }
    w.i16(r.ratio);
    // The newer protocol's book is the best level of each side, ask first: the figures grid adds
    // up each half of it, so deeper levels would show as a sum of prices. The book of the minute
    // served, as the five-level book has it.
    const OrderBook book = m_market.bookAt(index, open);
    auto level = [&](const BookLevel& l) {
        w.i32(l.price);
        w.i32(int32_t(l.volume / lotOf(s)));
    };
    // The number of levels that follow, one ask and one bid.
    w.i16(2);
    level(book.asks[0]);
    level(book.bids[0]);
    return w.take();
}

// Three ways to ask. A negative pos gives the newest trades, a num of 0 or more reads forward from
// pos, and a negative num reads the trades just before pos. With 100 trades done and 20 asked for,
// pos -1 gives 80 to 99, pos 40 gives 40 to 59, and pos 40 with num -20 gives 20 to 39.
std::vector<uint8_t> ListPayloads::trades(size_t index, int32_t pos, int16_t num) const
{
    const Security& s = m_market.security(index);
    const bool product = s.kind == SecurityKind::Future;
    const auto& bars = m_market.minutes(index);
    const int32_t now = bars[size_t(openOf(index) - 1)].time;
    const auto& tape = m_market.ticks(index);
    int32_t done = 0;
    // Counts the trades up to and including the current minute. Tick times carry seconds, so
    // dividing by 100 brings them to the minute of the bars. It stops at the first later trade, so
    // the tape must be in time order.
    while (size_t(done) < tape.size() && tape[size_t(done)].time / 100 <= now)
        ++done;
    int32_t from = 0, to = 0;
    // Widened before abs, since the smallest 16-bit number has no positive counterpart in 16 bits.
    const int32_t n = std::abs(int32_t(num));
    if (pos < 0) {
        from = std::max(0, done - n);
        to = done;
    } else if (num >= 0) {
        from = std::min(pos, done);
        to = std::min(done, from + n);
    } else {
        to = std::min(pos, done);
        from = std::max(0, to - n);
    }
    fnd::ByteWriter w(16 + size_t(to - from) * 16);
    // The head gives the position actually used, which may differ from the one asked for after the
    // limits above.
    w.u8(product ? 1 : 0);
    w.i32(from);
    w.i16(int16_t(to - from));
    // A contract's open interest walks with its trades: each opens or closes up to its own
    // volume, so every trade nature occurs.
    int32_t interest = openInterest(index, 0);
    // Starts at the first trade even for a late page, because the open interest at any trade
    // depends on all those before it. Two overlapping pages thus show the same interest for the
    // same trade.
    for (int32_t i = 0; i < to; ++i) {
        const Tick& t = tape[size_t(i)];
        const int32_t lots = int32_t(t.volume / lotOf(s));
        if (product) {
            // Scrambles the trade number to a value from 0 to 7 and folds it to a step from -2 to
            // 2, the same on each request. Trade 0 gets -2 and trade 1 gets 2, so they close and
            // open their full volume; a step of 1 counts for half.
            const int32_t step = int32_t((uint32_t(i) * 2654435761u) >> 29) % 5 - 2;
            // The lower limit keeps the interest from falling below the trade's own volume.
            interest = std::max(interest + step * lots / 2, lots);
        }
        if (i < from)
            continue;
        // Futures ticks keep their seconds.
        w.i32(product ? t.time : t.time / 100);
        // The top bit marks a buy and the other 31 hold the price: a buy at 1000 travels as
        // 0x800003E8. The price must therefore stay below that bit.
        w.i32(int32_t(uint32_t(t.price) | (t.side == TickSide::Buy ? 0x80000000u : 0)));
        w.i32(lots);
        if (product)
            w.i32(interest);
    }
    return w.take();
}

// Sends minutes from the given one up to the last open minute. The start is limited to the last
// open minute, so a client that is up to date still gets that minute again, with its newest
// values.
std::vector<uint8_t> ListPayloads::minuteValues(size_t index, int from) const
{
    const Security& s = m_market.security(index);
    const bool product = s.kind == SecurityKind::Future;
    const auto& bars = m_market.minutes(index);
    const int open = openOf(index);
    from = std::clamp(from, 0, open - 1);
    fnd::ByteWriter w(16 + size_t(open - from) * 20);
    w.u8(product ? 1 : 0);
    w.u16(0);
    w.i16(int16_t(from));
    w.i16(int16_t(open - from));
    int64_t shares = 0;
    // Runs from minute 0 because the volume sent is the day's running total; minutes before the
    // start are added up but not written.
    for (int m = 0; m < open; ++m) {
        shares += bars[size_t(m)].volume;
        if (m < from)
            continue;
        w.i32(bars[size_t(m)].time);
        w.i32(bars[size_t(m)].price);
        w.i32(int32_t(shares / lotOf(s)));
        w.i32(bars[size_t(m)].average);
        if (product)
            w.i32(openInterest(index, m + 1));
    }
    return w.take();
}

// Turns the common clock into the security's own count of open minutes, since markets keep
// different hours. Any index into minutes() must come from this, not from the clock itself.
int ListPayloads::openOf(size_t index) const
{
    return sessionOf(m_market.security(index)).minutesOpen(m_clock);
}

// Matches the text anywhere in the code or the name, in market order, and stops at 20. An empty
// text would be found in every string, so it is ruled out and gives a count of 0.
std::vector<uint8_t> ListPayloads::search(std::string_view text) const
{
    std::vector<size_t> found;
    for (size_t i = 0; i < m_market.size() && found.size() < 20; ++i) {
        const Security& s = m_market.security(i);
        if (!text.empty() && (s.code.find(text) != std::string::npos || s.name.find(text) != std::string::npos))
            found.push_back(i);
    }
    fnd::ByteWriter w(64);
    w.i16(int16_t(found.size()));
    for (size_t i : found) {
        putText(w, m_market.security(i).code);
        putText(w, m_market.security(i).name);
        w.i8(typeOf(m_market.security(i).kind));
    }
    return w.take();
}

void addListAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock,
                    SessionRights rights)
{
    using Request = MarketService::Request;
    // Called inside each handler, not once here, so each answer is taken at the minute of its
    // request. The market is held by reference and must outlive the service; the clock is shared.
    auto payloads = [&market, clock] { return ListPayloads(market, clock->clockMinute()); };

    service.handle(datatype::kStockList, [payloads, rights](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const int row = r.u16();
        const int mask = r.u16();
        // Asked anew for each request, so a change of rights shows in the next list. Without a
        // rights function no session gets the DDE figures.
        const bool withDDE = rights && ((rights(q.sessionId) >> kDDERight) & 1u);
        // The bits above the lowest six choose the form of the request: 2 asks for names alone.
        // That form, like rows 106 and 107, carries a total and a list of codes where the others
        // carry sorting and paging.
        const int kind = q.tag >> 6;
        if (kind == 2 || row == 106 || row == 107) {
            const int total = r.u16();
            std::vector<std::string> codes = codesOf(r);
            // Checked after the codes are read, because codesOf returns the ones before the break;
            // a partial list is not served.
            if (!r.ok()) {
                simLog("qel-sim: market: %u with a broken code list, answered empty", unsigned(q.datatype));
                MarketService::answer(c, q, {});
                return;
            }
            const ListPayloads p = payloads();
            MarketService::answer(c, q, kind == 2 ? p.names(total, codes) : p.codeList(row, mask, total, codes, withDDE));
            return;
        }
        const int column = r.u8();
        const int direction = r.u8();
        const int pos = r.u16();
        const int num = r.u16();
        if (!r.ok()) {
            MarketService::answer(c, q, {});
            return;
        }
        MarketService::answer(c, q, payloads().stockList(row, mask, column, direction, pos, num, withDDE));
    });

    service.handle(datatype::kProductCategories, [payloads](Connection& c, const Request& q) {
        MarketService::answer(c, q, payloads().categories());
    });
    service.handle(datatype::kProductList, [payloads](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const int classId = r.u16();
        // The direction comes before the column here, the reverse of the stock list request.
        const int direction = r.u8();
        const int column = r.u8();
        const int pos = r.u16();
        const int num = r.u16();
        MarketService::answer(c, q, r.ok() ? payloads().productList(classId, column, direction, pos, num)
                                           : std::vector<uint8_t>());
    });

    // The security requests start with a code; an unknown one is answered empty.
    auto bySecurity = [&service, &market, payloads](uint16_t type, auto answerFor) {
        serveBySecurity(service, market, type,
                        [payloads, answerFor](Connection& c, const Request& q, fnd::ByteReader& r, size_t index) {
                            MarketService::answer(c, q, answerFor(r, payloads(), index));
                        });
    };
    // The keypad sends what was typed: six digits without a market stand for the security whose
    // code ends in them, Shanghai first.
    service.handle(datatype::kStaticData, [&market, payloads](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const std::string_view code = r.strView();
        // An unreadable code is treated like an unknown one.
        const int index = r.ok() ? typedCodeIndex(market, code) : -1;
        if (index < 0) {
            // The server's "no such data": an empty packet of data type 0.
            simLog("qel-sim: market: %u for unknown code \"%.*s\", answered with no data", unsigned(q.datatype),
                   int(code.size()), code.data());
            c.send(MarketService::frameAnswer(q.tag, datatype::kNoData, {}));
            return;
        }
        MarketService::answer(c, q, payloads().staticData(size_t(index)));
    });
    bySecurity(datatype::kDynamicData,
               [](fnd::ByteReader&, const ListPayloads& p, size_t i) { return p.dynamicData(i); });
    bySecurity(datatype::kTrades, [](fnd::ByteReader& r, const ListPayloads& p, size_t i) {
        // Read in separate statements because C++ does not fix the order in which arguments are
        // evaluated, and the position comes first in the payload.
        const int32_t pos = r.i32();
        const int16_t num = r.i16();
        return p.trades(i, pos, num);
    });
    // The position is the index of the first minute asked for (the client's last one held, which
    // the answer rewrites); 0 asks for the whole day. The answer carries it back.
    bySecurity(datatype::kMinuteValues, [](fnd::ByteReader& r, const ListPayloads& p, size_t i) {
        const int16_t from = r.i16();
        simLog("qel-sim: market: 2942 minute values %s", from > 0 ? ("from minute " + std::to_string(from)).c_str() : "of the whole day");
        // A negative start is treated as 0, the whole day.
        return p.minuteValues(i, from > 0 ? from : 0);
    });
    service.handle(datatype::kSearch, [payloads](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        std::string_view text = r.strView();
        // Unreadable text becomes an empty search, which answers with a count of 0 instead of an
        // empty payload.
        MarketService::answer(c, q, payloads().search(r.ok() ? text : std::string_view()));
    });
    service.handle(datatype::kKeyQuery, [&market](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        std::string_view keys = r.strView();
        fnd::ByteWriter w(64);
        std::vector<size_t> found;
        // Looks in the codes only, unlike the search above, and sends no type byte. The tests for
        // readable and non-empty keys stand in the loop condition, so a bad request falls through
        // to a count of 0.
        for (size_t i = 0; r.ok() && !keys.empty() && i < market.size() && found.size() < 20; ++i)
            if (market.security(i).code.find(keys) != std::string::npos)
                found.push_back(i);
        w.i16(int16_t(found.size()));
        for (size_t i : found) {
            w.str(market.security(i).code);
            w.str(market.security(i).name);
        }
        MarketService::answer(c, q, w.buffer());
    });
}

void addBrokerAnswers(MarketService& service, std::function<uint16_t()> tradePort, const trade::Directory& directory)
{
    using Request = MarketService::Request;
    // A pointer, so that the lambdas can copy it; the directory must outlive the service. It is
    // read at each request, so later changes to it show in the answers.
    const trade::Directory* numbers = &directory;
    // The brokers of the back office's numbers in their order, then the market server's own.
    auto brokers = [numbers] {
        // A broker's position in this list is the number the client later sends back as cid.
        // Repeated names are skipped, so the position is that of the first appearance, and a new
        // broker in the directory shifts the service's own broker at the end.
        std::vector<std::string> names;
        for (const trade::MobileNumber& m : numbers->mobiles)
            if (std::find(names.begin(), names.end(), m.broker) == names.end())
                names.push_back(m.broker);
        if (std::find(names.begin(), names.end(), kOwnBroker) == names.end())
            names.push_back(kOwnBroker);
        return names;
    };
    // A number of the directory with its communication password, none otherwise.
    auto customer = [numbers](const std::string& mobile, const std::string& password) -> const trade::MobileNumber* {
        // An empty password matches nobody, even an entry whose own password is empty. The pointer
        // leads into the directory and is used only within the request.
        for (const trade::MobileNumber& m : numbers->mobiles)
            if (m.mobile == mobile && !password.empty() && m.password == password)
                return &m;
        return nullptr;
    };
    service.handle(datatype::kBrokers, [tradePort, brokers](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        // Read only to step over the first byte.
        r.u8();
        const uint8_t kind = r.u8();
        const int16_t cid = r.i16();
        fnd::ByteWriter w(64);
        if (!r.ok()) {
            MarketService::answer(c, q, {});
            return;
        }
        const std::vector<std::string> names = brokers();
        // Kind 0 lists the names; any other kind asks for the details of broker cid.
        if (kind == 0) {
            w.u8(0);
            w.i16(int16_t(names.size()));
            for (const std::string& name : names)
                w.str(name);
        } else {
            // The sign is tested first, since a negative cid turned into size_t would be a huge
            // number.
            const bool known = cid >= 0 && size_t(cid) < names.size();
            w.u8(1);
            w.u8(known ? 1 : 0);
            w.u8(1);
            w.i16(known ? 2 : 0);
            if (known) {
                w.str("127.0.0.1");
                // The port is asked for at each request, so it may become known after the handlers
                // are registered; without a function it is sent as 0.
                w.u16(tradePort ? tradePort() : 0);
                w.str("95555");
                w.u16(0);
                w.i16(1);
                w.str("127.0.0.1");
                w.u16(uint16_t(50000 + cid));
            }
        }
        MarketService::answer(c, q, w.buffer());
    });

    // The watch lists kept for the numbers: type 1 stores the codes sent, type 2 returns them.
    auto copies = std::make_shared<std::map<std::string, std::vector<std::string>>>();
    // The map is shared through the pointer held in this handler, so the lists last as long as the
    // handler does and are kept in memory only.
    service.handle(datatype::kCustomerWatchList, [copies, customer](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const std::string user = r.str();
        const std::string pws = r.str();
        const uint8_t type = r.u8();
        const int16_t count = r.i16();
        std::vector<std::string> codes;
        // A negative count reads nothing, and a count larger than the payload ends at the first
        // failed read.
        for (int i = 0; i < count && r.ok(); ++i)
            codes.push_back(r.str());
        fnd::ByteWriter w(64);
        // Must come before the map is touched: operator[] below creates an entry for a new key, so
        // only known customers get one. A refusal is a single 0 byte.
        if (!r.ok() || !customer(user, pws) || (type != 1 && type != 2)) {
            w.u8(0);
            MarketService::answer(c, q, w.buffer());
            return;
        }
        std::vector<std::string>& held = (*copies)[user];
        w.u8(1);
        if (type == 1) {
            // Replaces the stored list as a whole; storing no codes empties it. The answer is then
            // just the success byte.
            held = std::move(codes);
        } else {
            w.i16(int16_t(held.size()));
            for (const std::string& code : held)
                w.str(code);
        }
        MarketService::answer(c, q, w.buffer());
    });
    // The second customer has no agent of his own: the client shows the broker's line.
    service.handle(datatype::kCustomerService, [customer](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const std::string mobile = r.str();
        const std::string pws = r.str();
        // A broken request skips the lookup and is answered like an unknown customer.
        const trade::MobileNumber* m = r.ok() ? customer(mobile, pws) : nullptr;
        fnd::ByteWriter w(64);
        w.str(m && m->mobile != "13900139000" ? "客服专员：李明 电话：95555-8" : "");
        MarketService::answer(c, q, w.buffer());
    });
    service.handle(datatype::kCommunicationPassword, [numbers](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const std::string mobile = r.str();
        const trade::MobileNumber* found = nullptr;
        for (const trade::MobileNumber& m : numbers->mobiles)
            if (r.ok() && m.mobile == mobile)
                found = &m;
        fnd::ByteWriter w(64);
        w.u8(found ? 1 : 0);
        w.str(found ? found->password : "该手机号码尚未开通手机证券");
        MarketService::answer(c, q, w.buffer());
    });
}

void addListAnswers(MarketService& service, const MarketData& market, EventLoop& loop, SessionRights rights)
{
    // For callers without a clock of their own: builds one on the loop's time and the market's
    // trading day, then registers the same handlers. The clock calls back into the loop, so the
    // loop must outlive the service.
    addListAnswers(service, market, std::make_shared<SessionClock>([&loop] { return loop.now(); }, SessionClock::kStartMinutes, SessionClock::kSecondsPerMinute, market.tradingDay()), std::move(rights));
}

} // namespace sim
