#pragma once

#include "Market/DataProvider/L2ExBuySellItem.h"

#include <cstdint>
#include <vector>

// The ten-level book of the open stock: slots 0-9 sell 10 down to sell 1, slots 10-19 buy 1 to
// buy 10, or no slots at all when the last five-level book did not have ten levels.
class L2EXbuySellInfo {
public:
    static constexpr int kSlots = 20;

    int32_t qavebuyprice { 0 };
    int32_t buyvol { 0 };
    int32_t qavesellprice { 0 };
    int32_t sellvol { 0 };
    int32_t count { 0 };
    std::vector<L2ExBuySellItem> L2Exbuyselllist;
};
