#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One point of a fund's net-value trend. Values are formatted with the decimals and width of the
// fund information the engine holds at the call (4 decimals, width 7 while it holds none).
class OpenFundTrendItem {
public:
    int32_t date { 0 };
    int32_t value { 0 };      // net value
    int32_t lastvalue { 0 };  // cumulative net value

    const std::string& getDateString();
    const gfx::Color* getDateColor() const;
    const std::string& getValueString();
    const gfx::Color* getValueColor() const;
    const std::string& getLastValueString();
    const gfx::Color* getLastValueColor() const;

private:
    std::string strdate, strvalue, strlastvalue;
};
