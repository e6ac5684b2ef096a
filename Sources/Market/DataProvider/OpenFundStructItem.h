#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One report of a fund's holder structure.
class OpenFundStructItem {
public:
    int32_t date { 0 };
    int32_t numstock { 0 };     // holders
    int32_t fundper { 0 };      // average units per holder
    int32_t fundstock { 0 };    // units held by institutions
    int32_t prvitestock { 0 };  // units held by individuals

    const std::string& getDateString();
    const gfx::Color* getDateColor() const;
    const std::string& getNumStockString();
    const gfx::Color* getNumStockColor() const;
    const std::string& getFundPerString();
    const gfx::Color* getFundPerColor() const;
    const std::string& getFundStockString();
    const gfx::Color* getFundStockColor() const;
    // Institutional and individual shares of all units; "--" when no units are held.
    const std::string& getStockPerString();
    const gfx::Color* getStockPerColor() const;
    const std::string& getPrviteStockString();
    const gfx::Color* getPrviteSTockColor() const;
    const std::string& getPrivatePerString();
    const gfx::Color* getPrivatePerColor() const;

private:
    std::string strdate, strnumstock, strfundper, strfundstock, strstockPer, strprvitestock, strprivatePer;
};
