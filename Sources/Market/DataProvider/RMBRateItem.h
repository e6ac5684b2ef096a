/*
 * Holds one named exchange rate as an integer with its count of decimals, together with the string
 * behind the reference that its value getter returns.
 */
#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One exchange rate, with bit decimals.
class RMBRateItem {
public:
    std::string name;
    int32_t bit { 0 };
    int32_t value { 0 };

    const std::string& getNameString() const { return name; }
    const gfx::Color* getNameColor() const;
    const std::string& getValueString();
    const gfx::Color* getValueColor() const;

private:
    std::string strvalue;
};
