#pragma once

#include <cstdint>

// The data types of the market wire (bytes 1-2 of the packet header) that qel-sim reads and
// writes; the dispatch server speaks the same wire. An answer carries its request's type.
namespace sim::datatype {

// Framing and start-up.
inline constexpr uint16_t kNoData = 0;        // the server's "no such data": an empty answer
inline constexpr uint16_t kServerList = 1000; // dispatch: market and trade servers, notice, version
inline constexpr uint16_t kSession = 2925;    // the Level-2 session id in front of a group pack

// Brokers and their customers, for the trade login.
inline constexpr uint16_t kBrokers = 1001;               // broker names, or a broker's order-entry addresses
inline constexpr uint16_t kCustomerWatchList = 1902;     // watch list kept with the customer records
inline constexpr uint16_t kCustomerService = 1903;       // the customer's service line
inline constexpr uint16_t kCommunicationPassword = 1904; // a mobile number's communication password

// Quotes, charts and searches of one security.
inline constexpr uint16_t kKeyQuery = 2000;    // codes and names matching the keys typed
inline constexpr uint16_t kMinutes = 2201;     // intraday minutes, plain or compressed
inline constexpr uint16_t kDynamic = 2203;     // the dynamic quote
inline constexpr uint16_t kOrderBook = 2204;   // five-level (ten for Level-2) book
inline constexpr uint16_t kTicks = 2205;       // trade ticks
inline constexpr uint16_t kUpDown = 2206;      // an index's rising, falling and level counts
inline constexpr uint16_t kIndexQuotes = 2207; // the index ticker
inline constexpr uint16_t kRelatedInfo = 2600; // related information items
inline constexpr uint16_t kKline = 2944;       // K-lines of every period, plain or compressed

// Lists and the generic security messages.
inline constexpr uint16_t kProductCategories = 2937;
inline constexpr uint16_t kProductList = 2938;
inline constexpr uint16_t kStaticData = 2939;   // also moves the client's request id on
inline constexpr uint16_t kDynamicData = 2940;
inline constexpr uint16_t kTrades = 2941;       // a security's trades of the day
inline constexpr uint16_t kMinuteValues = 2942; // a security's minutes, plain or compressed
inline constexpr uint16_t kSearch = 2943;
inline constexpr uint16_t kStockList = 2955;    // ranked, sector, member, watch and history lists

// Open funds and exchange rates.
inline constexpr uint16_t kOpenFundList = 2300;
inline constexpr uint16_t kMoneyFundList = 2301;
inline constexpr uint16_t kFundInfo = 2310;
inline constexpr uint16_t kFundTrend = 2311;
inline constexpr uint16_t kFundHoldings = 2312;
inline constexpr uint16_t kFundShares = 2313;
inline constexpr uint16_t kFundStructure = 2314;
inline constexpr uint16_t kFundDetail = 2315;
inline constexpr uint16_t kFundNewsList = 2320;
inline constexpr uint16_t kFundNewsText = 2321;
inline constexpr uint16_t kExchangeRates = 2500;

// Start-up content.
inline constexpr uint16_t kImageAdvert = 2902;
inline constexpr uint16_t kScrollTexts = 2913;
inline constexpr uint16_t kHomePage = 2914;
inline constexpr uint16_t kScrollNotice = 2945; // the WML document
inline constexpr uint16_t kBulletin = 2946;
inline constexpr uint16_t kPromptTexts = 2947;
inline constexpr uint16_t kLoginId = 2948;
inline constexpr uint16_t kUiTexts = 2954;

// Mobile users and subscribers.
inline constexpr uint16_t kBindMobile = 2903;          // sends the SMS code
inline constexpr uint16_t kVerifyMobile = 2904;        // checks it
inline constexpr uint16_t kPcLogin = 2906;
inline constexpr uint16_t kLoggedInElsewhere = 2907;   // sent unasked to the connection that lost the subscriber
inline constexpr uint16_t kRecommend = 2908;           // recommending the program to friends' numbers
inline constexpr uint16_t kUserLevel = 2910;           // score and level
inline constexpr uint16_t kMobileWatchList = 2911;     // kept per mobile user id
inline constexpr uint16_t kSubscriberWatchList = 2912; // kept per subscriber name
inline constexpr uint16_t kSubscriberLogin = 2936;     // rights, validity periods and the session id

// Level-2 and capital flow.
inline constexpr uint16_t kTenLevelBook = 2915;
inline constexpr uint16_t kOrderQueue = 2917;
inline constexpr uint16_t kDDX = 2918; // daily values, with kDDY and kDDZ
inline constexpr uint16_t kDDY = 2919;
inline constexpr uint16_t kDDZ = 2920;
inline constexpr uint16_t kMinuteDDX = 2922;
inline constexpr uint16_t kMinuteDiffer = 2923;
inline constexpr uint16_t kMinuteBuySellVol = 2924;
inline constexpr uint16_t kTradeSizes = 2927;
inline constexpr uint16_t kCapitalLine = 2928;
inline constexpr uint16_t kIndexContribution = 2929;
inline constexpr uint16_t kCapitalInfo = 2930;
inline constexpr uint16_t kOrderSizes = 2931;
inline constexpr uint16_t kIndexBigOrders = 2932;
inline constexpr uint16_t kBuySellPoints = 2933;

// Stock pools.
inline constexpr uint16_t kPoolConfig = 2949;
inline constexpr uint16_t kPoolStocks = 2950;
inline constexpr uint16_t kPoolList = 2951;
inline constexpr uint16_t kPoolNewEntry = 2952;  // the notice of a stock newly in a pool
inline constexpr uint16_t kPoolSmsAlerts = 2953; // the SMS alerts of new entries

// Information time, ex-rights and attention.
inline constexpr uint16_t kInfoTime = 2957;
inline constexpr uint16_t kExRights = 2958;
inline constexpr uint16_t kAttentionTrend = 2960;
inline constexpr uint16_t kSectorAttentionTrend = 2962;

} // namespace sim::datatype
