#pragma once

#include "Market/Tech/TechLine.h"

#include <vector>

struct VOL_VALUE {
    float dVol1 { 0 }, dVol2 { 0 }, dVol3 { 0 }, dVol4 { 0 };
};

// Moving averages of the raw volume over 5, 10, 20 and 30 bars.
class CVolume : public TechLine {
public:
    void compute(const TechPrices& prices) override;
    const VOL_VALUE* getValue(int index) const;
    // Highest and lowest bar volume of the num bars that end offset bars before the last.
    bool getMaxMinInfo(int num, int offset, int& max, int& min) const;

    int m_nVolDays1 { 5 }, m_nVolDays2 { 10 }, m_nVolDays3 { 20 }, m_nVolDays4 { 30 };
    std::vector<VOL_VALUE> m_VolValue;
};
