#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// The static data of the open security of the product and futures markets. Its decimals and
// type set the price format of the family's records; reference() is the price their change and
// colours are measured against.
class SecurityStatic {
public:
    std::string code;
    int32_t market { 0 };
    std::string name;
    int32_t type { 0 };
    int32_t median { 0 };  // decimals of every price
    int16_t unit { 0 };    // shares per lot
    int32_t lastclose { 0 };
    int32_t stopprice { 0 };
    int32_t stopfall { 0 };
    int32_t yposition { 0 };
    int32_t totalequity { 0 };  // previous settlement

    // The previous settlement; a contract without one (a new contract, one the exchange gives no
    // settlement) is measured against its previous close, as its chart is. 0 with neither.
    int32_t reference() const { return totalequity != 0 ? totalequity : lastclose; }

    const std::string& getCodeString() const { return code; }
    const std::string& getNameString() const { return name; }
    const std::string& getLastCloseString();
    const gfx::Color* getLastCloseColor() const;
    const std::string& getStopPriceString();
    const gfx::Color* getStopPriceColor() const;
    const std::string& getStopFallString();
    const gfx::Color* getStopFallColor() const;
    const std::string& getTotalEquityString();
    const gfx::Color* getTotalEquityColor() const;

private:
    std::string strlastclose, strstopprice, strstopfall, strtotalequity;
};
