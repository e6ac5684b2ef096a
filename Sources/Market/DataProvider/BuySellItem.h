#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One level of the five-level order book; its reference is the previous close of the book the
// engine holds now.
class BuySellItem {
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
