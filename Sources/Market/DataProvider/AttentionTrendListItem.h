#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One day of the attention trend of a security (2960) or of its sector (2962).
class AttentionTrendListItem {
public:
    int32_t date { 0 };       // YYYYMMDD
    int32_t attention { 0 };
    int32_t price { 0 };      // decimals: the engine's attenBitStock or attentionBit
    std::string strDate;
    std::string strAttention;
    std::string strPrice;
    std::string strPlatePrice;

    // MM/DD; "--" for a date of fewer than eight digits.
    const std::string& getDateString();
    const std::string& getAttentionString();
    const std::string& getPriceString();
    // Against the open stock's previous close; black when no quote is held or equal.
    const gfx::Color* getPriceColor() const;
};
