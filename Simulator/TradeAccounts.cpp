/*
 * Makes the customers that the trade simulator serves and finds them again by their codes.
 * makeDirectory fills one Directory in a fixed order: mobiles, regions, branches and banks, then
 * the fund companies with the fund houses in front, and last the accounts, which draw stocks from
 * the market and fund accounts from those companies. The lookups walk the vectors from the front
 * and return null for an unknown code. Their pointers lead into the vectors, so they hold only
 * until the vector grows or shrinks.
 */
#include "Simulator/TradeAccounts.h"

#include "Simulator/FundPoolAnswers.h"
#include "Simulator/MarketData.h"
#include "Simulator/Random.h"

namespace sim::trade {

const char* currencyName(int currency)
{
    switch (currency) {
    case kYuan: return "人民币";
    case kDollar: return "美元";
    case kHkDollar: return "港币";
    default: return "";
    }
}

const Shareholder* TradeAccount::shareholder(const std::string& market) const
{
    for (const Shareholder& s : shareholders)
        if (s.market == market)
            return &s;
    return nullptr;
}

Holding* TradeAccount::holding(const std::string& code)
{
    for (Holding& h : holdings)
        if (h.code == code)
            return &h;
    return nullptr;
}

MobileNumber* Directory::mobile(const std::string& number)
{
    for (MobileNumber& m : mobiles)
        if (m.mobile == number)
            return &m;
    return nullptr;
}

TradeAccount* Directory::account(const std::string& id)
{
    for (TradeAccount& a : accounts)
        if (a.id == id)
            return &a;
    return nullptr;
}

// An empty kind, "0" or "1" takes id as the funds account. Another kind must match a shareholder
// account in both number and kind: account 10086001 is also found by "A08600101" with kind "3", or
// by "010860010" with kind "2".
TradeAccount* Directory::accountForLogin(const std::string& id, const std::string& kind)
{
    if (id.empty())
        return nullptr;
    if (kind.empty() || kind == "0" || kind == "1")
        return account(id);
    for (TradeAccount& a : accounts)
        for (const Shareholder& s : a.shareholders)
            if (s.account == id && s.kind == kind)
                return &a;
    return nullptr;
}

const FundCompany& Directory::houseOf(const funds::Fund& fund) const
{
    // The remainder keeps the index inside the leading fundHouses entries, so a fund cannot land
    // on a company that only follows them. fundHouses must not be 0 here.
    return companies[fund.house % fundHouses];
}

const Bank* Directory::bank(const std::string& code) const
{
    for (const Bank& b : banks)
        if (b.code == code)
            return &b;
    return nullptr;
}

const Branch* Directory::branch(const std::string& code) const
{
    for (const Branch& b : branches)
        if (b.code == code)
            return &b;
    return nullptr;
}

namespace {

struct AccountSeed {
    const char* id;
    const char* customer;
    const char* broker;
    const char* branch;
    const char* tradePassword;
    const char* fundPassword;
    const char* mobile;
    bool askPasswordChange;
    std::vector<std::pair<const char*, int64_t>> banks; // code, balance in fen
};

// Test credentials of made-up customers; they guard nothing but this simulator.
const AccountSeed kAccounts[] = {
    { "10086001", "林晓舟", "云岫证券", "0101", "111111", "123123", "13800138000", false,
      { { "01", 10000000 }, { "03", 500000 }, { "04", 800000 } } },
    { "10086002", "林晓舟", "云岫证券", "0102", "222222", "234234", "13800138000", true, { { "02", 5000000 } } },
    // A dollar bank first, then the renminbi one, and all four password modes among them.
    { "10086003", "林晓舟", "云岫证券", "0103", "333333", "345345", "13800138000", false,
      { { "03", 300000 }, { "01", 2000000 }, { "02", 1000000 }, { "04", 400000 } } },
    { "20017001", "周明远", "临川证券", "0201", "444444", "456456", "13900139000", false, { { "01", 3000000 } } },
};

} // namespace

Directory makeDirectory(const MarketData& market, uint64_t seed)
{
    Directory d;
    d.mobiles.push_back({ "13800138000", "123456", "云岫证券", { "10086001", "10086002" }, "1", "0103" });
    d.mobiles.push_back({ "13900139000", "654321", "临川证券", { "20017001" }, "0", "" });
    d.mobiles.push_back({ "13700137000", "246810", "岚汀证券", {}, "0", "" });

    d.regions = { { "01", "北京市" }, { "02", "上海市" }, { "03", "广东省" }, { "04", "浙江省" }, { "05", "四川省" } };
    d.branches = {
        { "0101", "北京中关村营业部", "01" }, { "0102", "北京金融街营业部", "01" }, { "0103", "北京望京营业部", "01" },
        { "0201", "上海陆家嘴营业部", "02" }, { "0202", "上海徐家汇营业部", "02" },
        { "0401", "杭州延安路营业部", "04" }, { "0402", "宁波中山路营业部", "04" },
        { "0501", "成都人民南路营业部", "05" },
    };
    // One region with more branches than a page holds.
    for (int i = 1; i <= 60; ++i) {
        // Pads the number to two digits in the code but not in the name: 7 gives the code "0307"
        // and the name "广东第7营业部".
        std::string n = std::to_string(i);
        d.branches.push_back({ "03" + std::string(n.size() < 2 ? "0" : "") + n, "广东第" + n + "营业部", "03" });
    }

    d.banks = {
        { "01", "青禾银行", "1", "2", "1", kYuan },
        { "02", "长汀银行", "0", "2", "3", kYuan },
        { "03", "东篱银行", "3", "2", "1", kDollar },
        { "04", "南岸银行", "1", "3", "1", kHkDollar },
    };
    // The fund houses first, named as their funds are.
    for (const char* house : funds::kHouses) {
        // The code is the position counted from 1, padded to two digits, so the first house is
        // "01". Fund accounts refer to companies by this code.
        const size_t n = d.companies.size() + 1;
        d.companies.push_back({ (n < 10 ? "0" : "") + std::to_string(n), std::string(house) + "基金" });
    }
    // Taken before the other companies are appended, since houseOf and the account loop below read
    // it as the number of leading houses.
    d.fundHouses = d.companies.size();
    // These codes are fixed while the houses' codes are counted, so the codes stay unique only
    // while kHouses has at most five names.
    d.companies.insert(d.companies.end(), { { "06", "嘉禾基金" }, { "07", "长青基金" }, { "08", "泰和基金" }, { "09", "明德基金" },
                                            { "10", "安远基金" }, { "11", "鸿业基金" }, { "12", "瑞丰基金" }, { "13", "润泽基金" } });

    std::vector<size_t> stocks;
    // A shares only: B shares trade in other currencies.
    for (size_t i = 0; i < market.size(); ++i)
        if (market.security(i).kind == SecurityKind::Stock && !isBShare(market.security(i).code))
            stocks.push_back(i);

    for (const AccountSeed& s : kAccounts) {
        // The stream is drawn from the seed and the account's id, so adding or reordering seeds
        // leaves the random details of the other accounts as they were.
        Random random = Random::forName(seed, s.id);
        TradeAccount a;
        a.id = s.id;
        a.customer = s.customer;
        a.broker = s.broker;
        a.branch = s.branch;
        a.tradePassword = s.tradePassword;
        a.fundPassword = s.fundPassword;
        a.mobile = s.mobile;
        a.askPasswordChange = s.askPasswordChange;
        a.email = std::string("customer") + s.id + "@example.com";
        a.address = "北京市海淀区知春路" + std::to_string(random.between(1, 99)) + "号";
        a.postalCode = "100086";
        a.phone = "010-6" + std::to_string(random.between(1000000, 9999999));
        a.idKind = "0";
        a.idNumber = "11010819800101" + std::to_string(random.between(1000, 9999));
        // The id without its first two digits, "086001" for 10086001, goes into the shareholder
        // and fund account numbers and so ties them to the customer.
        std::string tail = std::string(s.id).substr(2);
        a.shareholders = { { "A" + tail + "01", "3", "SH" }, { "01" + tail + "0", "2", "SZ" } };
        // The third demo customer also trades on the quoted share-transfer board and holds a
        // warrant it may exercise.
        const bool boardCustomer = &s == &kAccounts[2];
        if (boardCustomer) {
            a.shareholders.push_back({ "B" + tail + "09", "9", "SB" });
            // The cost is 5000 warrants at 125 fen, 625000 fen in all, so the position starts at
            // neither profit nor loss.
            a.holdings.push_back({ std::string("SH") + kWarrantCode, 5000, 5000, 5000 * 125 });
        }
        // In the order of Currency and in hundredths: 500,000.00 yuan, 20,000.00 dollars and
        // 30,000.00 Hong Kong dollars.
        a.cash = { 50000000, 2000000, 3000000 };
        // The first demo customer holds more than a page of securities.
        const bool many = &s == &kAccounts[0];
        // The first customer gets up to 40 draws and stops at 12 holdings; the others get three
        // draws. A repeated stock is skipped and not drawn again, so a customer may end with
        // fewer. The test for an empty list keeps below() from being asked for a number under 0.
        for (int i = 0; i < (many ? 40 : 3) && (!many || a.holdings.size() < 12) && !stocks.empty(); ++i) {
            const Security& security = market.security(stocks[random.below(stocks.size())]);
            if (a.holding(security.code))
                continue;
            int64_t quantity = random.between(1, 30) * 100;
            // Puts the purchase price at 85 to 115 percent of the previous close, so that holdings
            // show gains as well as losses. For a price in hundredths, price times quantity is
            // already the cost in fen.
            int64_t price = security.prevClose * random.between(85, 115) / 100;
            a.holdings.push_back({ security.code, quantity, quantity, price * quantity });
        }
        for (const auto& [bank, balance] : s.banks)
            a.banks.push_back({ bank, "888888", balance });
        a.cashAccounts = { { a.id + "01", kYuan, 2000000, "01" }, { a.id + "02", kYuan, 0, "02" },
                           { a.id + "03", kDollar, 100000, "03" } };
        // The third demo customer keeps more fund accounts than a page shows, in yuan and dollars,
        // one with more than a million.
        if (boardCustomer)
            a.cashAccounts.insert(a.cashAccounts.end(),
                                  { { a.id + "04", kYuan, 123456789, "01" }, { a.id + "05", kYuan, 1, "02" },
                                    { a.id + "06", kYuan, 9876543, "01" }, { a.id + "07", kYuan, 250000, "02" },
                                    { a.id + "08", kYuan, 777777, "01" }, { a.id + "09", kDollar, 320050, "03" },
                                    { a.id + "10", kDollar, 15025, "03" }, { a.id + "11", kDollar, 8888, "03" } });
        // Every customer lacks an account at the last fund house; the first one holds more fund
        // accounts than a page shows.
        for (size_t c = 0; c < (many ? d.companies.size() : d.fundHouses); ++c)
            if (c + 1 != d.fundHouses)
                a.fundAccounts.push_back({ d.companies[c].code, "F" + d.companies[c].code + tail, 20240315 });
        d.accounts.push_back(std::move(a));
    }
    return d;
}

} // namespace sim::trade
