#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One big order among an index's constituents.
class IndexBigItem {
public:
    std::string code;
    std::string name;
    int32_t type { 0 };  // 0 big buy, 1 big sell, 2 institution accumulating, 3 distributing
    int32_t time { 0 };  // HHMM
    int32_t vol { 0 };

    const std::string& getNameString() const { return name; }
    const gfx::Color* getNameColor() const;
    // Empty for an unknown type; the cached text is left alone.
    const std::string& getTypeString();
    const gfx::Color* getTypeColor() const;
    const std::string& getTimeString();
    const gfx::Color* getTimeColor() const;
    const std::string& getVolString();
    const gfx::Color* getVolColor() const;

private:
    std::string strtype, strtime, strvol;
};
