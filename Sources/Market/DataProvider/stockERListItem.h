#pragma once

#include <cstdint>

// One ex-rights event of the open security: an adjusted price is
// price × mutiplier / 10000 + addnumber / 100.
class stockERListItem {
public:
    int32_t date { 0 };
    int32_t mutiplier { 0 };  // ten-thousandths
    int32_t addnumber { 0 };  // hundredths
};
