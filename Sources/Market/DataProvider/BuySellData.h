#pragma once

#include "Market/DataProvider/BuySellItem.h"

#include <cstdint>
#include <vector>

// The five-level order book of the open stock: ask levels sell 5 to sell 1, then bid levels
// buy 1 to buy 5, count / 2 of each.
class BuySellData {
public:
    int32_t lastclose { 0 };
    int32_t count { 0 };
    std::vector<BuySellItem> buysellitem;
};
