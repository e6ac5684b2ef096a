#pragma once

#include "Market/DataProvider/SecurityMinValItem.h"

#include <cstdint>
#include <vector>

// The minute values of the open product or futures security, in time order.
class SecurityMinVal {
public:
    int32_t pos { 0 };  // first minute of the last answer; sent back by the next incremental request
    int32_t num { 0 };
    std::vector<SecurityMinValItem> minvallist;
};
