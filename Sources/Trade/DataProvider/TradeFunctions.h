#pragma once

#include <string_view>

// The trade protocol's function numbers (tag 21004). A request is even; its successful reply
// carries the number plus one, a failed reply the request's own number with 21008 and 21009.
namespace trade_fn {

// The heartbeat, sent under "8=CTRL1.0"; no screen waits on it.
inline constexpr int kHeartbeat = 10;

// Login and the session's accounts.
inline constexpr int kLogin = 11100;                  // account, branch, password, dictionary list
inline constexpr int kLoginReply = 11101;             // session head values, shareholder accounts, dictionaries
inline constexpr int kShareholderAccounts = 11154;    // the customer's shareholder accounts, paged
inline constexpr int kShareholderAccountsReply = 11155;
inline constexpr int kDictionaries = 12064;           // the column dictionaries alone, without a login
inline constexpr int kDictionariesReply = 12065;
inline constexpr int kAccountKinds = 12010;           // account kinds the server takes for a login
inline constexpr int kAccountKindsReply = 12011;      // their kind codes (1021)

// Passwords, regions and branches.
inline constexpr int kChangeTradePassword = 11106;
inline constexpr int kChangeTradePasswordReply = 11107;  // the server's message (1208)
inline constexpr int kChangeFundsPassword = 11108;
inline constexpr int kChangeFundsPasswordReply = 11109;  // the server's message (1208)
inline constexpr int kBranches = 12056;               // branches of one region, before any login
inline constexpr int kBranchesReply = 12057;          // branch codes and names
inline constexpr int kRegions = 12058;                // regions open for new accounts, before any login
inline constexpr int kRegionsReply = 12059;           // region codes and names

// Mobile number binding and verification.
inline constexpr int kBindAccount = 13006;            // binds a logged-in account to the mobile number
inline constexpr int kBindAccountReply = 13007;       // no fields: only the number is heard
inline constexpr int kBoundAccounts = 13008;          // accounts bound to the mobile number
inline constexpr int kBoundAccountsReply = 13009;     // the accounts and the new-account flags
inline constexpr int kUnbindAccount = 13010;          // removes one bound account
inline constexpr int kUnbindAccountReply = 13011;     // no fields: only the number is heard
inline constexpr int kMobileCheck = 13028;            // plain: the server's message for a number
inline constexpr int kMobileCheckReply = 13029;
inline constexpr int kRegisteredMobileCheck = 13054;  // plain: a registered number's password
inline constexpr int kRegisteredMobileCheckReply = 13055;  // the encoded communication password
inline constexpr int kRegistrationInstructions = 13056;    // plain: how to register by SMS
inline constexpr int kRegistrationInstructionsReply = 13057;  // the code and the SMS numbers
inline constexpr int kRegisterMobile = 13064;         // plain: registers a number on the server
inline constexpr int kRegisterMobileReply = 13065;    // the number and its encoded password

// Stock orders.
inline constexpr int kSecurityLookup = 11102;         // an order form's code: exchange, prices, name
inline constexpr int kSecurityLookupReply = 11103;
inline constexpr int kAssets = 11104;                 // the customer's funds per currency
inline constexpr int kAssetsReply = 11105;
inline constexpr int kMaxQuantity = 11110;            // the most the account can buy at a price
inline constexpr int kMaxQuantityReply = 11111;       // that quantity (1061)
inline constexpr int kCancelOrder = 11114;
inline constexpr int kCancelOrderReply = 11115;       // the server's message (1208)
inline constexpr int kOrder = 11116;                  // a buy or sell order
inline constexpr int kOrderReply = 11117;             // the contract number (1042)
inline constexpr int kWarrantExercise = 12020;
inline constexpr int kWarrantExerciseReply = 12021;   // the contract number (1042)

// Stock queries.
inline constexpr int kCancellableOrders = 11132;
inline constexpr int kCancellableOrdersReply = 11133;
inline constexpr int kTodayOrders = 11134;
inline constexpr int kTodayOrdersReply = 11135;
inline constexpr int kOrderHistory = 11136;
inline constexpr int kOrderHistoryReply = 11137;
inline constexpr int kTodayDeals = 11140;
inline constexpr int kTodayDealsReply = 11141;
inline constexpr int kDealHistory = 11142;
inline constexpr int kDealHistoryReply = 11143;
inline constexpr int kHoldings = 11146;               // all holdings, or one code's sellable quantity
inline constexpr int kHoldingsReply = 11147;
inline constexpr int kAllotmentNumbers = 11148;       // new-share allotment numbers
inline constexpr int kAllotmentNumbersReply = 11149;
inline constexpr int kFundsFlow = 11150;              // the funds statement
inline constexpr int kFundsFlowReply = 11151;
// Lists whose dictionaries the login asks for though no list here reads them.
inline constexpr int kUnreadListReply1 = 11153;
inline constexpr int kUnreadListReply2 = 12025;

// Share transfer.
inline constexpr int kShareTransferOrder = 12072;
inline constexpr int kShareTransferOrderReply = 12073;
inline constexpr int kShareTransferQuotes = 12074;
inline constexpr int kShareTransferQuotesReply = 12075;

// Open-end and exchange-listed funds.
inline constexpr int kFundOrder = 11900;              // subscription, purchase or redemption
inline constexpr int kFundOrderReply = 11901;
inline constexpr int kFundCancel = 11902;
inline constexpr int kFundCancelReply = 11903;
inline constexpr int kFundConversion = 11904;
inline constexpr int kFundConversionReply = 11905;
inline constexpr int kFundHoldings = 11906;           // fund shares held, of all funds or one
inline constexpr int kFundHoldingsReply = 11907;
inline constexpr int kFundOrders = 11908;             // fund orders of a date range
inline constexpr int kFundOrdersReply = 11909;
inline constexpr int kFundDeals = 11912;              // fund deals of a date range
inline constexpr int kFundDealsReply = 11913;
inline constexpr int kDividendMode = 11914;           // sets a fund's dividend method
inline constexpr int kDividendModeReply = 11915;
inline constexpr int kFundInfo = 11916;               // a fund's company, name, net value, status
inline constexpr int kFundInfoReply = 11917;
inline constexpr int kOpenFundAccount = 11918;
inline constexpr int kOpenFundAccountReply = 11919;
inline constexpr int kFundCompanies = 11924;
inline constexpr int kFundCompaniesReply = 11925;
inline constexpr int kFundAccounts = 11926;           // the customer's fund accounts
inline constexpr int kFundAccountsReply = 11927;
inline constexpr int kExchangeFundOrder = 12018;      // an order for an exchange-listed fund
inline constexpr int kExchangeFundOrderReply = 12019;
inline constexpr int kCustomerProfile = 12052;        // the profile that prefills a fund account opening
inline constexpr int kCustomerProfileReply = 12053;

// Bank transfers and fund accounts.
inline constexpr int kBankTransfer = 11122;           // bank to securities or back
inline constexpr int kBankTransferReply = 11123;
inline constexpr int kTransferHistory = 11124;
inline constexpr int kTransferHistoryReply = 11125;
inline constexpr int kBankBalance = 11126;
inline constexpr int kBankBalanceReply = 11127;
inline constexpr int kBanks = 11130;                  // the banks and their password modes
inline constexpr int kBanksReply = 11131;
inline constexpr int kAllocationAccounts = 12092;     // fund accounts money moves between
inline constexpr int kAllocationAccountsReply = 12093;
inline constexpr int kFundsAllocation = 12094;        // one account to another
inline constexpr int kFundsAllocationReply = 12095;
inline constexpr int kAllocationHistory = 12096;
inline constexpr int kAllocationHistoryReply = 12097;
inline constexpr int kTodayAllocations = 12098;
inline constexpr int kTodayAllocationsReply = 12099;
inline constexpr int kFundsCollection = 12100;        // every account's money into one
inline constexpr int kFundsCollectionReply = 12101;

} // namespace trade_fn

namespace trade_fn {

// The function number a name kept from the protocol carries ("request11130", "TYPE11130",
// "ExplanFix11131String"): its first run of digits, 0 for a name with none.
constexpr int numberIn(std::string_view name)
{
    int number = 0;
    size_t i = name.find_first_of("0123456789");
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        number = number * 10 + (name[i] - '0');
    return number;
}

} // namespace trade_fn

// Holds a member of TradeDataEngine whose name carries a function number (a request, a reply's
// parser, a field a reply fills) to the constant that names the function, so that the number is
// written once: a name and a constant that part, or a name no member has, stop the build. The
// member is looked up by a using-declaration, which takes an overloaded function too; a private
// one is held inside a member function, whose access the probe shares.
#define QEL_TRADE_NAMED(name, function)                                                             \
    static_assert([] {                                                                              \
        struct Probe : TradeDataEngine {                                                            \
            using TradeDataEngine::name;                                                            \
        };                                                                                          \
        return trade_fn::numberIn(#name);                                                           \
    }() == (function), #name " does not carry the number of " #function)

// The same for a name of the file or function where it is written.
#define QEL_TRADE_NAMED_HERE(name, function)                                 \
    static_assert(sizeof(name) > 0 && trade_fn::numberIn(#name) == (function), \
                  #name " does not carry the number of " #function)
