#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One row of the index ticker. It carries its own decimals, so it never depends on the open
// security.
class IndexItem {
public:
    std::string indexname;
    int32_t bit { 0 };  // decimals of the row's prices
    int32_t price { 0 };
    int32_t closeprice { 0 };
    int32_t amount { 0 };  // units of 万

    const std::string& getIndexNameString() const { return indexname; }
    const gfx::Color* getIndexNameColor() const;
    const std::string& getPriceString();
    const gfx::Color* getPriceColor() const;
    const std::string& getAmountString();
    const gfx::Color* getAmountColor() const;
    // Without sign: the ticker shows the direction only by colour.
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    const std::string& getZDString();
    const gfx::Color* getZDColor() const;

private:
    std::string strprice, stramount, strzf, strzd;
};
