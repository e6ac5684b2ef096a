/*
 * Builds the binary requests for fund and exchange-rate data and decodes the matching answers into
 * DataEngine members. A request method fills a Request field by field and sends it under a command
 * id; the paged list requests also record their paging arguments in members first. A parse method
 * reads its payload through a ByteReader, with readRows handling the counted lists. Decoded data
 * replaces a member only after the reader still reports ok, so a short answer is logged as ignored
 * and the previous data stays in place. Field order in both directions is the wire format, so
 * reads and writes can't be reordered freely.
 */
#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"
#include "Util/Util.h"

// Open funds: the stock-fund and money-fund lists, a fund's basic data, net-value history,
// holdings, share changes, holder structure, overview and news; and the exchange rates.

using marketwire::Request;

namespace {

using marketcmd::kOpenFundList;
using marketcmd::kOpenFundMoneyList;
using marketcmd::kOpenFundInfo;
using marketcmd::kOpenFundTrend;
using marketcmd::kOpenFundHolderStock;
using marketcmd::kOpenFundShares;
using marketcmd::kOpenFundStruct;
using marketcmd::kOpenFundDetail;
using marketcmd::kOpenNewsList;
using marketcmd::kOpenNewsContent;
using marketcmd::kRMBRate;

// What the fixed buffers of these texts held, less their terminator.
constexpr size_t kFundShortText = 99;
constexpr size_t kOverviewText = 5127;

// Smallest size of one stock-fund row: 2 bytes for each of two texts, 1 for bit, and four 32-bit
// values (value, lastvalue, numvalue, date), 21 in all. It must be kept in step with readListRow
// and the row lambda in parseOpenFundList.
constexpr size_t kFundStockRowMin = 2 + 2 + 1 + 4 * 4;
// The money-fund row has one more 32-bit value, vvalue, which makes 25 bytes.
constexpr size_t kMoneyRowMin = 2 + 2 + 1 + 5 * 4;

// Derives the market from the first two characters of the code, so "AB1234" is looked up as "AB".
// An empty or one-character code doesn't throw, since substr from position 0 just yields what
// there is.
int fundMarketOf(const std::string& code)
{
    return Util::converMarket(code.substr(0, 2).c_str());
}

void codeRequest(DataEngine& engine, int datatype, const char* code)
{
    Request r;
    r.str(code);
    r.send(engine, datatype, 0);
}

// A list answer read whole into a new list; false (nothing read into out) on a short answer.
template <typename Row, typename ReadRow>
bool readRows(fnd::ByteReader& r, size_t rowMin, std::vector<Row>& out, ReadRow readRow)
{
    // The count is signed and has to be checked before the vector is sized: cast to size_t, -1
    // would become an enormous row count.
    const int16_t n = r.i16();
    if (!marketwire::countFits(r, n, rowMin))
        return false;
    std::vector<Row> rows(static_cast<size_t>(n));
    for (Row& row : rows)
        readRow(row);
    // rowMin is only a lower bound, so a count that fits can still run out of bytes when the texts
    // are longer. The rows are therefore checked again once all have been read.
    if (!r.ok())
        return false;
    out = std::move(rows);
    return true;
}

// Reads the leading fields that both fund lists share. It stops before date because the money-fund
// row carries vvalue between numvalue and date; each caller reads its own tail.
template <typename Row>
void readListRow(fnd::ByteReader& r, Row& row)
{
    row.code = marketwire::text(r, kFundShortText);
    row.name = marketwire::text(r, kFundShortText);
    // The market isn't sent in the row; it is computed, so code must already have been read.
    row.market = fundMarketOf(row.code);
    row.bit = r.i8();
    row.value = r.i32();
    row.lastvalue = r.i32();
    row.numvalue = r.i32();
}

} // namespace

// Keeps the page being asked for in the stockfund_ members and resets stockfund_wRow to 0 for it.
// On the wire typeId and direction are cut to 8 bits, pos and num to 16: a pos of 70000 would go
// out as 4464, so callers need to stay within those ranges.
void DataEngine::requestOpenFundList(int typeId, int direction, int pos, int num)
{
    stockfund_wRow = 0;
    stockfund_wTypeid = typeId;
    stockfund_bDirect = direction;
    stockfund_wPos = pos;
    stockfund_wNum = num;
    Request r;
    r.u8(uint8_t(typeId));
    r.u8(uint8_t(direction));
    r.u16(uint16_t(pos));
    r.u16(uint16_t(num));
    r.send(*this, kOpenFundList, 0);
}

// Same request layout and width limits as requestOpenFundList, but with separate moneyfund_ state,
// so the two lists page independently.
void DataEngine::requestOpenFundMoneyList(int typeId, int direction, int pos, int num)
{
    moneyfund_wRow = 0;
    moneyfund_wTypeid = typeId;
    moneyfund_bDirect = direction;
    moneyfund_wPos = pos;
    moneyfund_wNum = num;
    Request r;
    r.u8(uint8_t(typeId));
    r.u8(uint8_t(direction));
    r.u16(uint16_t(pos));
    r.u16(uint16_t(num));
    r.send(*this, kOpenFundMoneyList, 0);
}

void DataEngine::requestOpenFundInfo(const char* code) { codeRequest(*this, kOpenFundInfo, code); }
void DataEngine::requestOpenFundTrend(const char* code) { codeRequest(*this, kOpenFundTrend, code); }
void DataEngine::requestOpenFundHolderStock(const char* code) { codeRequest(*this, kOpenFundHolderStock, code); }
void DataEngine::requestOpenFundShares(const char* code) { codeRequest(*this, kOpenFundShares, code); }
void DataEngine::requestOpenFundStruct(const char* code) { codeRequest(*this, kOpenFundStruct, code); }
void DataEngine::requestOpenFundDetail(const char* code) { codeRequest(*this, kOpenFundDetail, code); }
void DataEngine::requestOpenNewsList(const char* code) { codeRequest(*this, kOpenNewsList, code); }

void DataEngine::requestOpenNewsCentent(int32_t newsId)
{
    Request r;
    r.i32(newsId);
    r.send(*this, kOpenNewsContent, 0);
}

void DataEngine::requestRMBRate()
{
    Request r;
    r.u8(0);
    r.send(*this, kRMBRate, 0);
}

void DataEngine::parseOpenFundList(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    std::vector<OpenFundList_Stock> rows;
    // The lambda captures the reader by reference, so each row continues where the previous one
    // ended.
    const bool ok = readRows(r, kFundStockRowMin, rows, [&r](OpenFundList_Stock& row) {
        readListRow(r, row);
        row.date = r.i32();
    });
    // The total follows the rows on the wire, so it can only be read after them. If readRows
    // failed, this value is meaningless and is dropped by the check below.
    const int16_t total = r.i16();
    if (!ok || !r.ok()) {
        base::log::system("--忽略开放式基金列表(股票型)--");
        return;
    }
    openfundstocklist = std::move(rows);
    // The total is stored separately from the rows and isn't compared with how many arrived.
    stockfundlistcount = total;
    base::log::system("--解析开放式基金列表(股票型)--");
}

void DataEngine::parseOpenFundMoneyList(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    std::vector<OpenFundList_Memory> rows;
    const bool ok = readRows(r, kMoneyRowMin, rows, [&r](OpenFundList_Memory& row) {
        readListRow(r, row);
        row.vvalue = r.i32();
        row.date = r.i32();
    });
    // As in the stock-fund list, the total trails the rows, and list and total are replaced
    // together or not at all.
    const int16_t total = r.i16();
    if (!ok || !r.ok()) {
        base::log::system("--忽略开放式基金列表(货币基金)--");
        return;
    }
    openfundmoneylist = std::move(rows);
    moneyfundlistcount = total;
    base::log::system("--解析开放式基金列表(货币基金)--");
}

void DataEngine::parseOpenFundInfo(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    // The answer is decoded into a new object, so openfund_static never holds a half-read fund.
    auto info = std::make_unique<OpenFundStatic>();
    info->code = marketwire::text(r, kFundShortText);
    info->name = marketwire::text(r, kFundShortText);
    info->market = fundMarketOf(info->code);
    info->type = r.i8();
    info->bit = r.i8();
    if (!r.ok()) {
        base::log::system("--忽略开放式基金基本信息--");
        return;
    }
    openfund_static = std::move(info);
    base::log::system("--解析开放式基金基本信息--");
}

void DataEngine::parseOpenFundTrend(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    // The member can be passed directly because readRows assigns it only on success. The 12 is
    // three 32-bit values per row.
    if (!readRows(r, 12, openfundtrendlist, [&r](OpenFundTrendItem& row) {
            row.date = r.i32();
            row.value = r.i32();
            row.lastvalue = r.i32();
        })) {
        base::log::system("--忽略开放式基金净值走势--");
        return;
    }
    base::log::system("--解析开放式基金净值走势--");
}

void DataEngine::parseOpenFundHolderStock(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    // Row minimum is 20 bytes: two texts at 2 each plus four 32-bit values.
    if (!readRows(r, 2 + 2 + 16, openfundholdlist, [&r](OpenFundHoldItem& row) {
            row.code = marketwire::text(r, kFundShortText);
            row.name = marketwire::text(r, kFundShortText);
            row.market = fundMarketOf(row.code);
            row.prestock = r.i32();
            row.nowStock = r.i32();
            row.fundper = r.i32();
            row.fundstock = r.i32();
        })) {
        base::log::system("--忽略开放式基金持股列表--");
        return;
    }
    base::log::system("--解析开放式基金持股列表--");
}

void DataEngine::parseOpenFundShares(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    if (!readRows(r, 16, openfundshareslist, [&r](OpenFundSharesItem& row) {
            row.date = r.i32();
            row.numstock = r.i32();
            row.fundper = r.i32();
            row.fundstock = r.i32();
        })) {
        base::log::system("--忽略开放式基金份额变动--");
        return;
    }
    base::log::system("--解析开放式基金份额变动--");
}

void DataEngine::parseOpenFundStruct(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    // Five 32-bit values make a fixed 20-byte row; adding a field here means raising this number
    // too.
    if (!readRows(r, 20, openfundstructlist, [&r](OpenFundStructItem& row) {
            row.date = r.i32();
            row.numstock = r.i32();
            row.fundper = r.i32();
            row.fundstock = r.i32();
            row.prvitestock = r.i32();
        })) {
        base::log::system("--忽略开放式基金持有人结构--");
        return;
    }
    base::log::system("--解析开放式基金持有人结构--");
}

void DataEngine::parseOpenFundDetail(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    // Read into a local first, so a truncated answer leaves the overview already held untouched.
    std::string text = marketwire::text(r, kOverviewText);
    if (!r.ok()) {
        base::log::system("--忽略开放式基金概述--");
        return;
    }
    openfunddetail = std::move(text);
    base::log::system("--解析开放式基金概述--");
}

void DataEngine::parseOpenNewsList(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    if (!readRows(r, 4 + 2, openfundnewslist, [&r](OpenFundNewsItem& row) {
            row.newsid = r.i32();
            row.title = marketwire::text(r, kFundShortText);
        })) {
        base::log::system("--忽略开放式基金新闻列表--");
        return;
    }
    base::log::system("--解析开放式基金新闻列表--");
}

void DataEngine::parseOpenNewsCentent(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    std::string title = marketwire::text(r, kFundShortText);
    std::string content = marketwire::text(r, kFundShortText);
    if (!r.ok()) {
        base::log::system("--忽略开放式基金新闻--");
        return;
    }
    // Title and content change together, so one item's title never stands over another's text.
    news_title = std::move(title);
    news_content = std::move(content);
    base::log::system("--解析开放式基金新闻--");
}

void DataEngine::parseRMBRate(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    // The date precedes the row count here. It waits in a local until the rows are read, so the
    // stored date always belongs to the stored rates.
    const int32_t date = r.i32();
    std::vector<RMBRateItem> rows;
    if (!readRows(r, 2 + 1 + 4, rows, [&r](RMBRateItem& row) {
            row.name = marketwire::text(r, kFundShortText);
            row.bit = r.i8();
            row.value = r.i32();
        })) {
        base::log::system("--忽略人民币汇率--");
        return;
    }
    rmbratedate = date;
    rmbratelist = std::move(rows);
    base::log::system("--解析人民币汇率--");
}
