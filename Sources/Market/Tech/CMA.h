#pragma once

#include "Market/Tech/TechLine.h"

#include <string>
#include <vector>

namespace gfx {
struct Color;
}

struct MA_VALUE {
    float dMA1 { 0 }, dMA2 { 0 }, dMA3 { 0 }, dMA4 { 0 };
    LazyTexts<4> captions;

    // The average rounded to a whole price integer, shown as a price of the open security.
    const std::string& getMa1String();
    const std::string& getMa2String();
    const std::string& getMa3String();
    const std::string& getMa4String();
    const std::string& getSecurityMa1String() { return getMa1String(); }
    const std::string& getSecurityMa2String() { return getMa2String(); }
    const std::string& getSecurityMa3String() { return getMa3String(); }
    const std::string& getSecurityMa4String() { return getMa4String(); }
    const gfx::Color* getMa1Color() const;
    const gfx::Color* getMa2Color() const;
    const gfx::Color* getMa3Color() const;
    const gfx::Color* getMa4Color() const;
};

// Moving averages of the close over 5, 10, 20 and 30 bars.
class CMA : public TechLine {
public:
    void compute(const TechPrices& prices) override;
    const MA_VALUE* getValue(int index) const;

    int m_nMADays1 { 5 }, m_nMADays2 { 10 }, m_nMADays3 { 20 }, m_nMADays4 { 30 };
    int m_curERIndex { 0 };
    std::vector<MA_VALUE> m_maValue;
};
