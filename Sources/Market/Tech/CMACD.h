#pragma once

#include "Market/Tech/TechLine.h"

#include <string>
#include <vector>

// Values on the scale of the price integer divided by 1000.
struct MACD_VALUE {
    float dEMA1 { 0 }, dEMA2 { 0 }, dDIF { 0 }, dDEA { 0 };
    LazyTexts<2> captions;

    const std::string& getDifString();
    const std::string& getDeaString();
};

class CMACD : public TechLine {
public:
    void compute(const TechPrices& prices) override;
    const MACD_VALUE* getValue(int index) const;
    // Range of DIF, DEA and 2 × (DIF − DEA) over the window.
    bool getMaxMinInfo(int num, int offset, float& max, float& min) const;

    int m_nEMA1Days { 12 }, m_nEMA2Days { 26 }, m_nDIFDays { 9 };
    std::vector<MACD_VALUE> m_macdValue;
};
