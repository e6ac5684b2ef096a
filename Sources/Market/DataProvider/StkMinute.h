#pragma once

#include "Market/DataProvider/StkMinuteItem.h"
#include "Util/FormatText.h"

#include <cstdint>
#include <vector>

// The intraday series of the open stock or index; its previous close is every minute's reference.
class StkMinute {
public:
    int32_t closeprice { 0 };
    int32_t vol { 0 };
    int32_t amount { 0 };  // units of 万
    bool isbomb { false };
    int32_t star { 0 };
    int32_t pos { 0 };
    int16_t count { 0 };   // minutes of the last full answer; an incremental merge leaves it
    std::vector<StkMinuteItem> mins;

    // No text cache: the texts come back by value.
    FormatText getVolString() const;
    const gfx::Color* getVolColor() const;
    FormatText getAmountString() const;
    const gfx::Color* getAmountColor() const;
};
