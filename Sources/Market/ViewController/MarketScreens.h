#pragma once

// Numbers of the registry's screens that several screens open.
namespace screens {

constexpr int kRank = 2;
constexpr int kHistory = 3;
constexpr int kSettings = 6;
// The settings' segment the toolbar's and the home screen's "设置" open; links name others.
constexpr int kFunctionSettings = 0;
constexpr int kWatchList = 7;
constexpr int kKeypad = 8;
constexpr int kStock = 12;
constexpr int kIndex = 13;
constexpr int kBind = 31;
constexpr int kFuturesChart = 38;
constexpr int kBrowser = 44;
// The landscape chart and candles of a stock or an index, and of a futures contract.
constexpr int kLandscapeChart = 51;
constexpr int kLandscapeKline = 52;
constexpr int kFuturesLandscapeChart = 53;
constexpr int kFuturesLandscapeKline = 54;

} // namespace screens
