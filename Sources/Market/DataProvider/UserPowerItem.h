#pragma once

#include <cstdint>
#include <string>

// The validity period of one subscriber right, unpacked from its 32-bit power date range. An end
// of 2000, month 0, day 0 means the right never ends.
class UserPowerItem {
public:
    // The six fields from a packed range (Util::parsePowerDate).
    static UserPowerItem fromPacked(int32_t range);

    int32_t beginyear { 2000 };
    int32_t beginmonth { 0 };
    int32_t beginday { 0 };
    int32_t endyaer { 2000 };
    int32_t endmonth { 0 };
    int32_t endday { 0 };
    std::string strbegindate;
    std::string strenddate;
    std::string strprompt;

    void setStrprompt(std::string text) { strprompt = std::move(text); }

    // "--" when the day or month is 0, else year/MM/DD.
    const std::string& getBegindateString();
    const std::string& getEnddateString();
};
