#pragma once

#include <cstdint>

// One point of a pool stock's mini chart: a minute (date is HHMM, only price) or a K-line bar
// (date is YYYYMMDD, price is the open).
class SPoolPoolKlineInfo {
public:
    int32_t date { 0 };
    int32_t price { 0 };
    int32_t highprice { 0 };
    int32_t lowprice { 0 };
    int32_t closeprice { 0 };
};
