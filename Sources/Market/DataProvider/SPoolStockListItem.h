#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One member of a stock pool: its quote, the moment it entered the pool and the price then.
// Prices carry median decimals.
class SPoolStockListItem {
public:
    std::string code;
    std::string name;
    int32_t nType { 0 };
    int32_t median { 0 };
    int16_t unit { 0 };
    int32_t lastclose { 0 };
    int32_t stopprice { 0 };
    int32_t stopfall { 0 };
    int32_t yposition { 0 };
    int32_t totalequity { 0 };
    int32_t newprice { 0 };
    int32_t in_time { 0 };   // packed minute time with the year
    int32_t in_price { 0 };

    const std::string& getCodeString() const { return code; }
    const std::string& getNameString() const { return name; }
    const gfx::Color* getNameColor() const;
    const std::string& getNewPriceString();
    const gfx::Color* getNewPriceColor() const;
    // Change since the previous close, no "%".
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    // Gain since entry (against the previous close when no entry price), no "%".
    const std::string& getSYString();
    const gfx::Color* getSYColor() const;
    const std::string& getInPoolPriceString();
    const gfx::Color* getInPoolPriceColor() const;
    const std::string& getInPoolTimeString();
    const gfx::Color* getInPoolTimeColor() const;
    const std::string& getDateString();

    int32_t gainBase() const { return in_price >= 1 ? in_price : lastclose; }

private:
    std::string strnewprice, strzf, strsy, strinprice, strintime, strdate;
};
