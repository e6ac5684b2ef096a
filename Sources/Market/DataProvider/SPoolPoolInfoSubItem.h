#pragma once

#include <cstdint>
#include <string>

// One pool a stock is in: when it entered and at what price.
class SPoolPoolInfoSubItem {
public:
    int16_t poolId { 0 };
    int32_t in_time { 0 };   // packed minute time with the year
    int32_t in_price { 0 };

    const std::string& getInPoolTimeString();
    // "%d" of YYYYMMDD and of HHMM, to match chart dates and times.
    const std::string& getDateString();
    const std::string& getTimeString();

private:
    std::string strintime, strdate, strtime;
};
