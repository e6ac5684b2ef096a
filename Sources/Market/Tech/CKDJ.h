#pragma once

#include "Market/Tech/TechLine.h"

#include <string>
#include <vector>

struct KDJ_VALUE {
    float K { 0 }, D { 0 }, J { 0 };
    LazyTexts<3> captions;

    const std::string& getKString();
    const std::string& getDString();
    const std::string& getJString();
};

// KDJ over the last 9 bars (all bars so far at the start); K and D start at 50.
class CKDJ : public TechLine {
public:
    void compute(const TechPrices& prices) override;
    const KDJ_VALUE* getValue(int index) const;

    float m_nRSVDays { 9.0f }, m_nKDays { 3.0f }, m_nDDays { 3.0f };
    std::vector<KDJ_VALUE> m_kdjValue;
};
