#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One trade tick of a tick page; its reference is the previous close of the page the engine
// holds now.
class ReportItem {
public:
    int32_t time { 0 };  // HHMM
    int32_t price { 0 };
    int32_t vol { 0 };

    const std::string& getTimeString();
    const gfx::Color* getTimeColor() const;
    const std::string& getPriceString();
    const gfx::Color* getPriceColor() const;
    const std::string& getVolString();
    const gfx::Color* getVolColor() const;

private:
    std::string strtime, strprice, strvol;
};
