#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One minute of the open product or futures security; its reference is the previous
// settlement of the static record the engine holds now.
class SecurityMinValItem {
public:
    int32_t dtime { 0 };  // HMM or HHMM
    int32_t newprice { 0 };
    int32_t volume { 0 };  // cumulative
    int32_t avgprice { 0 };
    int32_t position { 0 };
    int32_t xs { 0 };  // the minute's own volume, set by the futures intraday chart

    const std::string& getTimeString();
    const gfx::Color* getTimeColor() const;
    const std::string& getNewPriceString();
    const gfx::Color* getNewPriceColor() const;
    // Without sign: the colour tells the direction.
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    const std::string& getAvgPriceString();
    const gfx::Color* getAvgPriceColor() const;
    const std::string& getXSString();
    const gfx::Color* getXSColor() const;
    const std::string& getPositionString();
    const gfx::Color* getPositionColor() const;

private:
    std::string strtime, strnewprice, strzf, stravgprice, strxs, strposition;
};
