#pragma once

#include "Market/DataProvider/SecurityMinValItem.h"

#include <cstdint>
#include <vector>

// The minute values of the open product or futures security, in time order.
class SecurityMinVal {
public:
    int32_t pos { 0 };  // index of the first minute of the last answer
    int32_t num { 0 };
    std::vector<SecurityMinValItem> minvallist;

    // The position of the next incremental request: the index of the last minute held, which
    // its answer rewrites (it may have been incomplete) before the new ones; 0, the whole day,
    // while one minute or none is held.
    int32_t askFrom() const { return minvallist.empty() ? 0 : int32_t(minvallist.size()) - 1; }
};
