#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One row of a sector's member list; the first row of every member list is the sector itself.
// Prices are shown 7 wide, the change 6 wide and signed, the percent change as a magnitude.
class PlantList {
public:
    std::string code;
    int32_t market { 0 };
    std::string name;
    int32_t bit { 0 };
    int32_t nType { 0 };
    int32_t newprice { 0 };
    int32_t openprice { 0 };
    int32_t lastcloseprice { 0 };
    int32_t vol { 0 };
    int32_t unit { 0 };
    int32_t amount { 0 };
    int32_t highprice { 0 };
    int32_t lowprice { 0 };
    int32_t bulletinNum { 0 };

    const std::string& getStockCodeString() const { return code; }
    const std::string& getStockNameString() const { return name; }
    const gfx::Color* getStockNameColor() const;
    const std::string& getNewPriceString();
    const gfx::Color* getNewPriceColor() const;
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    const std::string& getZDString();
    const gfx::Color* getZDColor() const;
    const std::string& getLastClosePriceString();
    const gfx::Color* getLaseClosePriceColor() const;
    const std::string& getVolString();
    const gfx::Color* getVolColor() const;
    const std::string& getAmountString();
    const gfx::Color* getAmountColor() const;
    const std::string& getHighPriceString();
    const gfx::Color* getHighColor() const;
    const std::string& getLowPriceString();
    const gfx::Color* getLowPriceColor() const;

private:
    std::string strnewprice, strlastcloseprice, strvol, stramount, strhighprice, strlowprice, strzf, strzff, strzd;
};
