#pragma once

#include <cstdint>

// The header of one page of trade ticks of the open product or futures security.
class SecurityMinData {
public:
    int32_t pos { 0 };  // the page's first trade in the day's sequence
    int32_t num { 0 };
};
