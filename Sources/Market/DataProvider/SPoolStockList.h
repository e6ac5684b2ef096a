#pragma once

#include "Market/DataProvider/SPoolStockListItem.h"

#include <cstdint>
#include <vector>

// One page of a stock pool's members (answer 2950).
class SPoolStockList {
public:
    int16_t poolId { 0 };
    int16_t stockNum { 0 };  // members in the whole pool
    int32_t date { 0 };      // YYYYMMDD of the data
    int16_t num { 0 };       // rows of this page
    std::vector<SPoolStockListItem> listItems;
};
