#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One big trade of the order-size distribution.
class Level2CatterItem {
public:
    int32_t jytype { 0 };  // 0 big buy, 1 big sell, 2 institution accumulating, 3 distributing
    int32_t date { 0 };    // HHMM
    int32_t vol { 0 };

    // An unknown type leaves the text of the last call.
    const std::string& getTypeString();
    const gfx::Color* getTypeColor() const;
    const std::string& getDateString();
    const std::string& getVolString();

private:
    std::string strtype, strdate, strvol;
};
