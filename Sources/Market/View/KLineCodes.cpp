#include "Market/View/KLineCodes.h"

#include "Market/Tech/TechLine.h"

#include <array>

namespace kline_codes {

namespace {

constexpr std::array<const char*, 10> kCycleNames { "", "1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "",
                                                     "日K线", "周K线", "月K线" };
constexpr std::array<const char*, 12> kTechNames { "", "VOL", "MACD", "KDJ", "RSI", "BIAS", "CCI",
                                                    "DDX", "DDY", "DDZ", "主力资金", "BS点" };
// The cycle bar leaves out 6.
constexpr std::array<int, 8> kCycleItems { kCycleMin1, kCycleMin5, kCycleMin15, kCycleMin30,
                                           kCycleMin60, kCycleDay, kCycleWeek, kCycleMonth };
constexpr int kIndicatorItems = 6;
constexpr int kDDEItems = 5;

template <size_t N>
const char* nameAt(const std::array<const char*, N>& names, int code)
{
    return code >= 0 && size_t(code) < N ? names[size_t(code)] : "";
}

} // namespace

const char* cycleName(int cycle)
{
    return nameAt(kCycleNames, cycle);
}

const char* techName(int tech)
{
    return nameAt(kTechNames, tech);
}

const char* exRightName(int mode)
{
    switch (mode) {
    case kExRightForward: return "前复权";
    case kExRightBackward: return "后复权";
    default: return "除权";
    }
}

int cycleOfItem(int item)
{
    return item >= 0 && size_t(item) < kCycleItems.size() ? kCycleItems[size_t(item)] : kCycleDay;
}

int techOfIndicatorItem(int item)
{
    return item >= 0 && item < kIndicatorItems ? kTechVOL + item : 0;
}

int techOfDDEItem(int item)
{
    return item >= 0 && item < kDDEItems ? kTechDDX + item : 0;
}

int itemOfCycle(int cycle)
{
    for (size_t i = 0; i < kCycleItems.size(); ++i)
        if (kCycleItems[i] == cycle)
            return int(i);
    return -1;
}

bool isExRightInForce(int cycle, int stockERType, int stkType)
{
    return TechLine::useExRightsPrices(cycle, stockERType, stkType);
}

} // namespace kline_codes
