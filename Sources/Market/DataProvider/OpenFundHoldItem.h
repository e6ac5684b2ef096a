#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One stock held by the fund; holdings and shares in hundredths.
class OpenFundHoldItem {
public:
    std::string code;
    int32_t market { 0 };
    std::string name;
    int32_t prestock { 0 };
    int32_t nowStock { 0 };
    int32_t fundper { 0 };    // share of the fund's assets
    int32_t fundstock { 0 };  // share of the stock's tradable shares

    const std::string& getCodeString() const { return code; }
    const std::string& getNameString() const { return name; }
    const gfx::Color* getNameColor() const;
    const std::string& getNowStockString();
    const gfx::Color* getNowStockColor() const;
    const std::string& getFundPerString();
    const gfx::Color* getFundPerColor() const;
    const std::string& getFundStockString();
    const gfx::Color* getFundStockColor() const;
    const std::string& getPreStockString();
    const gfx::Color* getPreStockColor() const;
    // Change of the holding against the previous period, with "%".
    const std::string& getFundDiffPerString();
    const gfx::Color* getFundDiffPerColor() const;

private:
    std::string strnowstock, strfundper, strfundstock, strprestock, strDiffPer;
};
