#pragma once

#include "Decompression/Expand.h"

#include <cstdint>

// The data type of every market packet (header bytes 1-2): a request and its answer carry the
// same one, and the pending-request list keys its entries by it. Named after the engine's
// request and parse operations of each kind.
namespace marketcmd {

// The server's empty answer for a request it holds nothing for. The in-app browser's page loads
// wait in the pending list under the same type, so that answer ends them too.
constexpr uint16_t kNoData = 0;
constexpr uint16_t kPageLoad = kNoData;

// Start-up, broker and trade-login exchanges.
constexpr uint16_t kServerList = 1000;    // server lists, from a dispatch server
constexpr uint16_t kDelegateInfo = 1001;  // broker names and order-entry addresses
constexpr uint16_t kCrmSelfStock = 1902;  // the trade login's watch-list exchange
constexpr uint16_t kComService = 1903;    // customer service information
constexpr uint16_t kComPws = 1904;        // communication password of a mobile number
constexpr uint16_t kKeyQuery = 2000;      // keyboard search

// The open stock or index.
constexpr uint16_t kMinute = expand::kMinuteType; // intraday minutes, full (kind 0) or increment (kind 1)
constexpr uint16_t kDynamic = 2203;        // dynamic quote
constexpr uint16_t kBuySell = 2204;        // five-level order book
constexpr uint16_t kReport = 2205;         // trade ticks
constexpr uint16_t kUpDown = 2206;         // rise/fall breadth of an index
constexpr uint16_t kIndex = 2207;          // the index quotes of the ticker
constexpr uint16_t kStockRelInfo = 2600;   // related-information text

// Open funds and exchange rates.
constexpr uint16_t kOpenFundList = 2300;         // stock fund list
constexpr uint16_t kOpenFundMoneyList = 2301;    // money fund list
constexpr uint16_t kOpenFundInfo = 2310;
constexpr uint16_t kOpenFundTrend = 2311;        // net-value chart
constexpr uint16_t kOpenFundHolderStock = 2312;  // holdings
constexpr uint16_t kOpenFundShares = 2313;
constexpr uint16_t kOpenFundStruct = 2314;       // holder structure
constexpr uint16_t kOpenFundDetail = 2315;       // overview text
constexpr uint16_t kOpenNewsList = 2320;
constexpr uint16_t kOpenNewsContent = 2321;
constexpr uint16_t kRMBRate = 2500;

// Registration, user accounts and start-up content.
constexpr uint16_t kImageAd = 2902;
constexpr uint16_t kUserReg = 2903;
constexpr uint16_t kValidReg = 2904;
constexpr uint16_t kPcUserLogin = 2906;
constexpr uint16_t kAccountErr = 2907;      // the account logged in elsewhere; no payload read
constexpr uint16_t kMobilePhone = 2908;
constexpr uint16_t kUserLevel = 2910;
constexpr uint16_t kMobileSelStock = 2911;  // watch list stored under the mobile number
constexpr uint16_t kNameSelStock = 2912;    // watch list stored under the user name
constexpr uint16_t kScrollText = 2913;
constexpr uint16_t kHomePage = 2914;

// Level-2 and capital flow.
constexpr uint16_t kLevel2BuySellInfo = 2915;  // ten-level order book
constexpr uint16_t kDelegateQueue = 2917;      // order queue
constexpr uint16_t kLevel2DDX = 2918;          // daily series along the K-lines
constexpr uint16_t kLevel2DDY = 2919;
constexpr uint16_t kLevel2DDZ = 2920;
constexpr uint16_t kLevel2MinDDX = 2922;       // per-minute series along the intraday chart
constexpr uint16_t kLevel2MinDiffer = 2923;
constexpr uint16_t kLevel2BuySellVol = 2924;
// Put in front of requests while a Level-2 session exists; its id is the payload.
constexpr uint16_t kSession = 2925;
constexpr uint16_t kStockScatter = 2927;       // trade-size distribution of a stock
constexpr uint16_t kCapitalLine = 2928;        // daily main-capital line along the K-lines
constexpr uint16_t kIndexGX = 2929;            // index contribution
constexpr uint16_t kCapitalInfo = 2930;        // capital-flow figures of a stock
constexpr uint16_t kLevel2Scatter = 2931;      // order-size distribution with its big trades
constexpr uint16_t kIndexBigInfo = 2932;       // index big orders
constexpr uint16_t kBSPoint = 2933;            // buy/sell points along the K-lines
constexpr uint16_t kNewMobileLogin = 2936;     // Level-2 user login

// Product markets and securities.
constexpr uint16_t kProductCategory = 2937;
constexpr uint16_t kProductList = 2938;
// Every request of it moves the request id on, which makes older answers stale.
constexpr uint16_t kSecurityStatic = 2939;
constexpr uint16_t kSecurityDynamic = 2940;
constexpr uint16_t kSecurityMinTrade = 2941;   // trade ticks of a security
constexpr uint16_t kSecurityMinValue = expand::kMinuteValueType; // minute chart of a security
constexpr uint16_t kSecurityQuery = 2943;
constexpr uint16_t kKline = expand::kKlineType;

// Notices and texts.
constexpr uint16_t kScrollWml = 2945;
constexpr uint16_t kPopBulletin = 2946;
constexpr uint16_t kPromptText = 2947;
constexpr uint16_t kLoginId = 2948;
constexpr uint16_t kUITextInfo = 2954;

// Stock pools.
constexpr uint16_t kSPoolConfig = 2949;
constexpr uint16_t kSPoolStockList = 2950;
constexpr uint16_t kSPoolList = 2951;
constexpr uint16_t kSPoolNewer = 2952;
constexpr uint16_t kSPoolMessageNote = 2953;

// Quote lists: ranking, sector, watch and history lists.
constexpr uint16_t kStockList = 2955;
// List rows of kStockList: the sectors' overview; the row ids above kSectorMembersFrom are the
// member lists of one sector each.
constexpr int kSectorListRow = 105;
constexpr int kSectorMembersFrom = 200;

// Information time, ex-rights data and attention trends.
constexpr uint16_t kInfoMinTime = 2957;
constexpr uint16_t kStockEXRight = 2958;
constexpr uint16_t kAttentionTrendStock = 2960;
constexpr uint16_t kAttentionTrendPlate = 2962;  // of the stock's sector

// What the user gave to be sent (a login, an edit of the watch list, a search, a setting): a
// break does not ask it again, so it is never dropped for the break's sake.
constexpr bool isInstruction(int type)
{
    switch (type) {
    case kServerList:
    case kDelegateInfo:
    case kCrmSelfStock:
    case kComService:
    case kComPws:
    case kKeyQuery:
    case kUserReg:
    case kValidReg:
    case kPcUserLogin:
    case kMobilePhone:
    case kUserLevel:
    case kMobileSelStock:
    case kNameSelStock:
    case kNewMobileLogin:
    case kLoginId:
    case kSPoolMessageNote:
        return true;
    default:
        return false;
    }
}

// What the broker serves only behind a subscriber's session holding the security's Level-2 right:
// the Level-2 and capital-flow figures.
constexpr bool servedToSubscribers(int type)
{
    switch (type) {
    case kLevel2BuySellInfo:
    case kDelegateQueue:
    case kLevel2DDX:
    case kLevel2DDY:
    case kLevel2DDZ:
    case kLevel2MinDDX:
    case kLevel2MinDiffer:
    case kLevel2BuySellVol:
    case kStockScatter:
    case kCapitalLine:
    case kCapitalInfo:
    case kLevel2Scatter:
    case kIndexBigInfo:
    case kBSPoint:
        return true;
    default:
        return false;
    }
}

} // namespace marketcmd
