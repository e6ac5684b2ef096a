#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One row of the open-fund list; net values carry the row's bit decimals.
class OpenFundList_Stock {
public:
    std::string code;
    int32_t market { 0 };
    std::string name;
    int32_t bit { 0 };
    int32_t value { 0 };      // net value
    int32_t lastvalue { 0 };  // previous net value
    int32_t numvalue { 0 };   // cumulative net value
    int32_t date { 0 };       // YYYYMMDD

    const std::string& getCodeString() const { return code; }
    const std::string& getNameString() const { return name; }
    const gfx::Color* getNameColor() const;
    const std::string& getValueString();
    const gfx::Color* getValueColor() const;
    // Change of the net value against par (1.0), not against the previous value.
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    const std::string& getNumValueString();
    const gfx::Color* getNumValueColor() const;
    // YYMMDD
    const std::string& getDateString();
    const gfx::Color* getDateColor() const;
    const std::string& getlastValueString();
    const gfx::Color* getlastValueColor() const;

    // 10 to the power bit, in the row's units; 0 when bit is out of range.
    int32_t par() const;

private:
    std::string strvalue, strzf, strnumvalue, strdate, strlastvalue;
};
