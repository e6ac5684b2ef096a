/*
 * Declares the bias line, with one BIAS_VALUE per price bar holding the three percentages and
 * their captions.
 */
#pragma once

#include "Market/Tech/TechLine.h"

#include <string>
#include <vector>

struct BIAS_VALUE {
    float dBIAS1 { 0 }, dBIAS2 { 0 }, dBIAS3 { 0 };
    LazyTexts<3> captions;

    const std::string& getBias1String();
    const std::string& getBias2String();
    const std::string& getBias3String();
};

// Distance of the close from its 6-, 12- and 24-bar averages, in percent.
class CBIAS : public TechLine {
public:
    void compute(const TechPrices& prices) override;
    const BIAS_VALUE* getValue(int index) const;
    bool getMaxMinInfo(int num, int offset, float& max, float& min) const;

    // The periods are read at the start of compute, so a change shows only after the next run.
    int m_nBIAS1 { 6 }, m_nBIAS2 { 12 }, m_nBIAS3 { 24 };
    std::vector<BIAS_VALUE> m_biasValue;
};
