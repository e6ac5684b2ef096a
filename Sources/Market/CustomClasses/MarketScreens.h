#pragma once

#include <string_view>

// The market registry's screen ids, by the screen they open. Below the screens, so that a
// screen or view names the screen it opens without knowing its class.
namespace screens {

constexpr int kHome = 0;
constexpr int kFindStock = 1;
constexpr int kRank = 2;
constexpr int kHistory = 3;
constexpr int kGlobalMarket = 4;
constexpr int kHKMarket = 5;
constexpr int kSettings = 6;
// The settings' segment the toolbar's and the home screen's "设置" open; links name others.
constexpr int kFunctionSettings = 0;
constexpr int kWatchList = 7;
constexpr int kKeypad = 8;
constexpr int kRecommend = 9;
constexpr int kLevel2List = 10;
constexpr int kListEx = 11;
constexpr int kStock = 12;
constexpr int kIndex = 13;
constexpr int kKline = 14;
constexpr int kSectorList = 15;
constexpr int kRelatedInfo = 16;
constexpr int kPanKou = 17;
constexpr int kFundStock = 18;
constexpr int kFundMemory = 19;
constexpr int kOpenFund = 20;
constexpr int kFundChart = 21;
constexpr int kIndexContribution = 22;
constexpr int kIconMenu = 23;
constexpr int kFundDetail = 24;
constexpr int kFundNewsContent = 25;
constexpr int kFundShares = 26;
constexpr int kFundStruct = 27;
constexpr int kFundHolderStock = 28;
constexpr int kFundNewsList = 29;
constexpr int kAccountInfo = 30;
constexpr int kBind = 31;
constexpr int kVerifyCode = 32;
constexpr int kSubscriberLogin = 33;
constexpr int kStockAddBatch = 34;
constexpr int kProductMarket = 35;
constexpr int kProductList = 36;
constexpr int kPriceVolume = 37;
constexpr int kFuturesChart = 38;
constexpr int kFuturesKline = 39;
constexpr int kSecurityQuery = 40;
constexpr int kDecisionMaking = 41;
constexpr int kStockPool = 42;
constexpr int kFieldsSetting = 43;
constexpr int kBrowser = 44;
constexpr int kBrokerList = 45;
constexpr int kRefreshRate = 46;
constexpr int kMsgPoolAlert = 47;
constexpr int kPoolAlert = 48;
constexpr int kAttention = 49;
constexpr int kBindOK = 50;
// The landscape chart and candles of a stock or an index, and of a futures contract.
constexpr int kLandscapeChart = 51;
constexpr int kLandscapeKline = 52;
constexpr int kFuturesLandscapeChart = 53;
constexpr int kFuturesLandscapeKline = 54;
constexpr int kHomePageSettings = 55;
constexpr int kF10PageSettings = 56;
constexpr int kRealInfoSettings = 57;
constexpr int kAutoLockScreen = 58;
constexpr int kAbout = 59;
constexpr int kSoftwareInfo = 60;
constexpr int kAccountError = 61;
constexpr int kScreenCount = 62;

// The list menus: screen 2 opened with that menu type.
constexpr int kRankMenu = 1001;
constexpr int kSectorMenu = 1002;
constexpr int kIndexMenu = 1003;
constexpr int kBondMenu = 1004;
constexpr int kGlobalMenu = 1005;
constexpr int kUnderlyingMenu = 1006;
constexpr int kFirstListMenu = kRankMenu;
constexpr int kLastListMenu = kUnderlyingMenu;

// The class of each id in the table ("" outside it).
std::string_view className(int screen);

} // namespace screens
