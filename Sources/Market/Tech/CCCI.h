/*
 * Declares the commodity channel index line, with one CCI_VALUE per price bar.
 */
#pragma once

#include "Market/Tech/TechLine.h"

#include <string>
#include <vector>

struct CCI_VALUE {
    float dCCI { 0 };
    LazyTexts<1> captions;

    const std::string& getCCIString();
};

// Commodity channel index over 14 bars of the typical price.
class CCCI : public TechLine {
public:
    void compute(const TechPrices& prices) override;
    const CCI_VALUE* getValue(int index) const;
    bool getMaxMinInfo(int num, int offset, float& max, float& min) const;

    // compute reads the period and the scale factor afresh on each run, so a change reaches
    // m_cciValue only then.
    float m_nDays { 14.0f }, m_dQuotiety { 0.015f }, m_nMADays { 10.0f };
    std::vector<CCI_VALUE> m_cciValue;
};
