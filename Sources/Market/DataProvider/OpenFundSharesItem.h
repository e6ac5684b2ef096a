#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One period of a fund's unit changes.
class OpenFundSharesItem {
public:
    int32_t date { 0 };
    int32_t numstock { 0 };   // units at the start
    int32_t fundper { 0 };    // subscribed
    int32_t fundstock { 0 };  // redeemed

    // YYMMDD; empty when there is no date.
    const std::string& getDateString();
    const gfx::Color* getDateColor() const;
    const std::string& getNumStockString();
    const gfx::Color* getNumStockColor() const;
    const std::string& getFundPerString();
    const gfx::Color* getFundPerColor() const;
    const std::string& getFundStockString();
    const gfx::Color* getFundStockColor() const;

private:
    std::string strdate, strnumstock, strfundper, strfundstock;
};
