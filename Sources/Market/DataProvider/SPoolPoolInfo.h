#pragma once

#include "Market/DataProvider/SPoolPoolInfoItem.h"

#include <cstdint>
#include <vector>

// One page of stocks with all their pool entries (answer 2951).
class SPoolPoolInfo {
public:
    int16_t poolId { 0 };
    int16_t totalNum { 0 };
    int16_t num { 0 };
    int32_t date { 0 };
    int32_t minuteorkline { 0 };  // 1 when every row carries mini-chart points
    std::vector<SPoolPoolInfoItem> listItems;
};
