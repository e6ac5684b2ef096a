/*
 * Groups one stock's quote with the list of pools it belongs to and a series of mini-chart points.
 * The getters cover only the name, code and latest price; the pool entries format their own times.
 */
#pragma once

#include "Market/DataProvider/SPoolPoolInfoSubItem.h"
#include "Market/DataProvider/SPoolPoolKlineInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {
struct Color;
}

// One stock with every pool it is in and its optional mini-chart points.
class SPoolPoolInfoItem {
public:
    std::string code;
    std::string name;
    // Also selects the width of the price text through Util::GetLenCount.
    int32_t nType { 0 };
    int32_t median { 0 };
    int16_t unit { 0 };
    int32_t lastclose { 0 };
    int32_t stopprice { 0 };
    int32_t stopfall { 0 };
    int32_t yposition { 0 };
    int32_t totalequity { 0 };
    int32_t newprice { 0 };
    int32_t highprice { 0 };
    int16_t poolnum { 0 };
    int32_t attachType { 0 };  // 2: K-line points, else minute points
    int16_t length { 0 };
    std::vector<SPoolPoolInfoSubItem> subItems;
    // Both kinds of point share this type, so read attachType before using date or the high, low
    // and close prices.
    std::vector<SPoolPoolKlineInfo> klineOrmin;

    const std::string& getCodeString() const { return code; }
    const std::string& getNameString() const { return name; }
    const gfx::Color* getNameColor() const;
    const std::string& getNewPriceString();
    const gfx::Color* getNewPriceColor() const;

private:
    std::string strnewprice;
};
