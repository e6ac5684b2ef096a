/*
 * Holds six integer shares, three for buying and three for selling, each with a getter and a
 * private string for its text. The getters are non-const because they hand that string to the
 * formatter to be filled.
 */
#pragma once

#include <cstdint>
#include <string>

// Order-size shares of a single stock, in ten-thousandths.
class StockScatterItem {
public:
    int32_t midper_buy { 0 };
    int32_t bigper_buy { 0 };
    int32_t bigbigper_buy { 0 };
    int32_t midper_sell { 0 };
    int32_t bigper_sell { 0 };
    int32_t bigbigper_sell { 0 };

    const std::string& getMidPerBuyString();
    const std::string& getBigPerBuyString();
    const std::string& getBigBigPerBuyString();
    const std::string& getMidPerSellString();
    const std::string& getBigPerSellString();
    const std::string& getBigBigPerSellString();

private:
    std::string strmidper_buy, strbigper_buy, strbigbigper_buy, strmidper_sell, strbigper_sell, strbigbigper_sell;
};
