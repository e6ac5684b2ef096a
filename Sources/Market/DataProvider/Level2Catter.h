#pragma once

#include "Market/DataProvider/Level2CatterItem.h"

#include <cstdint>
#include <string>
#include <vector>

// Order-size distribution of the open stock; shares in ten-thousandths.
class Level2Catter {
public:
    int32_t midper { 0 };
    int32_t bigper { 0 };
    int32_t bigbigper { 0 };
    int32_t midper_sell { 0 };
    int32_t bigper_sell { 0 };
    int32_t bigbigper_sell { 0 };
    int32_t buyunit { 0 };
    int32_t sellunit { 0 };
    int32_t jgbuyunit { 0 };
    int32_t jgsellunit { 0 };
    int32_t pos { 0 };    // first big-trade row of this answer among the day's
    int32_t count { 0 };
    std::vector<Level2CatterItem> items;  // the answer's rows, last first

    const std::string& getMidPerString();
    const std::string& getBigPerString();
    const std::string& getBigBigPerString();
    const std::string& getMidPerSellString();
    const std::string& getBigPerSellString();
    const std::string& getBigBigPerSellString();
    const std::string& getGGBuyUnitString();
    const std::string& getGGSellUnitString();

private:
    std::string strmidper, strbigper, strbigbigper, strmidper_sell, strbigper_sell, strbigbigper_sell,
        strjgbuyunit, strjgsellunit;
};
