#pragma once

#include "Market/Tech/TechLine.h"

#include <string>
#include <vector>

struct MA_VALUE {
    float dMA1 { 0 }, dMA2 { 0 }, dMA3 { 0 }, dMA4 { 0 };
    std::string strma1, strma2, strma3, strma4;
};

// Moving averages of the close over 5, 10, 20 and 30 bars.
class CMA : public TechLine {
public:
    void calculate(int cycle) override;
    const MA_VALUE* getValue(int index) const;

    int m_nMADays1 { 5 }, m_nMADays2 { 10 }, m_nMADays3 { 20 }, m_nMADays4 { 30 };
    int m_curERIndex { 0 };
    std::vector<MA_VALUE> m_maValue;
};
