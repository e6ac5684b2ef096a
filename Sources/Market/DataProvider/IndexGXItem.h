#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One constituent's contribution to an index; both texts are coloured by the contribution.
class IndexGXItem {
public:
    std::string code;
    int32_t market { 0 };  // not on the wire
    std::string name;
    int32_t bit { 0 };     // index points × 100
    int32_t value { 0 };   // change in ten-thousandths

    const std::string& getCodeString() const { return code; }
    const gfx::Color* getCodeColor() const;
    const std::string& getNameString() const { return name; }
    const gfx::Color* getNameColor() const;
    const std::string& getBitString();
    const gfx::Color* getBitColor() const;
    const std::string& getValueString();
    const gfx::Color* getValueColor() const;

private:
    std::string strbit, strvalue;
};
