#pragma once

#include <cstdint>

// One order-book level of a product or futures quote.
class SecurityDynamicItem {
public:
    int32_t price { 0 };
    int32_t num { 0 };  // volume at that price
};
