#pragma once

#include "Market/DataProvider/KLinePeriods.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DataEngine;
class FormatText;
class KLineView;
namespace gfx {
class Context;
}

// The period (KLinePeriods.h), indicator-pane and ex-rights codes shared by every K-line view and
// screen.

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

// The bars of the K-line screens that offer indicators: every screen has the indicator bar, only
// the portrait stock screen the DDE bar of the server's daily series.
enum class TechBar : uint8_t { Indicator, DDE };

// One indicator of the pane under the candles: everything a screen, the pane and the value line
// need of it. The futures and landscape charts offer the indicator bar's only.
struct KLineIndicator {
    int code;               // KLineTech
    const char* label;      // the bar item's text
    const char* valueName;  // the pane's name, as the landscape title gives it; "" none
    TechBar bar;
    int item;
    // Draws the pane from the engine's series, scale labels included.
    void (KLineView::*drawPane)(gfx::Context* context);
    // The cursor bar's value line; none leaves it empty.
    void (*values)(DataEngine& engine, int bar, FormatText& text);
    // Asked for with the open code, date 0 and a count when the item is chosen.
    void (DataEngine::*request)(const char* code, int32_t date, int16_t count);
    // A daily series held for dates beginDate to endDate, continued older or newer by margRequest
    // as the window moves.
    int DataEngine::*beginDate;
    int DataEngine::*endDate;
    void (DataEngine::*margRequest)(int32_t date, int16_t count);
    // The middle scale label reads 0 (series around zero).
    bool zeroMiddleLabel;
    // The pane draws its own zero row in place of the grid's dashed middle line.
    bool ownZeroLine;
};

namespace kline_codes {

// Every indicator, in code order.
std::span<const KLineIndicator> indicators();
// The indicator of a code, or none.
const KLineIndicator* indicator(int tech);
// The indicator at a bar's item, or none.
const KLineIndicator* indicatorAt(TechBar bar, int item);
// A bar's item texts in item order.
std::vector<std::string> barLabels(TechBar bar);

// "日K线" and so on; "" for 6 and for anything outside 1 to 9.
const char* cycleName(int cycle);
// The bar item's text of an indicator ("VOL" … "BS点"); "" for an unknown code.
const char* techName(int tech);
// The prices an ex-rights mode shows: "前复权", "后复权", and "除权" for none (any other value).
const char* exRightName(int mode);

// The period bars' item texts in item order.
std::vector<std::string> periodLabels();

// The bars of the K-line screens: an item position to its code.
// A period item the bar does not have is day bars.
int cycleOfItem(int item);
// The code of the indicator at a bar's item; 0 for an item the bar does not have.
int techOfIndicatorItem(int item);
int techOfDDEItem(int item);
// The cycle bar position of a code: the inverse of cycleOfItem; -1 for a code no bar offers.
int itemOfCycle(int cycle);

// Whether bars are drawn and computed on their ex-rights prices: day bars, an adjusting mode
// (0 or 1) and a security that is neither an index (0) nor of type 8.
bool isExRightInForce(int cycle, int stockERType, int stkType);

} // namespace kline_codes
