/*
 * Holds the RSI record and the indicator that makes one per bar: compute rebuilds m_rsiValue,
 * getValue points into it, and the string getters write a record's captions on demand.
 */
#pragma once

#include "Market/Tech/TechLine.h"

#include <string>
#include <vector>

struct RSI_VALUE {
    float dRSI1 { 0 }, dRSI2 { 0 }, dRSI3 { 0 };
    LazyTexts<3> captions;

    const std::string& getRsi1String();
    const std::string& getRsi2String();
    const std::string& getRsi3String();
};

// RSI over 6, 12 and 24 differences, as plain sums without smoothing.
class CRSI : public TechLine {
public:
    void compute(const TechPrices& prices) override;
    const RSI_VALUE* getValue(int index) const;

    int m_nRSI1 { 6 }, m_nRSI2 { 12 }, m_nRSI3 { 24 };
    std::vector<RSI_VALUE> m_rsiValue;
};
