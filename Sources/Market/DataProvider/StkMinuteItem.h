#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One minute of the open security's intraday series; its reference is the previous close of
// the series the engine holds now.
class StkMinuteItem {
public:
    int32_t time { 0 };   // HHMM
    int32_t price { 0 };
    int32_t vol { 0 };    // volume of the day up to the end of the minute
    int32_t ave { 0 };
    int32_t xs { 0 };     // the minute's own volume, set by the intraday chart

    const std::string& getTimeString();
    const gfx::Color* getTimeColor() const;
    const std::string& getPriceString();
    const gfx::Color* getPriceColor() const;
    const std::string& getVolString();
    const gfx::Color* getVolColor() const;
    const std::string& getAveString();
    const gfx::Color* getAveColor() const;
    const std::string& getXSString();
    const gfx::Color* getXSColor() const;
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;

private:
    std::string strtime, strprice, strvol, strave, strxs, strzf;
};
