#pragma once

#include <cstdint>
#include <string>

// One minute of the Level-2 intraday chart's buy and sell volumes.
class Level2MinBuySellVolItem {
public:
    int32_t numbuy { 0 };
    int32_t numsell { 0 };

    const std::string& getNumBuyString();
    const std::string& getNumSellString();

private:
    std::string strnumbuy, strnumsell;
};
