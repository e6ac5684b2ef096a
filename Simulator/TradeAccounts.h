#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

class MarketData;
namespace funds {
struct Fund;
}

// The back office's customers, generated from the seed: mobile numbers with their
// communication passwords and bound accounts, trade accounts at branches of regions, cash per
// currency, holdings, banks and fund accounts. Money is in fen (hundredths of a yuan), stock
// quantities in shares, fund shares in hundredths.
namespace trade {

enum Currency { kYuan = 0, kDollar = 1, kHkDollar = 2, kCurrencies = 3 };
const char* currencyName(int currency);

struct Region {
    std::string code, name;
};
struct Branch {
    std::string code, name, region;
};
struct Bank {
    std::string code, name;
    // Password modes: "0" none, "1" bank password, "2" funds password, "3" both.
    std::string toSecurities, toBank, balance;
    int currency { kYuan };
};
struct FundCompany {
    std::string code, name;
};

struct Shareholder {
    std::string account;
    std::string kind;   // "3" Shanghai A shares, "2" Shenzhen A shares
    std::string market; // "SH" or "SZ"
};
struct Holding {
    std::string code; // with its market: "SH600103"
    int64_t quantity { 0 };
    int64_t available { 0 }; // shares bought today are sellable tomorrow
    int64_t costFen { 0 };   // what the position cost, all in
};
struct BankLink {
    std::string bank;
    std::string password;
    int64_t balance { 0 };
};
// A secondary funds account of the customer; the trade account's own cash is the main one.
struct CashAccount {
    std::string id;
    int currency { kYuan };
    int64_t balance { 0 };
    std::string bank;
};
struct FundAccount {
    std::string company, account;
    int32_t opened { 0 };
};
struct FundHolding {
    int64_t shares { 0 }; // hundredths
    int64_t available { 0 };
    std::string dividendMode { "0" }; // "0" cash, "1" reinvested
};

struct TradeAccount {
    std::string id; // the funds account, also the customer number
    std::string customer;
    std::string broker;
    std::string branch;
    std::string tradePassword;
    std::string fundPassword;
    std::string email, address, postalCode, phone, mobile, idKind, idNumber;
    bool askPasswordChange { false };
    std::vector<Shareholder> shareholders;
    std::array<int64_t, kCurrencies> cash {};
    std::array<int64_t, kCurrencies> frozen {};
    std::vector<Holding> holdings;
    std::vector<BankLink> banks;
    std::vector<CashAccount> cashAccounts;
    std::vector<FundAccount> fundAccounts;
    std::map<std::string, FundHolding> funds; // by six-digit fund code

    int64_t available(int currency) const { return cash[size_t(currency)] - frozen[size_t(currency)]; }
    const Shareholder* shareholder(const std::string& market) const;
    Holding* holding(const std::string& code);
};

struct MobileNumber {
    std::string mobile;
    std::string password; // communication password
    std::string broker;
    std::vector<std::string> bound; // trade account ids
    // What the account list does with an account not bound yet: "0" ask region and branch,
    // else log in under the branch `newAccountBranch`.
    std::string newAccountFlag { "0" };
    std::string newAccountBranch;
};

struct Directory {
    std::vector<MobileNumber> mobiles;
    std::vector<TradeAccount> accounts;
    std::vector<Region> regions;
    std::vector<Branch> branches;
    std::vector<Bank> banks;
    std::vector<FundCompany> companies;
    // The first companies are the fund houses, in their order, and manage the generated funds;
    // the others sell no fund here.
    size_t fundHouses { 0 };
    const FundCompany& houseOf(const funds::Fund& fund) const;

    MobileNumber* mobile(const std::string& number);
    TradeAccount* account(const std::string& id);
    // By funds account or customer number ("0", "1") or by shareholder account ("2" to "5").
    TradeAccount* accountForLogin(const std::string& id, const std::string& kind);
    const Bank* bank(const std::string& code) const;
    const Branch* branch(const std::string& code) const;
};

// The made-up warrant of the back office (Shanghai, exchange code "3"): its lookup, holdings and
// exercise; it is no security of the market.
inline constexpr const char* kWarrantCode = "580990";
inline constexpr const char* kWarrantName = "星河CWB1";
inline constexpr int32_t kWarrantPrice = 125; // fen

Directory makeDirectory(const MarketData& market, uint64_t seed);

} // namespace trade
} // namespace sim
