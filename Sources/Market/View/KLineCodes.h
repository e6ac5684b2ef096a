#pragma once

// The period, indicator-pane and ex-rights codes shared by every K-line view and screen. The
// values travel unchanged: a period is the type byte of the K-line request and the argument of
// the indicator computations.

// The period of one bar.
enum KLineCycle : int {
    kCycleMin1 = 1,
    kCycleMin5 = 2,
    kCycleMin15 = 3,
    kCycleMin30 = 4,
    kCycleMin60 = 5,
    kCycleUnused = 6,  // no bar offers it
    kCycleDay = 7,
    kCycleWeek = 8,
    kCycleMonth = 9,
};

// What the pane under the prices shows.
enum KLineTech : int {
    kTechVOL = 1,
    kTechMACD = 2,
    kTechKDJ = 3,
    kTechRSI = 4,
    kTechBIAS = 5,
    kTechCCI = 6,
    kTechDDX = 7,
    kTechDDY = 8,
    kTechDDZ = 9,
    kTechCapital = 10,  // the main-capital line
    kTechBS = 11,       // buy/sell points
};

// How day-bar prices are adjusted for ex-rights events (DataEngine::stockERType).
enum ExRightType : int {
    kExRightForward = 0,
    kExRightBackward = 1,
    kExRightNone = 2,
};

namespace kline_codes {

// "日K线" and so on; "" for 6 and for anything outside 1 to 9.
const char* cycleName(int cycle);
// "VOL" … "BS点"; "" outside 1 to 11.
const char* techName(int tech);
// The prices an ex-rights mode shows: "前复权", "后复权", and "除权" for none (any other value).
const char* exRightName(int mode);

// The bars of the K-line screens: an item position to its code.
// Cycle bar items 0 to 7 are 1 to 5 and 7 to 9; anything else is day bars.
int cycleOfItem(int item);
// Indicator bar items 0 to 5 are 1 to 6; 0 for anything else.
int techOfIndicatorItem(int item);
// DDE bar items 0 to 4 are 7 to 11; 0 for anything else.
int techOfDDEItem(int item);
// The cycle bar position of a code: the inverse of cycleOfItem; -1 for a code no bar offers.
int itemOfCycle(int cycle);

// Whether bars are drawn and computed on their ex-rights prices: day bars, an adjusting mode
// (0 or 1) and a security that is neither an index (0) nor of type 8.
bool isExRightInForce(int cycle, int stockERType, int stkType);

} // namespace kline_codes
