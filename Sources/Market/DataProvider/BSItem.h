#pragma once

#include <cstdint>
#include <string>

// The buy/sell-point mark of one day bar, with the prices that would move it at the next close.
class BSItem {
public:
    int8_t tag { 0 };     // bit 0 long state, bit 1 short-term trend up, bit 2 signal on this bar
    int32_t udd { 0 };    // a close below gives an S point (long state)
    int32_t upp { 0 };    // a close above gives a B point (short state)
    int32_t ls { 0 };     // a close below is a short-term selling chance (trend up)
    int32_t hs { 0 };     // a close above is a short-term buying chance (trend down)
    int16_t d3 { 0 };     // energy level × 100
    int32_t bit { 0 };    // decimals of the four prices
    uint8_t p1 { 0 };
    uint8_t s1 { 0 };
    uint8_t bs { 0 };
    std::string bsstr;    // never filled

    void parsetag();
    // A fresh explanation on every call.
    std::string getBSString() const;
};
