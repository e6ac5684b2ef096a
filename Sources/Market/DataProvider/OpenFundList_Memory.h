#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One row of the money-fund list; values carry the row's bit decimals.
class OpenFundList_Memory {
public:
    std::string code;
    int32_t market { 0 };
    std::string name;
    int32_t bit { 0 };
    int32_t value { 0 };      // income per 10,000 units
    int32_t lastvalue { 0 };  // seven-day annualised yield
    int32_t numvalue { 0 };   // previous income per 10,000 units
    int32_t vvalue { 0 };     // previous annualised yield
    int32_t date { 0 };

    const std::string& getCodeString() const { return code; }
    const std::string& getNameString() const { return name; }
    const gfx::Color* getNameColor() const;
    const std::string& getValueString();
    const gfx::Color* getValueColor() const;
    const std::string& getLastValueString();
    const gfx::Color* getLastValueColor() const;
    const std::string& getNumValueString();
    const gfx::Color* getNumValueColor() const;
    const std::string& getVValueString();
    const gfx::Color* getVValueColor() const;
    // All eight digits; the list view drops the century.
    const std::string& getDateString();
    const gfx::Color* getDateColor() const;

private:
    std::string strvalue, strlastvalue, strnumvalue, strvvalue, strdate;
};
