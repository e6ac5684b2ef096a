/*
 * Answers the trade requests of the simulated broker from books kept in memory. A request is
 * parsed, resting orders are first brought up to the present minute, and the function number then
 * picks a handler: the login side works without a session, the rest gets the account its session
 * token stands for. Placing an order only reserves cash or shares; fillOrders and settleFunds
 * later move them, and a cancel gives them back. Orders, deals, statement entries and transfers
 * are appended to shared lists which the queries filter by account. At a change of day closeDay
 * must run while the market still stands on the old day, and openDay once it has moved on. audit
 * replays what was added since construction against a snapshot of the books.
 */
#include "Simulator/TradeBackOffice.h"

#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeFunctions.h"
#include "Simulator/TradeService.h"
#include "Simulator/TradeTexts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

using namespace trade;

// One stock, exercise or share-transfer order. The code carries its market ("SH600103"), the price
// is a whole number with `decimals` places, and kind is the text sent back in 1026. A fill takes
// the whole quantity, so filled is either 0 or quantity.
struct TradeBackOffice::Order {
    std::string contract, account, code, name, shareholder, kind, description;
    int side { 0 }; // 0 buy, 1 sell
    int32_t price { 0 };
    int decimals { 2 };
    int64_t quantity { 0 };
    int64_t filled { 0 };
    int32_t fillPrice { 0 };
    enum Status { Open, Filled, Cancelled } status { Open };
    int32_t date { 0 }, time { 0 };
    // Session minutes counted from 1. checkedThrough is the last minute whose price has been
    // compared with the limit, so a later call goes on after it; 0 means none has been compared
    // yet.
    int placedMinute { 1 }, checkedThrough { 0 };
    // Fen held back for a buy at its limit price. The same figure has to be released at the fill
    // or the cancel, even when the fill was cheaper; it stays 0 for sells.
    int64_t frozen { 0 };
    // False keeps fillOrders away from the order: seeded history, exercises and share-transfer
    // orders are recorded but not matched against market prices.
    bool fillable { true };
};

// A filled order as the deal lists show it, with the price it was dealt at rather than its limit.
// It copies the order's names, so a row can be built without finding the order again.
struct TradeBackOffice::Deal {
    std::string contract, account, code, name, shareholder, description;
    int side { 0 };
    int32_t price { 0 };
    int decimals { 2 };
    int64_t quantity { 0 };
    int32_t date { 0 }, time { 0 };
};

// One line of the statement. The amount is signed, negative when cash leaves, and the balance is
// the account's cash in that currency right after the movement.
struct TradeBackOffice::Entry {
    std::string account;
    int32_t date { 0 }, time { 0 };
    int currency { kYuan };
    std::string business, code, name;
    int64_t quantity { 0 }, amount { 0 }, balance { 0 };
};

// A movement between a linked bank and the main cash. Direction 0 brings money in from the bank
// and 1 sends it back; the amount is positive either way.
struct TradeBackOffice::Transfer {
    std::string serial, account, bank;
    int currency { kYuan };
    int direction { 0 };
    int64_t amount { 0 };
    int32_t date { 0 }, time { 0 };
};

// A movement between two funds accounts of the same customer, named by their ids in from and to.
// Both sides have the one currency given here.
struct TradeBackOffice::Allocation {
    std::string serial, account, from, to, business;
    int currency { kYuan };
    int64_t amount { 0 };
    int32_t date { 0 }, time { 0 };
};

// A fund order waiting for, or confirmed at, the fund's value. Kinds 0 and 1 carry an amount in
// fen, kinds 2 and 3 a number of shares in hundredths; the confirmed pair and the value are filled
// in at settlement.
struct TradeBackOffice::FundOrder {
    std::string contract, account, code, target;
    int kind { 1 }; // 0 subscription, 1 purchase, 2 redemption, 3 conversion
    int64_t amount { 0 }, shares { 0 };
    enum Status { Pending, Confirmed, Cancelled } status { Pending };
    int32_t date { 0 }, time { 0 };
    int64_t confirmedShares { 0 }, confirmedAmount { 0 };
    int64_t value { 0 };
    // A redemption's handling beyond the fund's daily limit: "0" cancel, "1" defer.
    std::string largeRedemption;
};

// The state at the end of construction, against which audit measures later changes. The three
// counts mark where the lists stood then, and fundStatus holds the status of each fund order by
// its index, so these lists may only grow at the end afterwards.
struct TradeBackOffice::Books {
    struct Account {
        std::array<int64_t, kCurrencies> cash {};
        // The part of the frozen yuan that open orders did not explain at the snapshot. audit adds
        // it back, so that only later differences are reported.
        int64_t frozenBeyondOrders { 0 };
        std::map<std::string, int64_t> holdings;
        std::map<std::string, int64_t> banks;
    };
    std::map<std::string, Account> accounts;
    size_t orders { 0 }, deals { 0 }, transfers { 0 };
    std::vector<int> fundStatus;
};

namespace {

// Error codes for failure replies: an unknown function, a missing or foreign session, and a
// request that was understood but refused.
constexpr int kFailed = -1;
constexpr int kNoSession = -100;
constexpr int kRefused = -2;
// Bounds that keep every amount of price times quantity inside 64 bits.
constexpr int64_t kMaxPrice = 10000000;

// Indexed by FundOrder::kind, 0 to 3, so the order of the texts must follow those numbers.
const char* const kFundKinds[] = { "认购", "申购", "赎回", "转换" };
// Indexed by FundOrder::Status, so a new status needs its text at the same place.
const char* const kFundStatus[] = { "已报", "已确认", "已撤单" };

// The securities of the share-transfer board, which are looked up here and not in the market data.
// The code has no market prefix and the price is in fen.
struct BoardSecurity {
    const char* code;
    const char* name;
    int32_t price;
};
const BoardSecurity kBoard[] = { { "430017", "星河科技", 350 }, { "430125", "蓝湾环保", 218 }, { "830009", "北岭农业", 512 } };

// The columns of the reply to `function`, which the dictionary names by the reply's number.
struct Dictionary {
    int function;
    std::vector<std::pair<int, const char*>> columns;
};

// The table is built at the first call and kept. The order of the columns inside an entry is the
// order in which dictionaryValue sends them.
const std::vector<Dictionary>& dictionaries()
{
    static const std::vector<Dictionary> all = {
        { fn::kAssets, { { 1028, "币种" }, { 1077, "资金余额" }, { 1078, "可用资金" }, { 1065, "证券市值" }, { 1087, "总资产" } } },
        // The side columns carry the side's code (1026), which the client turns into its name.
        { fn::kCancellable, { { 1036, "证券代码" }, { 1037, "证券名称" }, { 1026, "买卖标志" }, { 1041, "委托价格" }, { 1040, "委托数量" },
                              { 1039, "委托时间" }, { 1042, "合同号" } } },
        { fn::kTodaysOrders, { { 1036, "证券代码" }, { 1037, "证券名称" }, { 1026, "买卖标志" }, { 1041, "委托价格" },
                               { 1040, "委托数量" }, { 1047, "成交数量" }, { 1048, "成交价格" }, { 1043, "委托状态" },
                               { 1039, "委托时间" }, { 1042, "合同号" } } },
        // A deal's details read its side from "买卖说明" and its kind from "成交类型".
        { fn::kTodaysDeals, { { 1036, "证券代码" }, { 1037, "证券名称" }, { 1026, "买卖说明" }, { 1294, "成交类型" }, { 1048, "成交价格" },
                              { 1047, "成交数量" }, { 1049, "成交金额" }, { 1046, "成交时间" }, { 1042, "合同号" } } },
        { fn::kDealHistory, { { 1045, "成交日期" }, { 1036, "证券代码" }, { 1037, "证券名称" }, { 1026, "买卖说明" }, { 1048, "成交价格" },
                              { 1047, "成交数量" }, { 1049, "成交金额" }, { 1046, "成交时间" } } },
        { fn::kOrderHistory, { { 1038, "委托日期" }, { 1036, "证券代码" }, { 1037, "证券名称" }, { 1026, "买卖标志" },
                               { 1041, "委托价格" }, { 1040, "委托数量" }, { 1047, "成交数量" }, { 1048, "成交价格" },
                               { 1043, "委托状态" }, { 1042, "合同号" } } },
        { fn::kHoldings, { { 1036, "证券代码" }, { 1037, "证券名称" }, { 1060, "持仓数量" }, { 1061, "可用数量" }, { 1062, "成本价" },
                           { 1181, "最新价" }, { 1065, "最新市值" }, { 1064, "浮动盈亏" }, { 1320, "盈亏比例(%)" },
                           { 1019, "股东账号" } } },
        { fn::kStatement, { { 1045, "日期" }, { 1083, "业务名称" }, { 1036, "证券代码" }, { 1047, "数量" }, { 1080, "发生金额" },
                            { 1081, "资金余额" } } },
        { fn::kTransferHistory, { { 1042, "流水号" }, { 1028, "币种" }, { 1193, "转账方向" }, { 1192, "转账金额" },
                                  { 1274, "转账状态" }, { 1195, "转账日期" }, { 1196, "转账时间" }, { 1187, "银行名称" } } },
        { fn::kTransferQuotes, { { 1346, "意向序号" }, { 1036, "证券代码" }, { 1037, "证券名称" }, { 1027, "买卖方向" },
                                 { 1041, "价格" }, { 1040, "数量" }, { 1059, "席位代码" }, { 1018, "联系人" }, { 1024, "联系电话" },
                                 { 1248, "申报时间" } } },
        { fn::kAllotments, { { 1056, "配号日期" }, { 1036, "证券代码" }, { 1037, "证券名称" }, { 1057, "起始配号" },
                             { 1058, "配号数量" } } },
        { fn::kFundInformation, { { 1090, "基金代码" }, { 1091, "基金名称" }, { 1094, "单位净值" }, { 1414, "累计净值" },
                                  { 1089, "基金公司" }, { 1123, "基金状态" }, { 1336, "风险等级" } } },
        { fn::kFundOrders, { { 1045, "委托日期" }, { 1042, "合同号" }, { 1090, "基金代码" }, { 1091, "基金名称" }, { 1283, "委托类别" },
                             { 1093, "委托金额" }, { 1111, "委托份额" }, { 1043, "委托状态" }, { 1038, "申报时间" } } },
        { fn::kFundDeals, { { 1045, "申请日期" }, { 1090, "基金代码" }, { 1091, "基金名称" }, { 1027, "委托类别" }, { 1112, "成交份额" },
                            { 1093, "成交金额" }, { 1094, "成交净值" } } },
        { fn::kFundHoldings, { { 1090, "基金代码" }, { 1091, "基金名称" }, { 1092, "实际份额" }, { 1098, "可用份额" },
                               { 1094, "单位净值" }, { 1065, "基金市值" }, { 1123, "基金状态" } } },
        { fn::kFundAccounts, { { 1089, "基金公司" }, { 1114, "基金账号" }, { 1020, "客户姓名" }, { 1288, "开户日期" } } },
        { fn::kAllocationHistory, { { 1045, "日期" }, { 1046, "时间" }, { 1405, "转出账户" }, { 1406, "转入账户" }, { 1028, "币种" },
                                    { 1192, "金额" }, { 1083, "业务名称" } } },
        { fn::kTodaysAllocations, { { 1046, "时间" }, { 1405, "转出账户" }, { 1406, "转入账户" }, { 1028, "币种" }, { 1192, "金额" },
                                    { 1083, "业务名称" } } },
        { fn::kCashAccounts, { { 1017, "资金账号" }, { 1028, "币种" }, { 1077, "资金余额" }, { 1078, "可转金额" },
                               { 1187, "银行名称" } } },
    };
    return all;
}

std::string dictionaryValue(const Dictionary& d)
{
    // Gives the reply number, the number of columns and then each column as "tag=title:,". The
    // fund accounts' entry therefore reads on after its reply number with
    // "4,1089=基金公司:,1114=基金账号:,". The last column keeps its closing ":," as well.
    std::string value = std::to_string(fn::replyTo(d.function)) + "," + std::to_string(d.columns.size()) + ",";
    for (const auto& [tag, title] : d.columns)
        value += std::to_string(tag) + "=" + title + ":,";
    return value;
}

// The dictionaries asked for in 1325: the count, then the reply numbers.
std::vector<Row> dictionaryRows(const std::string& asked)
{
    std::vector<int> numbers;
    size_t at = 0;
    // The first piece is the count and is skipped without being compared with what follows. In
    // "2,x,y" just x and y are read; a piece that does not parse is passed over, and an empty text
    // gives no rows.
    bool first = true;
    while (at <= asked.size()) {
        size_t comma = asked.find(',', at);
        std::string piece = asked.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        int64_t n = 0;
        if (!first && parseDecimal(piece, 0, n))
            numbers.push_back(int(n));
        first = false;
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    std::vector<Row> rows;
    // Rows come in the order asked for. A number without a dictionary adds nothing, and one asked
    // for twice is sent twice.
    for (int n : numbers)
        for (const Dictionary& d : dictionaries())
            if (fn::replyTo(d.function) == n)
                rows.push_back({ { 1325, dictionaryValue(d) } });
    return rows;
}

// Turns a time number into text with leading zeros: 93005 becomes "09:30:05".
std::string clock(int32_t hhmmss)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hhmmss / 10000 % 100, hhmmss / 100 % 100, hhmmss % 100);
    return text;
}

std::string money(int64_t fen) { return formatDecimal(fen, 2); }
std::string shares(int64_t hundredths) { return formatDecimal(hundredths, 2); }
std::string text(int64_t n) { return std::to_string(n); }

// Ten to the power n by repeated multiplication; 0 or less gives 1.
int64_t power10(int n)
{
    int64_t v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// Fen for quantity shares at a price of the given decimals.
int64_t fenOf(int32_t price, int decimals, int64_t quantity)
{
    // Multiplies before dividing, so that only the final result loses a fraction. 200 shares at
    // 12345 with three decimals (12.345) give 12345 * 200 * 100 / 1000 = 246900 fen, or 2469.00
    // yuan.
    return int64_t(price) * quantity * 100 / power10(decimals);
}

// The order form keeps each lookup value in a 20-byte slot: cut whole characters to 19 bytes.
std::string slot(const std::string& value)
{
    if (value.size() <= 19)
        return value;
    // Steps back while the first byte to be cut is a UTF-8 continuation byte (10xxxxxx). Seven
    // Chinese characters of three bytes make 21 bytes; byte 19 lies inside the seventh, so the cut
    // moves to 18 and six whole characters remain.
    size_t end = 19;
    while (end > 0 && (uint8_t(value[end]) & 0xC0) == 0x80)
        --end;
    return value.substr(0, end);
}

// Drops the two-letter market from a full code, "SH600103" to "600103". Pass it full codes only,
// since a bare six-digit code would lose its first two digits; an empty code stays empty.
std::string six(const std::string& code) { return code.size() > 2 ? code.substr(2) : code; }

// Passwords as the scrambled hex text the verification screens turn back into digits: each
// digit XOR the mobile number's digit at the same place.
std::string scramble(const std::string& password, const std::string& mobile)
{
    std::string out;
    for (size_t i = 0; i < password.size(); ++i) {
        // A character that is no digit counts as 0, on either side, so each password character
        // yields exactly two hex digits. Digit 5 against 8 gives 13, written "0d"; the same XOR
        // with the 8 brings back the 5.
        int p = password[i] >= '0' && password[i] <= '9' ? password[i] - '0' : 0;
        int m = i < mobile.size() && mobile[i] >= '0' && mobile[i] <= '9' ? mobile[i] - '0' : 0;
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", p ^ m);
        out += hex;
    }
    return out;
}

// A span of dates as yyyymmdd numbers with both ends included. The defaults let every such date
// through, which is what an empty bound means.
struct Range {
    int32_t begin { 0 }, end { 99999999 };
    bool contains(int32_t date) const { return date >= begin && date <= end; }
};

// 1022 and 1023, each may be empty; false for a malformed date or a reversed range.
bool rangeOf(const Request& r, Range& range)
{
    const std::string& b = r.value(1022);
    const std::string& e = r.value(1023);
    // An empty field leaves its bound untouched, so callers hand in a fresh Range. Equal dates are
    // accepted and select that one day.
    if ((!b.empty() && !parseDate(b, range.begin)) || (!e.empty() && !parseDate(e, range.end)))
        return false;
    return range.begin <= range.end;
}

// A field the request may leave empty: empty lets anything through, else it must be the value.
bool passes(const Request& r, int tag, std::string_view value)
{
    return r.value(tag).empty() || r.value(tag) == value;
}

// 1028 as a filter: empty or "9" for all currencies.
bool currencyFilter(const std::string& value, int& currency)
{
    // -1 stands for all currencies, so callers test the sign before they compare or index with it.
    // Otherwise the result is a Currency below kCurrencies; anything else is refused.
    currency = -1;
    if (value.empty() || value == "9")
        return true;
    int64_t c = 0;
    if (!parseDecimal(value, 0, c) || c >= kCurrencies)
        return false;
    currency = int(c);
    return true;
}

} // namespace

// Sets up the handlers first, then the fund holdings, the board and the past orders. The history
// needs the accounts' funds in place, because seedFundHistory walks them.
TradeBackOffice::TradeBackOffice(const MarketData& market, uint64_t seed, std::function<int()> minuteNow,
                                 std::function<int32_t()> timeOfDay)
    : m_market(market)
    , m_minuteNow(std::move(minuteNow))
    , m_timeOfDay(std::move(timeOfDay))
    , m_seed(seed)
    , m_random(seed ^ 0x6261636b6f6666ull)
    , m_directory(makeDirectory(market, seed))
    , m_funds(funds::generate(seed, market.tradingDay()))
{
    // Session functions go into one table and take the request and its account; the login side
    // goes into the other and takes the request alone. The table a function is entered in decides
    // whether answer demands a session for it.
    auto add = [this](int function, Handler h) { m_handlers[function] = h; };
    auto open = [this](int function, OpenHandler h) { m_open[function] = h; };
    open(fn::kLogin, &TradeBackOffice::login);
    open(fn::kBoundAccounts, &TradeBackOffice::boundAccounts);
    open(fn::kAccountKinds, &TradeBackOffice::accountKinds);
    open(fn::kBind, &TradeBackOffice::bind);
    open(fn::kUnbind, &TradeBackOffice::unbind);
    open(fn::kMobileCheck, &TradeBackOffice::mobileMessage);
    open(fn::kRegisteredCheck, &TradeBackOffice::registeredCheck);
    open(fn::kRegistration, &TradeBackOffice::registration);
    open(fn::kRegisterNumber, &TradeBackOffice::registerNumber);
    open(fn::kRegions, &TradeBackOffice::regions);
    open(fn::kBranches, &TradeBackOffice::branches);
    add(fn::kDictionaries, &TradeBackOffice::dictionaries);
    add(fn::kShareholders, &TradeBackOffice::shareholders);
    add(fn::kChangeTradePassword, &TradeBackOffice::changeTradePassword);
    add(fn::kChangeFundPassword, &TradeBackOffice::changeFundPassword);
    add(fn::kLookup, &TradeBackOffice::lookup);
    add(fn::kMaxQuantity, &TradeBackOffice::maxQuantity);
    add(fn::kOrder, &TradeBackOffice::order);
    add(fn::kCancel, &TradeBackOffice::cancel);
    add(fn::kExercise, &TradeBackOffice::exercise);
    add(fn::kAssets, &TradeBackOffice::assets);
    add(fn::kCancellable, &TradeBackOffice::cancellable);
    add(fn::kTodaysOrders, &TradeBackOffice::todaysOrders);
    add(fn::kOrderHistory, &TradeBackOffice::orderHistory);
    add(fn::kTodaysDeals, &TradeBackOffice::todaysDeals);
    add(fn::kDealHistory, &TradeBackOffice::dealHistory);
    add(fn::kHoldings, &TradeBackOffice::holdings);
    add(fn::kAllotments, &TradeBackOffice::allotments);
    add(fn::kStatement, &TradeBackOffice::statement);
    add(fn::kTransferOrder, &TradeBackOffice::transferOrder);
    add(fn::kTransferQuotes, &TradeBackOffice::transferQuotes);
    add(fn::kFundOrder, &TradeBackOffice::fundOrder);
    add(fn::kFundCancel, &TradeBackOffice::fundCancel);
    add(fn::kFundConversion, &TradeBackOffice::fundConversion);
    add(fn::kDividendMode, &TradeBackOffice::dividendMode);
    add(fn::kOpenFundAccount, &TradeBackOffice::openFundAccount);
    add(fn::kListedFundOrder, &TradeBackOffice::listedFundOrder);
    add(fn::kProfile, &TradeBackOffice::profile);
    add(fn::kFundHoldings, &TradeBackOffice::fundHoldings);
    add(fn::kFundOrders, &TradeBackOffice::fundOrders);
    add(fn::kFundDeals, &TradeBackOffice::fundDeals);
    add(fn::kFundInformation, &TradeBackOffice::fundInformationInSession);
    add(fn::kFundCompanies, &TradeBackOffice::fundCompaniesInSession);
    add(fn::kFundAccounts, &TradeBackOffice::fundAccounts);
    add(fn::kBanks, &TradeBackOffice::banks);
    add(fn::kBankTransfer, &TradeBackOffice::bankTransfer);
    add(fn::kTransferHistory, &TradeBackOffice::transferHistory);
    add(fn::kBankBalance, &TradeBackOffice::bankBalance);
    add(fn::kCashAccounts, &TradeBackOffice::cashAccounts);
    add(fn::kAllocate, &TradeBackOffice::allocate);
    add(fn::kCollect, &TradeBackOffice::collect);
    add(fn::kAllocationHistory, &TradeBackOffice::allocationHistory);
    add(fn::kTodaysAllocations, &TradeBackOffice::todaysAllocations);

    // Each customer holds two funds of companies it has accounts with.
    for (TradeAccount& a : m_directory.accounts) {
        // The word before the id gives this draw a stream of its own, apart from the one
        // makeDirectory used for the same account.
        Random random = Random::forName(seed, "funds" + a.id);
        for (int i = 0; i < 2 && !m_funds.empty(); ++i) {
            // Draws only among the leading kHeldFunds funds, or fewer when fewer were generated.
            // The loop condition has already ruled out an empty list, so held can serve as a
            // divisor below.
            const size_t held = std::min(m_funds.size(), funds::kHeldFunds);
            size_t f = random.below(held);
            // Not at the last house, where nobody has an account.
            for (size_t tries = 0; tries < held && m_funds[f].house + 1 == m_directory.fundHouses; ++tries)
                f = (f + 1) % held;
            // The map is keyed by the six-digit code. Drawing the same fund twice adds to one
            // entry instead of making a second.
            FundHolding& h = a.funds[six(m_funds[f].code)];
            // Shares are in hundredths, so 10 to 200 times 10000 is 1,000 to 20,000 shares.
            h.shares += random.between(10, 200) * 10000;
            h.available = h.shares;
        }
    }
    // The demo quotes take turns between buying and selling and offer 1000, 2000 and 3000 shares,
    // with serial numbers that start at 1.
    for (size_t i = 0; i < std::size(kBoard); ++i) {
        const BoardSecurity& b = kBoard[i];
        bool buy = i % 2 == 0;
        m_board.push_back({ { 1346, text(int64_t(i) + 1) }, { 1036, b.code }, { 1037, b.name },
                            { 1040, text((int64_t(i) + 1) * 1000) }, { 1041, formatDecimal(b.price, 2) },
                            { 1026, buy ? "64" : "65" }, { 1027, buy ? "意向买入" : "意向卖出" }, { 1059, "080100" },
                            { 1018, "王先生" }, { 1024, "021-50000000" }, { 1248, "09:3" + text(int64_t(i)) + ":00" },
                            { 1347, "" }, { 1348, "09:45:00" }, { 1382, "1" } });
        // m_boardAccounts runs beside m_board with one entry per quote, so both have to grow
        // together, as they do in transferOrder.
        m_boardAccounts.push_back("");
    }
    seedHistory();
    // Taken last, so that the seeded deals, transfers and fund orders count as the starting state
    // and audit does not replay them.
    m_start = std::make_unique<Books>(takeBooks());
}

TradeBackOffice::~TradeBackOffice() = default;

// Makes the mobile numbers known to the service and routes its requests here. m_service is kept so
// that numbers registered later can be added too.
void TradeBackOffice::install(TradeService& service)
{
    m_service = &service;
    for (const MobileNumber& m : m_directory.mobiles)
        service.addAccount({ m.broker, m.mobile, m.password });
    // The hook captures this, so the back office has to live as long as the service may still call
    // it.
    service.setReplyHook([this](const Request& request, const std::string&) { return answer(request); });
}

// The present session minute, kept within 1 to kMinutes so that it can index the price series.
// Without a clock function the day counts as run to its last minute.
int TradeBackOffice::minute() const
{
    return std::clamp(m_minuteNow ? m_minuteNow() : MarketData::kMinutes, 1, MarketData::kMinutes);
}

// The time of day as hhmmss. Without a time function it is the start of the present minute;
// timeOfMinute counts from 0, hence the minus one, and yields hhmm, hence the factor of 100.
int32_t TradeBackOffice::stamp() const
{
    return m_timeOfDay ? m_timeOfDay() : MarketData::timeOfMinute(minute() - 1) * 100;
}

// Takes minutes counted from 1, while the series starts at index 0. A minute outside the day is
// moved to the nearest end instead of reading past the series.
int32_t TradeBackOffice::priceAt(size_t index, int m) const
{
    return m_market.minutes(index)[size_t(std::clamp(m, 1, MarketData::kMinutes) - 1)].price;
}

// Draws the next number of one counter shared by stock orders, fund orders, bank transfers,
// allocations and fund account openings, so two of these do not get the same number in a run.
std::string TradeBackOffice::contract()
{
    return text(++m_contract + 100000);
}

// The common start of orders that are booked without matching. They stay Open, which lets cancel
// find them on the same day, but fillOrders passes them by. The caller still sets the code, price,
// quantity and side.
TradeBackOffice::Order TradeBackOffice::unfilledOrder(const TradeAccount& account)
{
    Order o;
    o.contract = contract();
    o.account = account.id;
    o.date = m_market.tradingDay();
    o.time = stamp();
    o.fillable = false;
    return o;
}

std::string TradeBackOffice::booked(int function, Order order)
{
    // Copied before the order is moved into the list, since the moved-from order may no longer
    // hold it.
    std::string number = order.contract;
    m_orders.push_back(std::move(order));
    return Reply::indexed(function, { { { 1042, number } } });
}

// Finds a fund by its six-digit code, null when there is none. The pointer leads into m_funds and
// must not be kept across openDay, which replaces that list.
const funds::Fund* TradeBackOffice::fundOf(const std::string& code) const
{
    for (const funds::Fund& f : m_funds)
        if (six(f.code) == code)
            return &f;
    return nullptr;
}

const FundCompany& TradeBackOffice::houseOf(const funds::Fund& fund) const
{
    return m_directory.houseOf(fund);
}

// The newest value of one share in ten-thousandths of a yuan; a money fund counts as 10000, or
// 1.0000. An unknown fund or one without history gives 0, which settleFunds reads as no value to
// settle at.
int64_t TradeBackOffice::fundValue(const std::string& code) const
{
    const funds::Fund* f = fundOf(code);
    if (!f || f->history.empty())
        return 0;
    return f->money ? 10000 : f->history.back().value;
}

// Resolves a six-digit code to a market index, or -1. Shanghai is tried first unless "SZ" is asked
// for, but the other market is tried as well, so the market is a preference and not a filter.
// Index securities are skipped: a code that means an index in one market and a stock in the other
// leads to the stock.
int TradeBackOffice::findSecurity(const std::string& code, const std::string& market) const
{
    if (code.size() != 6)
        return -1;
    std::vector<std::string> markets = { "SH", "SZ" };
    if (market == "SZ")
        std::swap(markets[0], markets[1]);
    for (const std::string& m : markets) {
        int index = m_market.indexOf(m + code);
        if (index >= 0 && m_market.security(size_t(index)).kind != SecurityKind::Index)
            return index;
    }
    return -1;
}

// Writes a statement line. The cash must already have been changed when this is called, because
// the balance is read from the account here.
void TradeBackOffice::addEntry(TradeAccount& account, int currency, const std::string& business, const std::string& code,
                               int64_t quantity, int64_t amount)
{
    Entry e;
    e.account = account.id;
    e.date = m_market.tradingDay();
    e.time = stamp();
    e.currency = currency;
    e.business = business;
    e.code = code;
    // Only a full code such as "SH600103" has eight characters and is looked up. Transfers and
    // fund entries pass an empty code and get an empty name.
    int index = code.size() == 8 ? m_market.indexOf(code) : -1;
    e.name = index >= 0 ? m_market.security(size_t(index)).name : "";
    e.quantity = quantity;
    e.amount = amount;
    e.balance = account.cash[size_t(currency)];
    m_entries.push_back(std::move(e));
}

std::string TradeBackOffice::answer(const std::string& text)
{
    return answer(Request::parse(text));
}

// The way of each request: unreadable text is turned away, time is caught up, the forms without a
// session are answered, and only then is the session resolved. A handler from the session table
// can therefore rely on its account being there.
std::string TradeBackOffice::answer(const Request& r)
{
    if (!r.readable())
        return Reply::unreadable();
    // Runs before the handler is chosen, so that every reply, a query as much as a cancel, sees
    // the fills that happened up to now.
    advance();
    const int function = r.function();
    // The plain forms of 11916 and 11924 come without a session.
    if (function == fn::kFundInformation && !r.hasHead())
        return fundInformationReply(function, r, true);
    if (function == fn::kFundCompanies && !r.hasHead())
        return fundCompanies(r);
    if (auto open = m_open.find(function); open != m_open.end())
        return (this->*open->second)(r);
    auto handler = m_handlers.find(function);
    // Tested before the session, so an unsupported function gets this answer whether or not the
    // client is logged in.
    if (handler == m_handlers.end())
        return Reply::failure(function, kFailed, "系统暂不支持该功能");
    auto session = m_sessions.find(r.value(21010));
    TradeAccount* account = session == m_sessions.end() ? nullptr : m_directory.account(session->second.account);
    // The token alone picks the account. When the request also names a funds account in 1016 it
    // must be the same one, otherwise the session counts as missing.
    if (!account || !passes(r, 1016, account->id))
        return Reply::failure(function, kNoSession, "您尚未登录或登录已失效，请重新登录");
    return (this->*handler->second)(r, *account);
}

// Brings the books up to the present. It acts only when a request arrives, so orders are matched
// late but against the prices of the minutes they rested through. Fund orders wait for the last
// minute of the session.
void TradeBackOffice::advance()
{
    fillOrders(minute());
    if (minute() >= MarketData::kMinutes)
        settleFunds();
}

// Matches open orders of the trading day against the minute prices up to now. The first minute
// whose price meets the limit fills the whole order, moves cash and shares, and adds one statement
// entry and one deal.
void TradeBackOffice::fillOrders(int now)
{
    for (Order& o : m_orders) {
        if (o.status != Order::Open || !o.fillable || o.date != m_market.tradingDay())
            continue;
        int index = m_market.indexOf(o.code);
        TradeAccount* account = m_directory.account(o.account);
        if (index < 0 || !account)
            continue;
        // The first scan starts at the minute the order was placed, later ones behind the last
        // minute compared. An order placed at minute 100 and checked through 105 goes on at 106,
        // so no price is used twice and none from before the order counts.
        for (int t = std::max(o.checkedThrough + 1, o.placedMinute); t <= now; ++t) {
            int32_t p = priceAt(size_t(index), t);
            // A buy is met by a price at or below its limit, a sell by one at or above it.
            bool crosses = o.side == 0 ? p <= o.price : p >= o.price;
            if (!crosses)
                continue;
            // On arrival an order trades at the market; resting, at its own limit.
            int32_t price = t == o.placedMinute ? p : o.price;
            // Buying 1,000 shares with a limit of 1000 fen while the market stands at 980 on
            // arrival costs 980000 fen, though 1000000 were frozen. Had the price come down to the
            // limit only later, the cost would be 1000000.
            int64_t amount = fenOf(price, o.decimals, o.quantity);
            o.status = Order::Filled;
            o.filled = o.quantity;
            o.fillPrice = price;
            Holding* h = account->holding(o.code);
            if (o.side == 0) {
                // Releases the full reservation and then books the real cost. A buy is not dealt
                // above its limit, so the cost cannot exceed what had been frozen.
                account->frozen[kYuan] -= o.frozen;
                account->cash[kYuan] -= amount;
                if (!h) {
                    account->holdings.push_back({ o.code, 0, 0, 0 });
                    // Growing the vector may move its elements, so the pointer is taken again from
                    // the new last one.
                    h = &account->holdings.back();
                }
                // available is left alone: shares bought today are added to it only by closeDay.
                h->quantity += o.quantity;
                h->costFen += amount;
                addEntry(*account, kYuan, "证券买入", o.code, o.quantity, -amount);
            } else {
                account->cash[kYuan] += amount;
                if (h) {
                    // Takes out the cost of the sold part and must come before the quantity
                    // changes. Selling 300 of 1,000 shares that cost 1000000 fen removes 300000
                    // and leaves 700000 for the other 700.
                    h->costFen -= h->quantity ? h->costFen * o.quantity / h->quantity : 0;
                    h->quantity -= o.quantity;
                    // The shares left `available` when the order was placed, so here only the
                    // total falls. An emptied position is erased, which makes h invalid; it is not
                    // used after this point.
                    if (h->quantity <= 0)
                        account->holdings.erase(account->holdings.begin() + (h - account->holdings.data()));
                }
                addEntry(*account, kYuan, "证券卖出", o.code, o.quantity, amount);
            }
            // Found at this request, so dealt by now; never before the order, even past midnight.
            const int32_t dealt = std::max(o.time, stamp());
            // Corrects the entry addEntry has just appended, so that statement and deal show the
            // same time. No other entry may be added in between.
            m_entries.back().time = dealt;
            Deal d { o.contract, o.account, o.code, o.name, o.shareholder, o.description, o.side, price, o.decimals,
                     o.quantity, o.date, dealt };
            m_deals.push_back(std::move(d));
            break;
        }
        // Remembers how far an unfilled order was compared. The larger value is kept, so a call
        // with an earlier minute does not make it look at old prices again.
        if (o.status == Order::Open)
            o.checkedThrough = std::max(o.checkedThrough, now);
    }
}

// Confirms pending fund orders at the newest value of their fund. An order whose fund or account
// cannot be found, or whose fund has no value, stays pending. What was reserved at placing is now
// really moved.
void TradeBackOffice::settleFunds()
{
    for (FundOrder& f : m_fundOrders) {
        if (f.status != FundOrder::Pending)
            continue;
        TradeAccount* account = m_directory.account(f.account);
        int64_t value = fundValue(f.code);
        if (!account || value <= 0)
            continue;
        f.status = FundOrder::Confirmed;
        f.value = value;
        // The reference stays good when a conversion inserts its target fund below, because a
        // std::map does not move its elements.
        FundHolding& h = account->funds[f.code];
        if (f.kind <= 1) {
            // Fen times 10000 over the value gives hundredths of shares: 100000 fen at 1.2500 are
            // 100000 * 10000 / 12500 = 80000, or 800.00 shares. The fraction is dropped.
            f.confirmedShares = f.amount * 10000 / value;
            f.confirmedAmount = f.amount;
            account->frozen[kYuan] -= f.amount;
            account->cash[kYuan] -= f.amount;
            h.shares += f.confirmedShares;
            h.available += f.confirmedShares;
            addEntry(*account, kYuan, f.kind == 0 ? "基金认购" : "基金申购", "", 0, -f.amount);
        } else if (f.kind == 2) {
            f.confirmedShares = f.shares;
            // The reverse of a purchase: 80000 hundredths at 12500 give 100000 fen. available is
            // not touched, since placeFundOrder had already lowered it.
            f.confirmedAmount = f.shares * value / 10000;
            h.shares -= f.shares;
            account->cash[kYuan] += f.confirmedAmount;
            addEntry(*account, kYuan, "基金赎回", "", 0, f.confirmedAmount);
        } else {
            // A conversion goes through the money value: 80000 hundredths at 1.2500 are worth
            // 100000 fen, which buy 50000 hundredths of a fund at 2.0000. Cash does not move, so
            // there is no statement entry.
            int64_t into = fundValue(f.target);
            f.confirmedShares = f.shares;
            f.confirmedAmount = f.shares * value / 10000;
            h.shares -= f.shares;
            FundHolding& t = account->funds[f.target];
            int64_t gained = into > 0 ? f.confirmedAmount * 10000 / into : 0;
            t.shares += gained;
            t.available += gained;
        }
        // Removes a fund whose shares are used up, so that it no longer appears among the
        // holdings. The reference h is invalid after this.
        if (account->funds[f.code].shares <= 0)
            account->funds.erase(f.code);
    }
}

// Cancels an order and gives back what it reserved: the frozen fen of a buy, which are 0 for one
// booked without matching, or the shares of a sell that could have been filled. The caller makes
// sure the order is still Open; a second call would release the same reservation again.
void TradeBackOffice::withdraw(Order& o, TradeAccount& a)
{
    o.status = Order::Cancelled;
    if (o.side == 0)
        a.frozen[kYuan] -= o.frozen;
    else if (Holding* h = a.holding(o.code); h && o.fillable)
        h->available += o.quantity;
}

// Ends the trading day in a fixed order: orders get their last chance to fill, fund orders settle,
// what is still open is withdrawn, and the shares bought today become sellable. It compares with
// the market's trading day, so it has to run before that day moves on.
void TradeBackOffice::closeDay(int lastMinute)
{
    fillOrders(std::clamp(lastMinute, 1, MarketData::kMinutes));
    settleFunds();
    for (Order& o : m_orders)
        if (TradeAccount* account = m_directory.account(o.account);
            account && o.status == Order::Open && o.date == m_market.tradingDay())
            withdraw(o, *account);
    // Follows the withdrawals, when no matchable sell is open any more, so making the full
    // quantity available does not free shares that are promised to an order.
    for (TradeAccount& a : m_directory.accounts)
        for (Holding& h : a.holdings)
            h.available = h.quantity;
}

// Generates the funds again for the day the market now stands on; run before the market turns, it
// would bring back the old day's values. Pointers from fundOf end here.
void TradeBackOffice::openDay()
{
    m_funds = funds::generate(m_seed, m_market.tradingDay());
}

// Gives each account past orders, deals, statement entries, transfers and allocations. None of it
// changes the cash or holdings made by makeDirectory; the statement balances are instead computed
// backwards from the cash of today.
void TradeBackOffice::seedHistory()
{
    const int32_t today = m_market.tradingDay();
    for (TradeAccount& a : m_directory.accounts) {
        // m_random moves on once per account, so the history of an account depends on its place in
        // the list as well as on its id.
        Random random = Random::forName(m_random.next(), a.id);
        std::vector<Entry> entries;
        // The first demo account also traded in the last four weeks, so its deal history of a
        // month fills more than one page.
        const bool busy = &a == &m_directory.accounts.front();
        for (int n = 0; n < (busy ? 22 : 14); ++n) {
            int index = -1;
            // Up to 20 draws to hit a stock among the other kinds of securities. If none is found
            // the account gets no further orders.
            for (int tries = 0; tries < 20 && index < 0; ++tries) {
                size_t i = random.below(m_market.size());
                if (m_market.security(i).kind == SecurityKind::Stock)
                    index = int(i);
            }
            if (index < 0)
                break;
            const Security& s = m_market.security(size_t(index));
            // Counts back from the newest daily bar: the first 14 orders fall within 40 bars, the
            // extra ones within 20. The series must be at least that long, since the subtraction
            // is unsigned.
            const DayBar& day = m_market.days(size_t(index))[m_market.days(size_t(index)).size() - 1 - random.below(n < 14 ? 40 : 20)];
            Order o;
            // Month, day and running number: order 3 of 20240315 becomes 315 * 100 + 3 = 31503. n
            // keeps apart several orders of one account on the same day.
            o.contract = text(int64_t(day.date % 10000) * 100 + n);
            o.account = a.id;
            o.code = s.code;
            o.name = s.name;
            o.side = int(random.below(2));
            o.kind = o.side ? "1" : "0";
            o.description = o.side ? "卖出" : "买入";
            const Shareholder* holder = a.shareholder(s.code.substr(0, 2));
            o.shareholder = holder ? holder->account : "";
            o.price = day.close;
            o.decimals = s.decimals;
            o.quantity = random.between(1, 20) * 100;
            o.date = day.date;
            // Placed in one of the session's minutes before the last, dealt in the next.
            const int placed = int(random.between(0, MarketData::kMinutes - 2));
            o.time = MarketData::timeOfMinute(placed) * 100;
            const int32_t dealt = MarketData::timeOfMinute(placed + 1) * 100;
            o.fillable = false;
            // Only the first 14 orders may be cancelled. The extra ones of the busy account are
            // all filled, so each adds a deal to its history.
            bool cancelled = n < 14 && random.chance(20);
            o.status = cancelled ? Order::Cancelled : Order::Filled;
            if (!cancelled) {
                o.filled = o.quantity;
                o.fillPrice = o.price;
                m_deals.push_back({ o.contract, a.id, o.code, o.name, o.shareholder, o.description, o.side, o.price,
                                    o.decimals, o.quantity, o.date, dealt });
                int64_t amount = fenOf(o.price, o.decimals, o.quantity);
                // The balance stays open here, because the entries are made in random order and it
                // depends on all earlier ones.
                Entry e;
                e.account = a.id;
                e.date = o.date;
                e.time = dealt;
                e.business = o.side ? "证券卖出" : "证券买入";
                e.code = o.code;
                e.name = o.name;
                e.quantity = o.quantity;
                e.amount = o.side ? amount : -amount;
                entries.push_back(std::move(e));
            }
            m_orders.push_back(std::move(o));
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& x, const Entry& y) { return std::pair(x.date, x.time) < std::pair(y.date, y.time); });
        // Balances that walk forward to today's cash.
        int64_t balance = a.cash[kYuan];
        for (const Entry& e : entries)
            balance -= e.amount;
        for (Entry& e : entries) {
            balance += e.amount;
            e.balance = balance;
            m_entries.push_back(e);
        }
        // Seven calendar days back, reckoned through the day number so that it also works across
        // the start of a month or year.
        int32_t earlier = MarketData::dateOf(MarketData::dayNumber(today) - 7);
        if (!a.banks.empty()) {
            const Bank* bank = m_directory.bank(a.banks[0].bank);
            // The serial is built from the last four digits of the id: 10086001 gets "T600101". It
            // moves 10,000.00 from the first linked bank.
            m_transfers.push_back({ "T" + a.id.substr(4) + "01", a.id, a.banks[0].bank, bank ? bank->currency : kYuan, 0,
                                    1000000, earlier, 101500 });
        }
        if (!a.cashAccounts.empty())
            m_allocations.push_back({ "D" + a.id.substr(4) + "01", a.id, a.id, a.cashAccounts[0].id, "资金调拨",
                                      kYuan, 500000, earlier, 140000 });
        // A customer with many fund accounts moved money on a few days, twelve times in all.
        if (a.cashAccounts.size() > 3) {
            int serial = 2;
            for (int back : { 9, 6, 3, 1 })
                for (int k = 0; k < 3; ++k) {
                    // The remainder picks the entries 3 to 7 of the list, which are yuan accounts
                    // like the allocations booked here. Nine days back with k = 0 gives 3 + 9 % 5
                    // = 7. An account that enters this branch needs at least eight cash accounts.
                    const CashAccount& to = a.cashAccounts[size_t(3 + (back + k) % 5)];
                    char number[12];
                    std::snprintf(number, sizeof number, "%02d", serial++);
                    m_allocations.push_back({ "D" + a.id.substr(4) + number, a.id, a.id, to.id, "资金调拨", kYuan,
                                              int64_t(10000 * (k + 1) + 25 * back),
                                              MarketData::dateOf(MarketData::dayNumber(today) - back), 93000 + 10000 * k });
                }
        }
    }
    // The orders were made account by account; sorting by date and time puts the history in one
    // sequence that live orders then continue at the end. The stable sort keeps equal times in the
    // order they were made.
    std::stable_sort(m_orders.begin(), m_orders.end(),
                     [](const Order& x, const Order& y) { return std::pair(x.date, x.time) < std::pair(y.date, y.time); });
    std::stable_sort(m_deals.begin(), m_deals.end(),
                     [](const Deal& x, const Deal& y) { return std::pair(x.date, x.time) < std::pair(y.date, y.time); });
    if (!m_directory.accounts.empty())
        seedFundHistory(m_directory.accounts.front());
}

// The first demo account bought and redeemed its funds over the last three weeks, every order
// confirmed, so its fund orders and deals of a month fill more than one page.
void TradeBackOffice::seedFundHistory(const TradeAccount& a)
{
    // The trading day serves as the seed, so these draws change with the day and do not use up
    // numbers of m_random.
    Random random = Random::forName(uint64_t(m_market.tradingDay()), "fund history " + a.id);
    int n = 0;
    for (const auto& [code, holding] : a.funds) {
        const funds::Fund* fund = fundOf(code);
        // The loop below reaches back to the sixteenth day from the end, so a shorter history
        // would be indexed before its start.
        if (!fund || fund->history.size() < 18)
            continue;
        for (int k = 0; k < 8; ++k, ++n) {
            // Starts one day before the newest and takes every second day: k = 0 is the second day
            // from the end, k = 7 the sixteenth.
            const funds::Fund::Day& day = fund->history[fund->history.size() - 2 - size_t(2 * k)];
            FundOrder o;
            o.contract = "F";
            // n runs on across the funds, so two funds with an order on the same day still get
            // different contract numbers.
            o.contract += text(int64_t(day.date % 10000) * 100 + n);
            o.account = a.id;
            o.code = code;
            // The third and sixth of the eight orders are redemptions, the others purchases.
            o.kind = k % 3 == 2 ? 2 : 1;
            o.status = FundOrder::Confirmed;
            o.date = day.date;
            o.time = MarketData::timeOfMinute(int(random.between(0, MarketData::kMinutes - 1))) * 100;
            o.value = fund->money ? 10000 : day.value;
            if (o.kind == 1) {
                o.amount = random.between(10, 200) * 10000;
                o.confirmedAmount = o.amount;
                // The lower bound of 1 keeps a fund value of 0 from becoming a division by zero.
                o.confirmedShares = o.amount * 10000 / std::max<int64_t>(o.value, 1);
            } else {
                o.shares = random.between(1, 10) * 10000;
                o.confirmedShares = o.shares;
                o.confirmedAmount = o.shares * o.value / 10000;
            }
            m_fundOrders.push_back(std::move(o));
        }
    }
    // Oldest first, like the orders placed later, because fundOrders and fundDeals walk the list
    // from its end to show the newest first.
    std::stable_sort(m_fundOrders.begin(), m_fundOrders.end(), [](const FundOrder& x, const FundOrder& y) {
        return std::pair(x.date, x.time) < std::pair(y.date, y.time);
    });
}

// ---- login side, before a session

std::string TradeBackOffice::login(const Request& r)
{
    const int f = fn::kLogin;
    TradeAccount* account = m_directory.accountForLogin(r.value(1016), r.value(1021));
    if (!account)
        return Reply::failure(f, kRefused, "账号不存在");
    if (r.value(1030) != account->tradePassword)
        return Reply::failure(f, kRefused, "交易密码错误");
    const std::string& mobile = r.value(1203);
    // The field's presence decides, not its content: an empty 1324 is still compared. Without the
    // field the mobile number is stored as sent.
    if (r.has(1324)) {
        const MobileNumber* m = m_directory.mobile(mobile);
        if (!m || m->password != r.value(1324))
            return Reply::failure(f, kRefused, "通信密码错误");
    }
    if (!passes(r, 1005, account->branch))
        return Reply::failure(f, kRefused, "营业部与账号不符");

    char token[40];
    // "S", 16 hex digits from the random stream and four from the number of sessions, 21
    // characters that fit the buffer. The count sets apart tokens even if the random part came up
    // twice.
    std::snprintf(token, sizeof token, "S%016llx%04x", (unsigned long long)m_random.next(), unsigned(m_sessions.size() & 0xffff));
    // The mobile number is kept beside the account because bind later asks whether this number has
    // logged in to it.
    m_sessions[token] = { account->id, mobile };
    simLog("qel-sim: trade: account %s logged in", account->id.c_str());

    std::vector<Row> head = { { { 21010, token }, { 1207, "7" }, { 1005, account->branch }, { 1016, account->id },
                                { 1291, account->customer },
                                { 1292, account->askPasswordChange ? "您的交易密码已长期未修改，请及时修改。" : "" },
                                { 1416, account->askPasswordChange ? "1" : "0" } } };
    std::vector<Row> holders;
    for (const Shareholder& s : account->shareholders)
        holders.push_back({ { 1019, s.account }, { 1020, account->customer }, { 1021, s.kind } });
    std::string out = Reply::head(fn::replyTo(f));
    Reply::rows(out, head);
    Reply::rows(out, holders);
    std::vector<Row> dicts = dictionaryRows(r.value(1325));
    // When nothing was asked for, or no number matched, the reply ends after the shareholders and
    // has no empty table.
    if (!dicts.empty()) {
        Reply::rows(out, dicts);
    }
    return out;
}

// Lists the trade accounts bound to a mobile number after its communication password. The two
// fields behind the rows tell the client how to log in an account that is not bound yet.
std::string TradeBackOffice::boundAccounts(const Request& r)
{
    const int f = fn::kBoundAccounts;
    const MobileNumber* m = m_directory.mobile(r.value(2002));
    if (!m)
        return Reply::failure(f, kRefused, "该手机号码尚未登记");
    if (m->password != r.value(2007))
        return Reply::failure(f, kRefused, "通信密码错误");
    std::vector<Row> rows;
    // A bound id without an account is left out, so the list holds only ids that login can find.
    for (const std::string& id : m->bound)
        if (const TradeAccount* a = m_directory.account(id))
            rows.push_back({ { 1005, a->branch }, { 1016, a->id }, { 1021, "0" } });
    std::string out = Reply::indexed(f, rows);
    Reply::field(out, 32003, m->newAccountFlag);
    Reply::field(out, 32002, m->newAccountBranch);
    return out;
}

std::string TradeBackOffice::accountKinds(const Request&)
{
    return Reply::indexed(fn::kAccountKinds,
                          { { { 1021, "0" } }, { { 1021, "1" } }, { { 1021, "3" } }, { { 1021, "2" } } });
}

// Binds a trade account to a mobile number. The account may come in 1016 or, when that is empty,
// in 1019, but is looked up as a funds account id in both cases.
std::string TradeBackOffice::bind(const Request& r)
{
    const int f = fn::kBind;
    MobileNumber* m = m_directory.mobile(r.value(2002));
    if (!m || m->password != r.value(2007))
        return Reply::failure(f, kRefused, "手机号码或通信密码错误");
    std::string id = r.value(1016).empty() ? r.value(1019) : r.value(1016);
    TradeAccount* account = m_directory.account(id);
    if (!account)
        return Reply::failure(f, kRefused, "账号不存在");
    // Only an account that has logged in from this number may be bound to it.
    bool loggedIn = std::any_of(m_sessions.begin(), m_sessions.end(), [&](const auto& s) {
        return s.second.account == account->id && s.second.mobile == m->mobile;
    });
    if (!loggedIn)
        return Reply::failure(f, kRefused, "请先用该手机号码登录此账号");
    // Binding twice leaves a single entry and is still answered as a success.
    if (std::find(m->bound.begin(), m->bound.end(), account->id) == m->bound.end())
        m->bound.push_back(account->id);
    return Reply::indexed(f, { { { 1208, "账号绑定成功" } } });
}

// Removes a binding by its id alone, with no need for a session on the account; an id that is not
// bound is refused.
std::string TradeBackOffice::unbind(const Request& r)
{
    const int f = fn::kUnbind;
    MobileNumber* m = m_directory.mobile(r.value(2002));
    if (!m || m->password != r.value(2007))
        return Reply::failure(f, kRefused, "手机号码或通信密码错误");
    std::string id = r.value(1016).empty() ? r.value(1019) : r.value(1016);
    auto at = std::find(m->bound.begin(), m->bound.end(), id);
    if (at == m->bound.end())
        return Reply::failure(f, kRefused, "该账号未绑定此手机号码");
    m->bound.erase(at);
    return Reply::indexed(f, { { { 1208, "解除绑定成功" } } });
}

std::string TradeBackOffice::mobileMessage(const Request& r)
{
    const MobileNumber* m = m_directory.mobile(r.value(2002));
    if (!m)
        return Reply::failure(fn::kMobileCheck, kRefused, "该手机号码尚未在本券商登记");
    std::string out = Reply::head(fn::replyTo(fn::kMobileCheck));
    // Names the last four digits of the number, so a stored mobile number must have at least four
    // characters.
    Reply::field(out, 1208, "通信密码已通过短信发送至尾号" + m->mobile.substr(m->mobile.size() - 4) + "的手机，请注意查收。");
    return out;
}

std::string TradeBackOffice::registeredCheck(const Request& r)
{
    const MobileNumber* m = m_directory.mobile(r.value(2002));
    if (!m)
        return Reply::failure(fn::kRegisteredCheck, kRefused, "该手机号码尚未注册");
    std::string out = Reply::head(fn::replyTo(fn::kRegisteredCheck));
    Reply::field(out, 2007, scramble(m->password, m->mobile));
    return out;
}

std::string TradeBackOffice::registration(const Request&)
{
    std::string out = Reply::head(fn::replyTo(fn::kRegistration));
    Reply::field(out, 1208, "ZC");
    Reply::field(out, 2007, "移动,106570001,联通,106560001,电信,106590001");
    return out;
}

// Makes a new mobile number with a random six-digit password and adds it to the directory and,
// once installed, to the service, so the client can use it right away. It has no bound accounts
// yet.
std::string TradeBackOffice::registerNumber(const Request&)
{
    char number[24];
    // The prefix and five digits of a counter make eleven digits. The counter is taken modulo
    // 100000, so numbers start to repeat after that many registrations.
    std::snprintf(number, sizeof number, "137001%05d", ++m_registered % 100000);
    std::string password;
    for (int i = 0; i < 6; ++i)
        password += char('0' + m_random.below(10));
    // Growing the vector may move its elements, so a MobileNumber pointer taken before this call
    // must not be used after it.
    m_directory.mobiles.push_back({ number, password, "云岫证券", {}, "0", "" });
    if (m_service)
        m_service->addAccount({ "云岫证券", number, password });
    std::string out = Reply::head(fn::replyTo(fn::kRegisterNumber));
    Reply::field(out, 2002, number);
    Reply::field(out, 2007, scramble(password, number));
    // Clears the local copy once the reply has been built from it. explicit_bzero is not removed
    // by the optimizer the way a plain memset before the end of a function may be.
    explicit_bzero(password.data(), password.size());
    return out;
}

std::string TradeBackOffice::regions(const Request& r)
{
    std::vector<Row> rows;
    for (const Region& g : m_directory.regions)
        rows.push_back({ { 1295, g.code }, { 1296, g.name } });
    return Reply::page(fn::kRegions, r, rows, 50);
}

// Pages the branches of the region in 1295, 50 at a time, so a region with 60 takes two pages. An
// empty or unknown region finds nothing and is refused.
std::string TradeBackOffice::branches(const Request& r)
{
    const std::string& region = r.value(1295);
    std::vector<Row> rows;
    for (const Branch& b : m_directory.branches)
        if (b.region == region)
            rows.push_back({ { 1005, b.code }, { 1006, b.name } });
    if (rows.empty())
        return Reply::failure(fn::kBranches, kRefused, "该地区没有营业部");
    return Reply::page(fn::kBranches, r, rows, 50);
}

// ---- session functions: login side

std::string TradeBackOffice::dictionaries(const Request& r, TradeAccount&)
{
    std::string asked = r.value(1325);
    return Reply::counted(fn::kDictionaries, dictionaryRows(asked));
}

std::string TradeBackOffice::shareholders(const Request& r, TradeAccount& a)
{
    std::vector<Row> rows;
    for (const Shareholder& s : a.shareholders)
        rows.push_back({ { 1019, s.account }, { 1020, a.customer }, { 1021, s.kind } });
    return Reply::page(fn::kShareholders, r, rows, 40);
}

// Accepts a new password of 1 to 19 bytes that differs from the present one. The change also
// clears the reminder, so the next login sends no warning text and "0" in 1416.
std::string TradeBackOffice::changeTradePassword(const Request& r, TradeAccount& a)
{
    const std::string& next = r.value(1032);
    if (next.empty() || next.size() > 19)
        return Reply::failure(fn::kChangeTradePassword, kRefused, "新密码不合要求");
    if (next == a.tradePassword)
        return Reply::failure(fn::kChangeTradePassword, kRefused, "新密码不能与原密码相同");
    a.tradePassword = next;
    a.askPasswordChange = false;
    return Reply::indexed(fn::kChangeTradePassword, { { { 1208, "交易密码修改成功" } } });
}

// Compares the old funds password in 1031 before it looks at the new one, which must have 1 to 19
// bytes. The new one then applies to bank transfers as well.
std::string TradeBackOffice::changeFundPassword(const Request& r, TradeAccount& a)
{
    if (r.value(1031) != a.fundPassword)
        return Reply::failure(fn::kChangeFundPassword, kRefused, "原资金密码错误");
    const std::string& next = r.value(1033);
    if (next.empty() || next.size() > 19)
        return Reply::failure(fn::kChangeFundPassword, kRefused, "新密码不合要求");
    a.fundPassword = next;
    return Reply::indexed(fn::kChangeFundPassword, { { { 1208, "资金密码修改成功" } } });
}

// ---- stock orders

std::string TradeBackOffice::lookup(const Request& r, TradeAccount&)
{
    const std::string& code = r.value(1036);
    // The warrant's limits are whole fen: 125 * 11 / 10 is 137 and 125 * 9 / 10 is 112, sent as
    // "1.37" and "1.12".
    if (code == kWarrantCode)
        return Reply::indexed(fn::kLookup, { { { 1021, "3" }, { 1003, "1" }, { 1181, formatDecimal(kWarrantPrice, 2) },
                                               { 1178, formatDecimal(kWarrantPrice - 3, 2) }, { 1037, kWarrantName },
                                               { 1172, formatDecimal(kWarrantPrice * 11 / 10, 2) },
                                               { 1173, formatDecimal(kWarrantPrice * 9 / 10, 2) } } });
    // Board limits lie 30 percent either side of the price: 350 fen gives 455 and 245, sent as
    // "4.55" and "2.45".
    for (const BoardSecurity& b : kBoard)
        if (code == b.code)
            return Reply::indexed(fn::kLookup, { { { 1021, "9" }, { 1003, "9" }, { 1181, formatDecimal(b.price, 2) },
                                                   { 1178, formatDecimal(b.price, 2) }, { 1037, b.name },
                                                   { 1172, formatDecimal(b.price * 13 / 10, 2) },
                                                   { 1173, formatDecimal(b.price * 7 / 10, 2) } } });
    int index = findSecurity(code, "");
    if (index < 0) {
        // The fund forms look up fund codes the same way.
        if (const funds::Fund* f = fundOf(code); f && f->history.size() >= 2) {
            // Fund values have four decimals. The second newest day stands in for the previous
            // close, which is why a fund needs two days of history to be found here.
            int64_t value = f->money ? 10000 : f->history.back().value;
            int64_t before = f->money ? 10000 : f->history[f->history.size() - 2].value;
            return Reply::indexed(fn::kLookup, { { { 1021, "3" }, { 1003, "1" }, { 1181, formatDecimal(value, 4) },
                                                   { 1178, formatDecimal(before, 4) }, { 1037, slot(f->name) },
                                                   { 1172, "" }, { 1173, "" } } });
        }
        return Reply::failure(fn::kLookup, kRefused, "证券代码不存在");
    }
    const Security& s = m_market.security(size_t(index));
    bool sh = s.code.compare(0, 2, "SH") == 0;
    return Reply::indexed(fn::kLookup, { { { 1021, sh ? "3" : "2" }, { 1003, sh ? "1" : "2" },
                                           { 1181, formatDecimal(priceAt(size_t(index), minute()), s.decimals) },
                                           { 1178, formatDecimal(s.prevClose, s.decimals) }, { 1037, slot(s.name) },
                                           { 1172, formatDecimal(s.limitUp, s.decimals) },
                                           { 1173, formatDecimal(s.limitDown, s.decimals) } } });
}

// Tells how many shares can be sold or bought. For a sell it is the available part of the holding;
// for a buy it is what the free yuan pay for at the given price, in whole lots.
std::string TradeBackOffice::maxQuantity(const Request& r, TradeAccount& a)
{
    const int f = fn::kMaxQuantity;
    const std::string& code = r.value(1036);
    int decimals = 2;
    int index = findSecurity(code, r.value(1003) == "2" ? "SZ" : "SH");
    if (index >= 0)
        decimals = m_market.security(size_t(index)).decimals;
    else if (std::none_of(std::begin(kBoard), std::end(kBoard), [&](const BoardSecurity& b) { return code == b.code; }))
        return Reply::failure(f, kRefused, "证券代码不存在");
    const std::string& kind = r.value(1026);
    // Kind 1 and the odd board kinds are sells. A board security has no market index and so no
    // holding is looked up: the answer is 0.
    if (kind == "1" || kind == "65" || kind == "67" || kind == "69") {
        const Holding* h = index >= 0 ? a.holding(m_market.security(size_t(index)).code) : nullptr;
        return Reply::indexed(f, { { { 1061, text(h ? h->available : 0) } } });
    }
    int64_t price = 0;
    // A missing or unusable price is replaced by the market's present one. A board security has no
    // market price, so there the customer has to enter it.
    if (!parseDecimal(r.value(1041), decimals, price) || price <= 0 || price > kMaxPrice) {
        if (index < 0)
            return Reply::failure(f, kRefused, "请输入委托价格");
        price = priceAt(size_t(index), minute());
    }
    // Rounds down to whole fen and can reach 0, as with 0.005 at three decimals: 5 * 100 / 1000.
    // The test on the next line keeps that from being a divisor.
    int64_t perShare = fenOf(int32_t(price), decimals, 1);
    // Dividing and multiplying by 100 rounds down to whole lots: 50000000 fen at 1234 per share
    // pay for 40518 shares, so 40500 are offered.
    int64_t most = perShare > 0 ? a.available(kYuan) / perShare / 100 * 100 : 0;
    return Reply::indexed(f, { { { 1061, text(most) } } });
}

// Places a stock order. All checks come before the first change, so a refused order leaves the
// account as it was; then cash or shares are reserved, the order is stored, and it is matched at
// once.
std::string TradeBackOffice::order(const Request& r, TradeAccount& a)
{
    const int f = fn::kOrder;
    const std::string& side = r.value(1026);
    if (side != "0" && side != "1")
        return Reply::failure(f, kRefused, "买卖方向错误");
    // Either the exchange code or the kind of shareholder account can point to Shenzhen. This is
    // just the market to try first; the shareholder test below goes by the market the code was
    // really found in.
    std::string market = r.value(1003) == "2" || r.value(1021) == "2" ? "SZ" : "SH";
    int index = findSecurity(r.value(1036), market);
    if (index < 0)
        return Reply::failure(f, kRefused, "证券代码不存在");
    const Security& s = m_market.security(size_t(index));
    const Shareholder* holder = a.shareholder(s.code.substr(0, 2));
    if (!holder || !passes(r, 1019, holder->account))
        return Reply::failure(f, kRefused, "股东账号与证券市场不符");
    int64_t price = 0;
    if (!parseDecimal(r.value(1041), s.decimals, price) || price <= 0 || price > kMaxPrice)
        return Reply::failure(f, kRefused, "委托价格错误");
    // A limit of 0 means the security has none on that side and is not compared.
    if ((s.limitUp && price > s.limitUp) || (s.limitDown && price < s.limitDown))
        return Reply::failure(f, kRefused, "委托价格超出涨跌停限制");
    int64_t quantity = 0;
    // This upper bound and kMaxPrice together keep the product in fenOf within 64 bits.
    if (!parseDecimal(r.value(1040), 0, quantity) || quantity <= 0 || quantity > 100000000)
        return Reply::failure(f, kRefused, "委托数量错误");
    Order o;
    o.side = side == "0" ? 0 : 1;
    if (o.side == 0) {
        // Only buys must come in lots of 100. A sell may have any quantity up to the available
        // shares, so odd remainders can be sold.
        if (quantity % 100 != 0)
            return Reply::failure(f, kRefused, "买入数量必须为100股的整数倍");
        o.frozen = fenOf(int32_t(price), s.decimals, quantity);
        // Compares with the cash that earlier open orders have not frozen, so several buys
        // together cannot reserve more than there is.
        if (o.frozen > a.available(kYuan))
            return Reply::failure(f, kRefused, "可用资金不足");
        a.frozen[kYuan] += o.frozen;
    } else {
        Holding* h = a.holding(s.code);
        if (!h || h->available < quantity)
            return Reply::failure(f, kRefused, "可用股份不足");
        // Lowered now and not at the fill, so that a second sell cannot promise the same shares.
        // withdraw gives them back.
        h->available -= quantity;
    }
    // Drawn after the checks, so that refused orders use up no contract number.
    o.contract = contract();
    o.account = a.id;
    o.code = s.code;
    o.name = s.name;
    o.shareholder = holder->account;
    o.kind = side;
    o.description = o.side ? "卖出" : "买入";
    o.price = int32_t(price);
    o.decimals = s.decimals;
    o.quantity = quantity;
    o.date = m_market.tradingDay();
    // The minute decides from where fillOrders compares prices and when an arrival fill at the
    // market applies; the time in o.time is for display and sorting.
    o.placedMinute = minute();
    o.time = stamp();
    std::string number = o.contract;
    m_orders.push_back(std::move(o));
    // Gives an order that already meets the market its fill before the reply goes out. The reply
    // carries the contract number either way; the status has to be asked for.
    fillOrders(minute());
    return Reply::indexed(f, { { { 1042, number } } });
}

// Cancels an order of the trading day by its contract number. The date is part of the match
// because seeded orders have numbers of their own scheme. answer has matched orders up to now
// before this runs, so one that met its price is refused as filled.
std::string TradeBackOffice::cancel(const Request& r, TradeAccount& a)
{
    const int f = fn::kCancel;
    for (Order& o : m_orders) {
        if (o.contract != r.value(1042) || o.account != a.id || o.date != m_market.tradingDay())
            continue;
        if (o.status == Order::Filled)
            return Reply::failure(f, kRefused, "该委托已成交，不能撤单");
        if (o.status == Order::Cancelled)
            return Reply::failure(f, kRefused, "该委托已撤单");
        withdraw(o, a);
        return Reply::indexed(f, { { { 1208, "撤单成功" } } });
    }
    return Reply::failure(f, kRefused, "委托不存在");
}

// Exercises the warrant through its own checks. For a market security it only records an order
// that is not matched and reserves neither cash nor shares.
std::string TradeBackOffice::exercise(const Request& r, TradeAccount& a)
{
    const int f = fn::kExercise;
    if (r.value(1036) == kWarrantCode)
        return exerciseWarrant(r, a);
    int index = findSecurity(r.value(1036), r.value(1003) == "2" ? "SZ" : "SH");
    int64_t quantity = 0;
    if (index < 0)
        return Reply::failure(f, kRefused, "证券代码不存在");
    if (!parseDecimal(r.value(1040), 0, quantity) || quantity <= 0)
        return Reply::failure(f, kRefused, "行权数量错误");
    const Security& s = m_market.security(size_t(index));
    int64_t price = 0;
    parseDecimal(r.value(1041), s.decimals, price);
    Order o = unfilledOrder(a);
    o.code = s.code;
    o.name = s.name;
    const Shareholder* holder = a.shareholder(s.code.substr(0, 2));
    o.shareholder = holder ? holder->account : "";
    o.kind = "行权";
    o.description = "行权";
    // Capped before the cast, since a larger 64-bit value would not fit the order's 32-bit price.
    o.price = int32_t(std::min<int64_t>(price, INT32_MAX));
    o.decimals = s.decimals;
    o.quantity = quantity;
    return booked(f, std::move(o));
}

// Gives one row per currency, or the one asked for. Stocks at the present minute's price and funds
// at their newest value are added up in yuan and appear only in the yuan row.
std::string TradeBackOffice::assets(const Request& r, TradeAccount& a)
{
    int currency = -1;
    if (!currencyFilter(r.value(1028), currency))
        return Reply::failure(fn::kAssets, kRefused, "币种错误");
    int64_t value = 0;
    // A holding the market does not know is passed over, because it has no price series to value
    // it by.
    for (const Holding& h : a.holdings)
        if (int index = m_market.indexOf(h.code); index >= 0)
            value += fenOf(priceAt(size_t(index), minute()), m_market.security(size_t(index)).decimals, h.quantity);
    for (const auto& [code, h] : a.funds)
        value += h.shares * fundValue(code) / 10000;
    std::vector<Row> rows;
    // Yuan last: the fund forms take the available money from the last row.
    for (int c : { kDollar, kHkDollar, kYuan }) {
        if (currency >= 0 && c != currency)
            continue;
        int64_t mv = c == kYuan ? value : 0;
        // The total counts the whole cash, frozen part included, while 1078 shows only what is
        // free. Placing an order therefore lowers the second figure and not the total.
        rows.push_back({ { 1028, text(c) }, { 1077, money(a.cash[size_t(c)]) }, { 1078, money(a.available(c)) },
                         { 1065, money(mv) }, { 1087, money(a.cash[size_t(c)] + mv) } });
    }
    return Reply::indexed(fn::kAssets, rows);
}

namespace {

// An open order shows one of two texts: a matchable one is "未成交", while one booked without
// matching remains at "已报".
Row orderRow(const TradeBackOffice::Order& o)
{
    const char* status = o.status == TradeBackOffice::Order::Filled      ? "已成"
                         : o.status == TradeBackOffice::Order::Cancelled ? "已撤"
                         : o.fillable                                    ? "未成交"
                                                                         : "已报";
    // The fill price is sent with the order's decimals and is 0 until it fills. Exchange "2" is
    // Shenzhen; Shanghai and the board both get "1" here.
    return { { 1038, text(o.date) }, { 1036, six(o.code) }, { 1037, o.name }, { 1026, o.kind }, { 1027, o.description },
             { 1041, formatDecimal(o.price, o.decimals) }, { 1040, text(o.quantity) }, { 1047, text(o.filled) },
             { 1048, formatDecimal(o.fillPrice, o.decimals) }, { 1043, status }, { 1039, clock(o.time) },
             { 1042, o.contract }, { 1019, o.shareholder }, { 1003, o.code.compare(0, 2, "SZ") == 0 ? "2" : "1" } };
}

Row dealRow(const TradeBackOffice::Deal& d)
{
    // The side in 1026 is worked out anew as "0" or "1", and the amount from price and quantity
    // with the same rounding as at the fill, so it agrees with the statement.
    return { { 1045, text(d.date) }, { 1036, six(d.code) }, { 1037, d.name }, { 1026, d.side ? "1" : "0" },
             { 1027, d.description }, { 1294, "买卖" }, { 1048, formatDecimal(d.price, d.decimals) },
             { 1047, text(d.quantity) }, { 1049, money(fenOf(d.price, d.decimals, d.quantity)) },
             { 1046, clock(d.time) }, { 1042, d.contract }, { 1019, d.shareholder } };
}

} // namespace

// Serves both lists of today's orders. With openOnly, filled and cancelled orders drop out while
// booked orders without matching stay in, as cancel takes those too. Security and side filter when
// the request gives them.
std::string TradeBackOffice::ordersOfToday(int function, const Request& r, const TradeAccount& a, bool openOnly) const
{
    std::vector<Row> rows;
    for (const Order& o : m_orders)
        if (o.account == a.id && o.date == m_market.tradingDay() && (!openOnly || o.status == Order::Open)
            && passes(r, 1036, six(o.code)) && passes(r, 1026, o.kind))
            rows.push_back(orderRow(o));
    return Reply::page(function, r, rows);
}

std::string TradeBackOffice::cancellable(const Request& r, TradeAccount& a)
{
    return ordersOfToday(fn::kCancellable, r, a, true);
}

std::string TradeBackOffice::todaysOrders(const Request& r, TradeAccount& a)
{
    return ordersOfToday(fn::kTodaysOrders, r, a, false);
}

// Takes in orders of the present day if the range covers it; without dates the whole list of the
// account is paged. The rows come oldest first.
std::string TradeBackOffice::orderHistory(const Request& r, TradeAccount& a)
{
    Range range;
    if (!rangeOf(r, range))
        return Reply::failure(fn::kOrderHistory, kRefused, "查询日期错误");
    std::vector<Row> rows;
    for (const Order& o : m_orders)
        if (o.account == a.id && range.contains(o.date))
            rows.push_back(orderRow(o));
    return Reply::page(fn::kOrderHistory, r, rows);
}

std::string TradeBackOffice::todaysDeals(const Request& r, TradeAccount& a)
{
    std::vector<Row> rows;
    for (const Deal& d : m_deals)
        if (d.account == a.id && d.date == m_market.tradingDay() && passes(r, 1036, six(d.code))
            && passes(r, 1026, d.side ? "1" : "0"))
            rows.push_back(dealRow(d));
    return Reply::page(fn::kTodaysDeals, r, rows);
}

// The range is compared with the deal's date. The code filter is the bare six digits, so it does
// not tell the markets apart.
std::string TradeBackOffice::dealHistory(const Request& r, TradeAccount& a)
{
    Range range;
    if (!rangeOf(r, range))
        return Reply::failure(fn::kDealHistory, kRefused, "查询日期错误");
    std::vector<Row> rows;
    for (const Deal& d : m_deals)
        if (d.account == a.id && range.contains(d.date) && passes(r, 1036, six(d.code)))
            rows.push_back(dealRow(d));
    return Reply::page(fn::kDealHistory, r, rows);
}

// Books the exercise of the back office's own warrant. It insists on the Shanghai shareholder
// account with kind "3", enough available warrants and a positive price, and then reserves the
// warrants.
std::string TradeBackOffice::exerciseWarrant(const Request& r, TradeAccount& a)
{
    const int f = fn::kExercise;
    const std::string code = std::string("SH") + kWarrantCode;
    const Shareholder* holder = a.shareholder("SH");
    if (!holder || r.value(1019) != holder->account || r.value(1021) != "3")
        return Reply::failure(f, kRefused, "股东账号与证券市场不符");
    int64_t quantity = 0;
    Holding* h = a.holding(code);
    if (!parseDecimal(r.value(1040), 0, quantity) || quantity <= 0)
        return Reply::failure(f, kRefused, "行权数量错误");
    if (!h || h->available < quantity)
        return Reply::failure(f, kRefused, "可行权数量不足");
    int64_t price = 0;
    if (!parseDecimal(r.value(1041), 2, price) || price <= 0 || price > kMaxPrice)
        return Reply::failure(f, kRefused, "行权价格错误");
    // Keeps the same warrants from being exercised twice. The total quantity of the holding does
    // not change, since the order is recorded and not matched.
    h->available -= quantity;
    Order o = unfilledOrder(a);
    o.code = code;
    o.name = kWarrantName;
    o.shareholder = holder->account;
    o.kind = "12";
    o.description = "行权";
    o.side = 1;
    o.price = int32_t(price);
    o.decimals = 2;
    o.quantity = quantity;
    return booked(f, std::move(o));
}

// Lists the positions with their value and profit at the present minute. The warrant has its own
// branch, because it has no market index and would otherwise be skipped.
std::string TradeBackOffice::holdings(const Request& r, TradeAccount& a)
{
    std::vector<Row> rows;
    for (const Holding& h : a.holdings) {
        if (h.code == std::string("SH") + kWarrantCode) {
            const Shareholder* holder = a.shareholder("SH");
            const std::string account = holder ? holder->account : "";
            if (passes(r, 1019, account) && passes(r, 1036, kWarrantCode))
                rows.push_back({ { 1036, kWarrantCode }, { 1037, kWarrantName }, { 1060, text(h.quantity) },
                                 { 1061, text(h.available) }, { 1062, formatDecimal(kWarrantPrice * 10, 3) },
                                 { 1181, formatDecimal(kWarrantPrice, 2) }, { 1064, money(0) }, { 1320, "0.00" },
                                 { 1019, account } });
            continue;
        }
        int index = m_market.indexOf(h.code);
        // Leaves out positions without a market price and empty ones, which also keeps the
        // quantity from being 0 where the cost is divided by it.
        if (index < 0 || h.quantity <= 0)
            continue;
        const Security& s = m_market.security(size_t(index));
        const Shareholder* holder = a.shareholder(h.code.substr(0, 2));
        std::string account = holder ? holder->account : "";
        if (!passes(r, 1019, account) || !passes(r, 1036, six(h.code)))
            continue;
        int32_t price = priceAt(size_t(index), minute());
        int64_t value = fenOf(price, s.decimals, h.quantity);
        int64_t profit = value - h.costFen;
        // Cost per share has three decimals: 1000000 fen over 1,000 shares gives 1000000 * 10 /
        // 1000 = 10000, sent as "10.000". The ratio is in hundredths of a percent: a profit of
        // 50000 on that cost gives 500, or "5.00"; a cost of 0 shows 0.
        rows.push_back({ { 1036, six(h.code) }, { 1037, s.name }, { 1060, text(h.quantity) }, { 1061, text(h.available) },
                         { 1062, formatDecimal(h.costFen * 10 / h.quantity, 3) },
                         { 1181, formatDecimal(price, s.decimals) }, { 1065, money(value) }, { 1064, money(profit) },
                         { 1320, formatDecimal(h.costFen ? profit * 10000 / h.costFen : 0, 2) }, { 1019, account } });
    }
    // Asked for one fund code, the forms learn its redeemable shares here too.
    if (auto fund = a.funds.find(r.value(1036)); fund != a.funds.end())
        if (const funds::Fund* f = fundOf(fund->first))
            rows.push_back({ { 1036, fund->first }, { 1037, f->name }, { 1091, f->name },
                                 { 1060, text(fund->second.shares / 100) }, { 1061, text(fund->second.available / 100) },
                                 { 1181, formatDecimal(fundValue(fund->first), 4) }, { 1019, r.value(1019) } });
    return Reply::page(fn::kHoldings, r, rows);
}

// Makes up to three allotments instead of storing them. They are dated 3, 12 and 21 calendar days
// before the trading day, so they move along with it.
std::string TradeBackOffice::allotments(const Request& r, TradeAccount& a)
{
    Range range;
    if (!rangeOf(r, range))
        return Reply::failure(fn::kAllotments, kRefused, "查询日期错误");
    std::vector<Row> rows;
    // Market seed and account id fix the stream, so asking again for the same dates on the same
    // day gives the same numbers.
    Random random = Random::forName(m_market.seed(), "allot" + a.id);
    for (int i = 0; i < 3; ++i) {
        int32_t date = MarketData::dateOf(MarketData::dayNumber(m_market.tradingDay()) - 3 - 9 * i);
        if (!range.contains(date))
            continue;
        rows.push_back({ { 1056, text(date) }, { 1036, i % 2 ? "732" + text(int64_t(random.between(100, 999)))
                                                               : "07" + text(int64_t(random.between(1000, 9999))) },
                         { 1037, i % 2 ? "新股申购" : "新债申购" }, { 1057, text(int64_t(random.between(100000000, 999999999))) },
                         { 1058, text(int64_t(random.between(1, 20))) } });
    }
    return Reply::page(fn::kAllotments, r, rows);
}

// Shows the account's cash movements, with the balance stored when each was booked. Bank and fund
// entries have no security, so their code column stays empty.
std::string TradeBackOffice::statement(const Request& r, TradeAccount& a)
{
    Range range;
    int currency = -1;
    if (!rangeOf(r, range) || !currencyFilter(r.value(1028), currency))
        return Reply::failure(fn::kStatement, kRefused, "查询条件错误");
    std::vector<Row> rows;
    for (const Entry& e : m_entries)
        if (e.account == a.id && range.contains(e.date) && (currency < 0 || e.currency == currency))
            rows.push_back({ { 1045, text(e.date) }, { 1083, e.business }, { 1036, six(e.code) }, { 1037, e.name },
                             { 1047, text(e.quantity) }, { 1080, money(e.amount) }, { 1081, money(e.balance) },
                             { 1028, text(e.currency) } });
    return Reply::page(fn::kStatement, r, rows);
}

// ---- share transfer

std::string TradeBackOffice::transferOrder(const Request& r, TradeAccount& a)
{
    const int f = fn::kTransferOrder;
    static const char* const kinds[] = { "意向买入", "意向卖出", "定价买入", "定价卖出", "成交确认买入", "成交确认卖出" };
    int64_t kind = 0;
    // The bounds protect the lookup in kinds below, which has six entries and starts at 64.
    if (!parseDecimal(r.value(1026), 0, kind) || kind < 64 || kind > 69)
        return Reply::failure(f, kRefused, "委托类别错误");
    const BoardSecurity* b = nullptr;
    for (const BoardSecurity& s : kBoard)
        if (r.value(1036) == s.code)
            b = &s;
    if (!b)
        return Reply::failure(f, kRefused, "该证券不是股份转让证券");
    int64_t price = 0, quantity = 0;
    if (!parseDecimal(r.value(1041), 2, price) || price <= 0 || price > INT32_MAX)
        return Reply::failure(f, kRefused, "委托价格错误");
    if (!parseDecimal(r.value(1040), 0, quantity) || quantity <= 0 || quantity > 100000000)
        return Reply::failure(f, kRefused, "委托数量错误");
    // Kinds 68 and 69 confirm a deal already agreed with a partner, so they must name the other
    // side's seat and the agreed number.
    if (kind >= 68 && (r.value(1059).empty() || r.value(1347).empty()))
        return Reply::failure(f, kRefused, "成交确认委托须填写对方席位和约定号");
    Order o = unfilledOrder(a);
    o.code = "SB" + std::string(b->code);
    o.name = b->name;
    o.shareholder = r.value(1019);
    o.kind = r.value(1026);
    // Kind 67 is entry 3, "定价卖出". Even kinds buy and odd ones sell, from which the next line takes
    // the side.
    o.description = kinds[kind - 64];
    o.side = kind % 2 ? 1 : 0;
    o.price = int32_t(price);
    o.quantity = quantity;
    if (kind <= 65) {
        // The serial is the new length of the board, so it goes on from the demo quotes. 1347
        // carries the contract number of this order, the field a confirming order has to fill in.
        m_board.push_back({ { 1346, text(int64_t(m_board.size()) + 1) }, { 1036, b->code }, { 1037, b->name },
                            { 1040, text(quantity) }, { 1041, formatDecimal(price, 2) }, { 1026, o.kind },
                            { 1027, o.description }, { 1059, "080100" }, { 1018, a.customer }, { 1024, a.phone },
                            { 1248, clock(o.time) }, { 1347, o.contract }, { 1348, clock(o.time) }, { 1382, "1" } });
        // Records the owner at the same index as the new quote.
        m_boardAccounts.push_back(a.id);
    }
    return booked(f, std::move(o));
}

std::string TradeBackOffice::transferQuotes(const Request& r, TradeAccount&)
{
    std::vector<Row> rows;
    for (const Row& q : m_board) {
        // The quotes are stored as finished rows, so a filter has to find its field by tag. A tag
        // the row lacks counts as empty.
        auto value = [&q](int tag) {
            for (const Field& f : q)
                if (f.tag == tag)
                    return f.value;
            return std::string();
        };
        if (passes(r, 1036, value(1036)) && passes(r, 1026, value(1026)))
            rows.push_back(q);
    }
    return Reply::page(fn::kTransferQuotes, r, rows);
}

// ---- funds

std::string TradeBackOffice::placeFundOrder(int f, TradeAccount& a, int kind, const std::string& code, int64_t amount,
                                            int64_t fundShares, const std::string& target)
{
    // Shared by purchases, redemptions and conversions. Kinds 0 and 1 use the amount and freeze
    // yuan; kinds 2 and 3 use the shares and take them out of available. The order then waits for
    // settleFunds.
    const funds::Fund* fund = fundOf(code);
    if (!fund)
        return Reply::failure(f, kRefused, "基金代码不存在");
    const FundCompany& company = houseOf(*fund);
    // An order needs a fund account at the company that manages the fund. The refusal names the
    // company, so the customer knows which one to open.
    auto account = std::find_if(a.fundAccounts.begin(), a.fundAccounts.end(),
                                [&](const FundAccount& x) { return x.company == company.code; });
    if (account == a.fundAccounts.end())
        return Reply::failure(f, kRefused, "您尚未开立" + company.name + "的基金账户");
    FundOrder o;
    o.kind = kind;
    if (kind <= 1) {
        if (amount <= 0)
            return Reply::failure(f, kRefused, "委托金额错误");
        if (amount > a.available(kYuan))
            return Reply::failure(f, kRefused, "可用资金不足");
        a.frozen[kYuan] += amount;
        o.amount = amount;
    } else {
        auto held = a.funds.find(code);
        if (fundShares <= 0)
            return Reply::failure(f, kRefused, "委托份额错误");
        if (held == a.funds.end() || held->second.available < fundShares)
            return Reply::failure(f, kRefused, "可用份额不足");
        // Only the available part falls; the shares themselves leave at settlement. fundCancel
        // adds the same number back.
        held->second.available -= fundShares;
        o.shares = fundShares;
    }
    o.contract = contract();
    o.account = a.id;
    o.code = code;
    o.target = target;
    o.date = m_market.tradingDay();
    o.time = stamp();
    std::string number = o.contract;
    // Appended last and only on success. fundOrder and fundConversion depend on this when they
    // read the new order from the end of the list.
    m_fundOrders.push_back(std::move(o));
    return Reply::indexed(f, { { { 1042, number } } });
}

std::string TradeBackOffice::fundOrder(const Request& r, TradeAccount& a)
{
    const std::string& kind = r.value(1088);
    if (kind != "0" && kind != "1" && kind != "2")
        return Reply::failure(fn::kFundOrder, kRefused, "委托类别错误");
    int64_t amount = 0, fundShares = 0;
    // Two decimals make the number fen for an amount and hundredths for shares, the units
    // placeFundOrder expects. The field that does not belong to the kind stays 0.
    if (kind != "2" && !parseDecimal(r.value(1093), 2, amount))
        return Reply::failure(fn::kFundOrder, kRefused, "委托金额错误");
    if (kind == "2" && !parseDecimal(r.value(1092), 2, fundShares))
        return Reply::failure(fn::kFundOrder, kRefused, "委托份额错误");
    // The picker's row: 0 取消, 1 延期; an empty field is taken as 取消.
    const std::string& large = r.value(1097);
    if (kind == "2" && !large.empty() && large != "0" && large != "1")
        return Reply::failure(fn::kFundOrder, kRefused, "巨额赎回方式错误");
    // kind was checked to be one of three digits, so taking '0' away gives 0, 1 or 2, the numbers
    // of FundOrder::kind.
    std::string reply = placeFundOrder(fn::kFundOrder, a, kind[0] - '0', r.value(1090), amount, fundShares, "");
    // The reply's function number tells success from refusal. Without this test a refused
    // redemption would write its choice into some earlier order at the end of the list.
    if (kind == "2" && Request::parse(reply).function() == fn::replyTo(fn::kFundOrder))
        m_fundOrders.back().largeRedemption = large.empty() ? "0" : large;
    return reply;
}

// Gives the stored choice for a contract number; it is empty for an unknown number and for orders
// other than redemptions.
std::string TradeBackOffice::largeRedemptionOf(const std::string& contract) const
{
    for (const FundOrder& o : m_fundOrders)
        if (o.contract == contract)
            return o.largeRedemption;
    return {};
}

std::string TradeBackOffice::listedFundOrder(const Request& r, TradeAccount& a)
{
    const std::string& kind = r.value(1026);
    // The form for listed funds numbers its kinds differently: "2" is a subscription, "0" a
    // purchase and "1" a redemption, mapped here to 0, 1 and 2. Anything else becomes -1 and is
    // refused.
    int mapped = kind == "2" ? 0 : kind == "0" ? 1 : kind == "1" ? 2 : -1;
    if (mapped < 0)
        return Reply::failure(fn::kListedFundOrder, kRefused, "委托类别错误");
    int64_t quantity = 0;
    if (!parseDecimal(r.value(1040), 2, quantity) || quantity <= 0)
        return Reply::failure(fn::kListedFundOrder, kRefused, "委托数量错误");
    // One input field serves both meanings, so the quantity goes in as shares for a redemption and
    // as an amount of money otherwise, with 0 in the other place.
    return placeFundOrder(fn::kListedFundOrder, a, mapped, r.value(1036), mapped == 2 ? 0 : quantity,
                          mapped == 2 ? quantity : 0, "");
}

// Undoes placeFundOrder while the order is pending: the amount is unfrozen, or the shares become
// available again. A confirmed order has already moved cash or shares and is refused.
std::string TradeBackOffice::fundCancel(const Request& r, TradeAccount& a)
{
    const int f = fn::kFundCancel;
    for (FundOrder& o : m_fundOrders) {
        if (o.contract != r.value(1042) || o.account != a.id)
            continue;
        if (o.status != FundOrder::Pending)
            return Reply::failure(f, kRefused, "该委托已确认或已撤单，不能撤单");
        o.status = FundOrder::Cancelled;
        if (o.kind <= 1)
            a.frozen[kYuan] -= o.amount;
        else if (auto held = a.funds.find(o.code); held != a.funds.end())
            held->second.available += o.shares;
        return Reply::indexed(f, { { { 1208, "撤单成功" } } });
    }
    return Reply::failure(f, kRefused, "委托不存在");
}

// Moves shares from one fund to another of the same company. The number of shares is taken from
// 1092 or, when that is empty, from 1093.
std::string TradeBackOffice::fundConversion(const Request& r, TradeAccount& a)
{
    const int f = fn::kFundConversion;
    const std::string& from = r.value(1090);
    const std::string& into = r.value(1095);
    int64_t fundShares = 0;
    if (!parseDecimal(r.value(1092).empty() ? r.value(1093) : r.value(1092), 2, fundShares))
        return Reply::failure(f, kRefused, "转换份额错误");
    const funds::Fund* source = fundOf(from);
    const funds::Fund* target = fundOf(into);
    if (!source || !target || from == into)
        return Reply::failure(f, kRefused, "基金代码错误");
    // Comparing addresses is enough, because houseOf returns a reference into the directory's list
    // and two funds of one house lead to the same element.
    if (&houseOf(*source) != &houseOf(*target))
        return Reply::failure(f, kRefused, "只能在同一基金公司的基金之间转换");
    std::string reply = placeFundOrder(f, a, 3, from, 0, fundShares, into);
    // A refusal is passed on as it is. A success is answered with a message instead of the bare
    // contract number, which is read from the order just appended.
    if (Request::parse(reply).function() != fn::replyTo(f))
        return reply;
    return Reply::indexed(f, { { { 1208, "转换申请已受理，合同号" + m_fundOrders.back().contract } } });
}

std::string TradeBackOffice::dividendMode(const Request& r, TradeAccount& a)
{
    auto held = a.funds.find(r.value(1090));
    if (held == a.funds.end())
        return Reply::failure(fn::kDividendMode, kRefused, "您未持有该基金");
    const std::string& mode = r.value(1096);
    if (mode != "0" && mode != "1")
        return Reply::failure(fn::kDividendMode, kRefused, "分红方式错误");
    held->second.dividendMode = mode;
    // The codes follow the form's rows: 0 cash, 1 reinvested.
    return Reply::indexed(fn::kDividendMode, { { { 1208, mode == "0" ? "分红方式已设为现金分红" : "分红方式已设为红利再投资" } } });
}

// Opens a fund account at a listed company, once per company. The number follows the pattern of
// the generated ones: company "05" and customer 10086001 give "F05086001".
std::string TradeBackOffice::openFundAccount(const Request& r, TradeAccount& a)
{
    const int f = fn::kOpenFundAccount;
    const std::string& company = r.value(1115);
    auto known = std::find_if(m_directory.companies.begin(), m_directory.companies.end(),
                              [&](const FundCompany& c) { return c.code == company; });
    if (known == m_directory.companies.end())
        return Reply::failure(f, kRefused, "基金公司不存在");
    if (std::any_of(a.fundAccounts.begin(), a.fundAccounts.end(), [&](const FundAccount& x) { return x.company == company; }))
        return Reply::failure(f, kRefused, "您已开立该基金公司的基金账户");
    a.fundAccounts.push_back({ company, "F" + company + a.id.substr(2), m_market.tradingDay() });
    return Reply::indexed(f, { { { 1042, contract() } } });
}

std::string TradeBackOffice::profile(const Request&, TradeAccount& a)
{
    return Reply::indexed(fn::kProfile, { { { 1018, a.customer }, { 1025, a.email }, { 1182, a.address },
                                          { 1183, a.idNumber }, { 1184, a.idKind }, { 1185, a.postalCode },
                                          { 1290, a.phone }, { 2002, a.mobile } } });
}

// Shows each fund held with its value in fen, shares times value over 10000. A fund that is no
// longer in the list keeps its row, with empty names and a value of 0.
std::string TradeBackOffice::fundHoldings(const Request& r, TradeAccount& a)
{
    std::vector<Row> rows;
    for (const auto& [code, h] : a.funds) {
        if (!passes(r, 1090, code))
            continue;
        int64_t value = fundValue(code);
        const funds::Fund* fund = fundOf(code);
        rows.push_back({ { 1090, code }, { 1091, fund ? fund->name : "" }, { 1092, shares(h.shares) }, { 1098, shares(h.available) },
                         { 1094, formatDecimal(value, 4) }, { 1065, money(h.shares * value / 10000) }, { 1123, "正常" },
                         { 1089, fund ? houseOf(*fund).name : "" }, { 1096, h.dividendMode } });
    }
    return Reply::page(fn::kFundHoldings, r, rows);
}

std::string TradeBackOffice::fundOrders(const Request& r, TradeAccount& a)
{
    Range range;
    if (!rangeOf(r, range))
        return Reply::failure(fn::kFundOrders, kRefused, "查询日期错误");
    std::vector<Row> rows;
    // The newest first, as the orders of the day are what a customer looks for.
    for (auto it = m_fundOrders.rbegin(); it != m_fundOrders.rend(); ++it) {
        const FundOrder& o = *it;
        if (o.account != a.id || !range.contains(o.date))
            continue;
        // The fund may be missing from today's list; name, company and account number then go out
        // empty and the order is still shown.
        const funds::Fund* fund = fundOf(o.code);
        const std::string name = fund ? fund->name : "";
        const std::string company = fund ? houseOf(*fund).code : "";
        std::string account;
        for (const FundAccount& x : a.fundAccounts)
            if (x.company == company)
                account = x.account;
        rows.push_back({ { 1045, text(o.date) }, { 1042, o.contract }, { 1090, o.code }, { 1091, name },
                         { 1283, kFundKinds[o.kind] }, { 1027, kFundKinds[o.kind] }, { 1093, money(o.amount) },
                         { 1111, shares(o.shares) }, { 1043, kFundStatus[o.status] }, { 1038, clock(o.time) },
                         { 1115, company }, { 1114, account }, { 1282, text(o.kind) }, { 1095, o.target } });
    }
    return Reply::page(fn::kFundOrders, r, rows);
}

std::string TradeBackOffice::fundDeals(const Request& r, TradeAccount& a)
{
    Range range;
    if (!rangeOf(r, range))
        return Reply::failure(fn::kFundDeals, kRefused, "查询日期错误");
    std::vector<Row> rows;
    // Newest first like the fund orders, but only confirmed ones, with the shares, amount and
    // value fixed at settlement rather than those of today.
    for (auto it = m_fundOrders.rbegin(); it != m_fundOrders.rend(); ++it) {
        const FundOrder& o = *it;
        if (o.account != a.id || o.status != FundOrder::Confirmed || !range.contains(o.date))
            continue;
        const funds::Fund* fund = fundOf(o.code);
        rows.push_back({ { 1045, text(o.date) }, { 1090, o.code }, { 1091, fund ? fund->name : "" }, { 1027, kFundKinds[o.kind] },
                         { 1112, shares(o.confirmedShares) }, { 1093, money(o.confirmedAmount) },
                         { 1094, formatDecimal(o.value, 4) }, { 1287, text(o.date) }, { 1042, o.contract } });
    }
    return Reply::page(fn::kFundDeals, r, rows);
}

std::string TradeBackOffice::fundAccounts(const Request& r, TradeAccount& a)
{
    std::vector<Row> rows;
    for (const FundAccount& x : a.fundAccounts) {
        std::string name;
        for (const FundCompany& c : m_directory.companies)
            if (c.code == x.company)
                name = c.name;
        rows.push_back({ { 1089, name }, { 1115, x.company }, { 1114, x.account }, { 1020, a.customer },
                         { 1288, text(x.opened) } });
    }
    return Reply::page(fn::kFundAccounts, r, rows);
}

namespace {

// The fund companies, or the one 1011 names.
std::vector<Row> companyRows(const Directory& directory, const Request& r)
{
    std::vector<Row> rows;
    for (const FundCompany& c : directory.companies)
        if (passes(r, 1011, c.code))
            rows.push_back({ { 1089, c.name }, { 1115, c.code } });
    return rows;
}

} // namespace

// The form without a session: the page is cut from the rows and sent with a count, whereas the
// form within a session goes through Reply::page.
std::string TradeBackOffice::fundCompanies(const Request& r)
{
    return Reply::counted(fn::kFundCompanies, Page::of(r).slice(companyRows(m_directory, r)));
}

std::string TradeBackOffice::fundCompaniesInSession(const Request& r, TradeAccount&)
{
    return Reply::page(fn::kFundCompanies, r, companyRows(m_directory, r), 40);
}

std::string TradeBackOffice::fundInformationInSession(const Request& r, TradeAccount&)
{
    return fundInformationReply(fn::kFundInformation, r, false);
}

// Lists funds, or the one named in 1090, for requests with and without a session. The plain form
// also knows the code "QJLC" for three fixed products and can filter by company.
std::string TradeBackOffice::fundInformationReply(int f, const Request& r, bool plain)
{
    const std::string& code = r.value(1090);
    std::vector<Row> rows;
    if (plain && code == "QJLC") {
        // The broker's own wealth products.
        static const char* const names[] = { "云岫稳盈1号", "云岫稳盈2号", "云岫添利季享" };
        for (int i = 0; i < 3; ++i)
            rows.push_back({ { 1090, "QJ000" + text(i + 1) }, { 1091, names[i] }, { 1094, formatDecimal(10000 + 123 * i, 4) },
                             { 1089, "云岫证券资产管理" }, { 1115, "00" }, { 1123, "正常" }, { 1043, i == 2 ? "募集期" : "存续期" },
                             { 1336, i == 2 ? "中低风险" : "低风险" }, { 1414, formatDecimal(10000 + 456 * i, 4) } });
    } else {
        for (const funds::Fund& fund : m_funds) {
            const FundCompany& company = m_directory.houseOf(fund);
            if (!code.empty() && code != six(fund.code))
                continue;
            // The wealth list sends a company's code as a number ("1" for "01").
            if (plain && !r.value(1115).empty() && r.value(1115) != company.code
                && std::atoi(r.value(1115).c_str()) != std::atoi(company.code.c_str()))
                continue;
            // Each fund must have at least one day of history, as the newest one is read without a
            // test.
            const funds::Fund::Day& last = fund.history.back();
            rows.push_back({ { 1090, six(fund.code) }, { 1091, fund.name },
                             { 1094, formatDecimal(fund.money ? 10000 : last.value, 4) },
                             { 1414, formatDecimal(fund.money ? 10000 : last.accumulated, 4) }, { 1089, company.name },
                             { 1115, company.code }, { 1123, "正常" }, { 1043, "正常" },
                             { 1336, fund.money ? "低风险" : "中风险" } });
        }
        // A code that matches nothing is an error. Without a code, an empty result is sent as an
        // empty list.
        if (!code.empty() && rows.empty())
            return Reply::failure(f, kRefused, "基金代码不存在");
    }
    if (plain)
        return Reply::counted(f, Page::of(r).slice(rows));
    return Reply::page(f, r, rows);
}

// ---- banks and funds accounts

namespace {

// A password mode: "1" bank password, "2" funds password, "3" both.
bool passwordsMatch(const std::string& mode, const Request& r, const BankLink& link, const TradeAccount& a)
{
    // Mode "3" sets both flags; a mode such as "0" sets neither, so nothing is compared and the
    // result is true.
    bool bank = mode == "1" || mode == "3";
    bool fund = mode == "2" || mode == "3";
    return (!bank || r.value(1189) == link.password) && (!fund || r.value(1031) == a.fundPassword);
}

} // namespace

// The three password modes of each bank go out with it, one for each direction and one for the
// balance query; bankTransfer and bankBalance apply the same modes.
std::string TradeBackOffice::banks(const Request&, TradeAccount& a)
{
    std::vector<Row> rows;
    for (const BankLink& link : a.banks)
        if (const Bank* b = m_directory.bank(link.bank))
            rows.push_back({ { 1186, b->code }, { 1187, b->name }, { 1303, b->toSecurities }, { 1339, b->toBank },
                             { 1340, b->balance }, { 1028, text(b->currency) } });
    return Reply::indexed(fn::kBanks, rows);
}

// Moves money between a linked bank and the main cash in the bank's own currency. Everything is
// checked before either balance changes, and both change by the same amount.
std::string TradeBackOffice::bankTransfer(const Request& r, TradeAccount& a)
{
    const int f = fn::kBankTransfer;
    const std::string& direction = r.value(1193);
    if (direction != "0" && direction != "1")
        return Reply::failure(f, kRefused, "转账方向错误");
    auto link = std::find_if(a.banks.begin(), a.banks.end(), [&](const BankLink& l) { return l.bank == r.value(1186); });
    const Bank* bank = link == a.banks.end() ? nullptr : m_directory.bank(link->bank);
    if (!bank)
        return Reply::failure(f, kRefused, "未开通该银行的银证转账");
    if (!passes(r, 1028, text(bank->currency)))
        return Reply::failure(f, kRefused, "币种与银行账户不符");
    // The direction picks the bank's password mode, so a bank can ask for one password on the way
    // in and another on the way out.
    if (!passwordsMatch(direction == "0" ? bank->toSecurities : bank->toBank, r, *link, a))
        return Reply::failure(f, kRefused, "密码错误");
    int64_t amount = 0;
    if (!parseDecimal(r.value(1192), 2, amount) || amount <= 0)
        return Reply::failure(f, kRefused, "转账金额错误");
    size_t c = size_t(bank->currency);
    if (direction == "0") {
        if (link->balance < amount)
            return Reply::failure(f, kRefused, "银行余额不足");
        link->balance -= amount;
        a.cash[c] += amount;
        // Follows the change of cash, because the entry takes its balance from the account.
        addEntry(a, bank->currency, "银行转证券", "", 0, amount);
    } else {
        // Compares with the available money and not the cash, so that what open orders have frozen
        // cannot be sent to the bank.
        if (a.available(int(c)) < amount)
            return Reply::failure(f, kRefused, "可取资金不足");
        a.cash[c] -= amount;
        link->balance += amount;
        addEntry(a, bank->currency, "证券转银行", "", 0, -amount);
    }
    // audit reads this record to work out both balances, so its direction and amount must match
    // what was booked above.
    Transfer t { "T" + contract(), a.id, bank->code, bank->currency, direction == "0" ? 0 : 1, amount,
                 m_market.tradingDay(), stamp() };
    m_transfers.push_back(t);
    return Reply::indexed(f, { { { 1208, "转账成功，流水号" + t.serial } } });
}

std::string TradeBackOffice::transferHistory(const Request& r, TradeAccount& a)
{
    Range range;
    int currency = -1;
    if (!rangeOf(r, range) || !currencyFilter(r.value(1028), currency))
        return Reply::failure(fn::kTransferHistory, kRefused, "查询条件错误");
    std::vector<Row> rows;
    for (const Transfer& t : m_transfers) {
        if (t.account != a.id || !range.contains(t.date) || (currency >= 0 && t.currency != currency)
            || !passes(r, 1186, t.bank))
            continue;
        const Bank* bank = m_directory.bank(t.bank);
        rows.push_back({ { 1042, t.serial }, { 1028, text(t.currency) }, { 1193, t.direction ? "证券转银行" : "银行转证券" },
                         { 1192, money(t.amount) }, { 1274, "成功" }, { 1195, text(t.date) }, { 1196, clock(t.time) },
                         { 1191, text(t.direction) }, { 1187, bank ? bank->name : "" }, { 1083, "银证转账" } });
    }
    return Reply::page(fn::kTransferHistory, r, rows);
}

// Tells the balance at a linked bank after the passwords that bank demands for this query, which
// can differ from those for a transfer.
std::string TradeBackOffice::bankBalance(const Request& r, TradeAccount& a)
{
    const int f = fn::kBankBalance;
    auto link = std::find_if(a.banks.begin(), a.banks.end(), [&](const BankLink& l) { return l.bank == r.value(1186); });
    const Bank* bank = link == a.banks.end() ? nullptr : m_directory.bank(link->bank);
    if (!bank)
        return Reply::failure(f, kRefused, "未开通该银行的银证转账");
    if (!passwordsMatch(bank->balance, r, *link, a))
        return Reply::failure(f, kRefused, "密码错误");
    return Reply::indexed(f, { { { 1194, money(link->balance) } } });
}

// Lists the main account once per currency and then the secondary accounts. Orders freeze only
// money of the main account, so a secondary one can give its whole balance.
std::string TradeBackOffice::cashAccounts(const Request&, TradeAccount& a)
{
    std::vector<Row> rows;
    // Takes the first linked bank that keeps the currency, or an empty name if the customer has
    // none.
    auto bankName = [this, &a](int currency) {
        for (const BankLink& l : a.banks)
            if (const Bank* b = m_directory.bank(l.bank); b && b->currency == currency)
                return b->name;
        return std::string();
    };
    for (int c = 0; c < kCurrencies; ++c)
        rows.push_back({ { 1017, a.id }, { 1028, text(c) }, { 1077, money(a.cash[size_t(c)]) },
                         { 1078, money(a.available(c)) }, { 1187, bankName(c) } });
    for (const CashAccount& x : a.cashAccounts) {
        const Bank* b = m_directory.bank(x.bank);
        rows.push_back({ { 1017, x.id }, { 1028, text(x.currency) }, { 1077, money(x.balance) }, { 1078, money(x.balance) },
                         { 1187, b ? b->name : "" } });
    }
    return Reply::counted(fn::kCashAccounts, rows);
}

namespace {

// The balance a funds account of the customer can give in a currency: the main account's
// available cash or a secondary account's balance.
int64_t* balanceOf(TradeAccount& a, const std::string& id, int currency, bool& main)
{
    // For the main account the pointer leads to the whole cash, frozen part included. The flag
    // tells the caller to test available() before it takes money away. A secondary account must
    // match in id and currency; otherwise the result is null.
    main = id == a.id;
    if (main)
        return &a.cash[size_t(currency)];
    for (CashAccount& x : a.cashAccounts)
        if (x.id == id && x.currency == currency)
            return &x.balance;
    return nullptr;
}

} // namespace

// Moves money between two of the customer's funds accounts. It needs one definite currency, so the
// "all currencies" that the filter accepts is refused here.
std::string TradeBackOffice::allocate(const Request& r, TradeAccount& a)
{
    const int f = fn::kAllocate;
    int currency = -1;
    if (!currencyFilter(r.value(1028), currency) || currency < 0)
        return Reply::failure(f, kRefused, "币种错误");
    bool fromMain = false, intoMain = false;
    int64_t* from = balanceOf(a, r.value(1405), currency, fromMain);
    int64_t* into = balanceOf(a, r.value(1406), currency, intoMain);
    // Equal pointers mean the same account was named on both sides, which would record a movement
    // that changes nothing.
    if (!from || !into || from == into)
        return Reply::failure(f, kRefused, "资金账户错误");
    int64_t amount = 0;
    if (!parseDecimal(r.value(1192), 2, amount) || amount <= 0)
        return Reply::failure(f, kRefused, "调拨金额错误");
    // Money frozen for open orders stays in the main account; a secondary account has none and can
    // be emptied.
    int64_t available = fromMain ? a.available(currency) : *from;
    if (amount > available)
        return Reply::failure(f, kRefused, "可调拨资金不足");
    *from -= amount;
    *into += amount;
    Allocation x { "D" + contract(), a.id, r.value(1405), r.value(1406), "资金调拨", currency, amount,
                   m_market.tradingDay(), stamp() };
    m_allocations.push_back(x);
    return Reply::indexed(f, { { { 1208, "资金调拨成功，流水号" + x.serial } } });
}

// Gathers the free money of one currency into the account named in 1406, with one allocation
// record per source. If there is nothing to take, the request is refused and no record is made.
std::string TradeBackOffice::collect(const Request& r, TradeAccount& a)
{
    const int f = fn::kCollect;
    int currency = -1;
    if (!currencyFilter(r.value(1028), currency) || currency < 0)
        return Reply::failure(f, kRefused, "币种错误");
    bool intoMain = false;
    int64_t* into = balanceOf(a, r.value(1406), currency, intoMain);
    if (!into)
        return Reply::failure(f, kRefused, "资金账户错误");
    int64_t total = 0;
    auto take = [&](const std::string& id, int64_t& balance, int64_t amount) {
        // Leaves out empty sources and the target itself, which is recognised by its address.
        if (amount <= 0 || &balance == into)
            return;
        balance -= amount;
        *into += amount;
        total += amount;
        m_allocations.push_back({ "G" + contract(), a.id, id, r.value(1406), "资金归集", currency, amount,
                                  m_market.tradingDay(), stamp() });
    };
    // From the main account only the available part is taken, so the orders that are open keep
    // their cover.
    take(a.id, a.cash[size_t(currency)], a.available(currency));
    for (CashAccount& x : a.cashAccounts)
        if (x.currency == currency)
            take(x.id, x.balance, x.balance);
    if (total == 0)
        return Reply::failure(f, kRefused, "没有可归集的资金");
    return Reply::indexed(f, { { { 1208, "资金归集成功，共归集" + money(total) + "元" } } });
}

namespace {

Row allocationRow(const TradeBackOffice::Allocation& x)
{
    return { { 1042, x.serial }, { 1045, text(x.date) }, { 1046, clock(x.time) }, { 1405, x.from }, { 1406, x.to },
             { 1028, text(x.currency) }, { 1192, money(x.amount) }, { 1083, x.business } };
}

} // namespace

std::string TradeBackOffice::allocationHistory(const Request& r, TradeAccount& a)
{
    Range range;
    int currency = -1;
    if (!rangeOf(r, range) || !currencyFilter(r.value(1028), currency))
        return Reply::failure(fn::kAllocationHistory, kRefused, "查询条件错误");
    std::vector<Row> rows;
    for (const Allocation& x : m_allocations)
        if (x.account == a.id && range.contains(x.date) && (currency < 0 || x.currency == currency))
            rows.push_back(allocationRow(x));
    return Reply::page(fn::kAllocationHistory, r, rows);
}

std::string TradeBackOffice::todaysAllocations(const Request& r, TradeAccount& a)
{
    int currency = -1;
    if (!currencyFilter(r.value(1028), currency))
        return Reply::failure(fn::kTodaysAllocations, kRefused, "币种错误");
    std::vector<Row> rows;
    for (const Allocation& x : m_allocations)
        if (x.account == a.id && x.date == m_market.tradingDay() && (currency < 0 || x.currency == currency))
            rows.push_back(allocationRow(x));
    return Reply::page(fn::kTodaysAllocations, r, rows);
}

// Copies the figures that audit checks. Amounts and quantities are copied as values, so later
// trading does not change the snapshot.
TradeBackOffice::Books TradeBackOffice::takeBooks() const
{
    Books books;
    for (const TradeAccount& a : m_directory.accounts) {
        Books::Account& b = books.accounts[a.id];
        b.cash = a.cash;
        // What is frozen minus what open orders explain, normally nothing at the start.
        b.frozenBeyondOrders = a.frozen[kYuan] - frozenByOrders(a.id);
        for (const Holding& h : a.holdings)
            b.holdings[h.code] += h.quantity;
        for (const BankLink& l : a.banks)
            b.banks[l.bank] = l.balance;
    }
    books.orders = m_orders.size();
    books.deals = m_deals.size();
    books.transfers = m_transfers.size();
    // One status per fund order in list order, which lets audit see which of them were still
    // pending at this moment.
    for (const FundOrder& f : m_fundOrders)
        books.fundStatus.push_back(f.status);
    return books;
}

// Adds up what should be frozen in yuan: open buy orders at their limit price and pending fund
// subscriptions and purchases. Sells and redemptions reserve shares and do not count.
int64_t TradeBackOffice::frozenByOrders(const std::string& account) const
{
    int64_t sum = 0;
    for (const Order& o : m_orders)
        if (o.account == account && o.status == Order::Open && o.side == 0)
            sum += o.frozen;
    for (const FundOrder& f : m_fundOrders)
        if (f.account == account && f.status == FundOrder::Pending && f.kind <= 1)
            sum += f.amount;
    return sum;
}

// Works out the expected books by applying new deals, transfers and confirmed fund orders to the
// snapshot, then compares them with the accounts. Differences go into problems and clear balanced;
// orders and transfers since the start are listed as text. It changes nothing in the back office.
TradeBackOffice::Audit TradeBackOffice::audit() const
{
    Audit out;
    std::map<std::string, Books::Account> expected = m_start->accounts;
    // Starts behind the seeded deals, since their effect is not part of the cash and holdings the
    // snapshot was taken from.
    for (size_t i = m_start->deals; i < m_deals.size(); ++i) {
        const Deal& d = m_deals[i];
        Books::Account& e = expected[d.account];
        const int64_t amount = fenOf(d.price, d.decimals, d.quantity);
        e.cash[kYuan] += d.side == 0 ? -amount : amount;
        e.holdings[d.code] += d.side == 0 ? d.quantity : -d.quantity;
    }
    for (size_t i = m_start->transfers; i < m_transfers.size(); ++i) {
        const Transfer& t = m_transfers[i];
        Books::Account& e = expected[t.account];
        // Direction 0 adds to the cash and takes the same amount from the bank; direction 1 does
        // the opposite.
        e.cash[size_t(t.currency)] += t.direction == 0 ? t.amount : -t.amount;
        e.banks[t.bank] += t.direction == 0 ? -t.amount : t.amount;
        out.transfers.push_back("transfer " + t.serial + " " + t.account + " " + std::to_string(t.direction) + " "
                                + std::to_string(t.amount));
    }
    for (size_t i = 0; i < m_fundOrders.size(); ++i) {
        const FundOrder& f = m_fundOrders[i];
        // An order counts if it came after the snapshot or was pending in it. One that was
        // confirmed before would otherwise be charged to the cash here without having moved it.
        const bool wasPending = i >= m_start->fundStatus.size() || m_start->fundStatus[i] == FundOrder::Pending;
        // Kinds 0 and 1 cost cash and kind 2 brings it in; a conversion, kind 3, moves only shares
        // and is left out.
        if (f.status == FundOrder::Confirmed && wasPending && f.kind <= 2)
            expected[f.account].cash[kYuan] += f.kind <= 1 ? -f.confirmedAmount : f.confirmedAmount;
    }
    auto problem = [&out](std::string text) {
        out.balanced = false;
        out.problems.push_back(std::move(text));
    };
    for (const TradeAccount& a : m_directory.accounts) {
        const Books::Account& e = expected[a.id];
        for (size_t c = 0; c < size_t(kCurrencies); ++c)
            if (a.cash[c] != e.cash[c])
                problem("cash " + a.id + " " + currencyName(int(c)) + ": " + std::to_string(a.cash[c]) + ", books say "
                        + std::to_string(e.cash[c]));
        // Recomputed from the orders that are open now, so a reservation that was released twice
        // or not at all shows up as a difference.
        const int64_t frozen = frozenByOrders(a.id) + m_start->accounts.at(a.id).frozenBeyondOrders;
        if (a.frozen[kYuan] != frozen)
            problem("frozen " + a.id + ": " + std::to_string(a.frozen[kYuan]) + ", open orders hold "
                    + std::to_string(frozen));
        std::map<std::string, int64_t> held;
        for (const Holding& h : a.holdings)
            held[h.code] += h.quantity;
        // A position sold out completely is expected as 0 and has been erased from the account,
        // which is no difference. An expected quantity without a holding is read as 0 and
        // reported.
        for (const auto& [code, quantity] : e.holdings)
            if (quantity != 0 || held.count(code))
                if (held[code] != quantity)
                    problem("holding " + a.id + " " + code + ": " + std::to_string(held[code]) + ", books say "
                            + std::to_string(quantity));
        // Catches the opposite case, a holding for which the replay knows no code at all.
        for (const auto& [code, quantity] : held)
            if (!e.holdings.count(code))
                problem("holding " + a.id + " " + code + ": " + std::to_string(quantity) + ", books say none");
        for (const BankLink& l : a.banks) {
            auto found = e.banks.find(l.bank);
            if (found == e.banks.end() || found->second != l.balance)
                problem("bank " + a.id + " " + l.bank + ": " + std::to_string(l.balance));
        }
    }
    // Indexed by Order::Status, so the texts must keep the order of that enum.
    static constexpr const char* kStatus[] = { "open", "filled", "cancelled" };
    for (size_t i = m_start->orders; i < m_orders.size(); ++i) {
        const Order& o = m_orders[i];
        out.orders.push_back("order " + o.contract + " " + o.account + " " + o.code + " " + std::to_string(o.side) + " "
                             + std::to_string(o.quantity) + " " + kStatus[o.status]);
    }
    return out;
}

} // namespace sim
