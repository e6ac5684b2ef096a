#pragma once

// The trade function numbers (tag 21004) that qel-sim answers. A request carries an even number;
// a reply carries replyTo(number) on success and the request's own number on failure.
namespace sim::trade::fn {

constexpr int replyTo(int function) { return function + 1; }

// The heartbeat of "8=CTRL1.0" texts; it keeps a session alive.
inline constexpr int kHeartbeat = 10;

// Login stage: command packets that carry no session head.
inline constexpr int kLogin = 11100;
inline constexpr int kAccountKinds = 12010; // account kinds a login may use
inline constexpr int kBranches = 12056;     // the branches of a region
inline constexpr int kRegions = 12058;
inline constexpr int kBind = 13006;         // binds a trade account to a mobile number
inline constexpr int kBoundAccounts = 13008;
inline constexpr int kUnbind = 13010;

// Before a session key exists: plain packets.
inline constexpr int kMobileCheck = 13028;      // is the number registered with the broker
inline constexpr int kRegisteredCheck = 13054;  // is the number registered for mobile trading
inline constexpr int kRegistration = 13056;     // the registration instructions (SMS numbers)
inline constexpr int kRegisterNumber = 13064;

// Session, account and passwords.
inline constexpr int kAssets = 11104;
inline constexpr int kChangeTradePassword = 11106;
inline constexpr int kChangeFundPassword = 11108;
inline constexpr int kShareholders = 11154;
inline constexpr int kProfile = 12052;          // the customer's details for opening a fund account
inline constexpr int kDictionaries = 12064;     // the column dictionaries of the list replies

// Stock orders.
inline constexpr int kLookup = 11102;           // a security as an order form shows it
inline constexpr int kMaxQuantity = 11110;
inline constexpr int kCancel = 11114;
inline constexpr int kOrder = 11116;
inline constexpr int kExercise = 12020;         // warrant exercise

// Stock queries.
inline constexpr int kCancellable = 11132;
inline constexpr int kTodaysOrders = 11134;
inline constexpr int kOrderHistory = 11136;
inline constexpr int kTodaysDeals = 11140;
inline constexpr int kDealHistory = 11142;
inline constexpr int kHoldings = 11146;
inline constexpr int kAllotments = 11148;       // new-share allotment numbers
inline constexpr int kStatement = 11150;        // the funds flow

// The quoted share-transfer board.
inline constexpr int kTransferOrder = 12072;
inline constexpr int kTransferQuotes = 12074;

// Funds: open-end, exchange-listed and the broker's wealth products.
inline constexpr int kFundOrder = 11900;        // subscription, purchase, redemption
inline constexpr int kFundCancel = 11902;
inline constexpr int kFundConversion = 11904;
inline constexpr int kFundHoldings = 11906;
inline constexpr int kFundOrders = 11908;
inline constexpr int kFundDeals = 11912;
inline constexpr int kDividendMode = 11914;
inline constexpr int kFundInformation = 11916;  // also plain, before a login
inline constexpr int kOpenFundAccount = 11918;
inline constexpr int kFundCompanies = 11924;    // also plain, before a login
inline constexpr int kFundAccounts = 11926;
inline constexpr int kListedFundOrder = 12018;

// Bank transfers and fund accounts.
inline constexpr int kBankTransfer = 11122;
inline constexpr int kTransferHistory = 11124;
inline constexpr int kBankBalance = 11126;
inline constexpr int kBanks = 11130;            // linked banks and their password modes
inline constexpr int kCashAccounts = 12092;     // the accounts money is allocated between
inline constexpr int kAllocate = 12094;
inline constexpr int kAllocationHistory = 12096;
inline constexpr int kTodaysAllocations = 12098;
inline constexpr int kCollect = 12100;

} // namespace sim::trade::fn
