#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One slot of the twenty-row Level-2 ladder; an empty slot holds zeros. Its price takes the
// open security's decimals and is coloured against the held dynamic quote's previous close.
class L2ExBuySellItem {
public:
    int32_t price { 0 };
    int32_t vol { 0 };

    const std::string& getPriceString();
    const gfx::Color* getPriceColor() const;
    const std::string& getVolString();
    const gfx::Color* getVolColor() const;

private:
    std::string strprice, strvol;
};
