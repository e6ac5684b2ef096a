#pragma once

#include "Market/DataProvider/KLineItem.h"

// Base of the indicator computations redone over the held K-line bars after every answer.
class TechLine {
public:
    virtual ~TechLine() = default;

    // Fills the empty value list with one record per bar, in bar order.
    virtual void calculate(int cycle) { (void)cycle; }

    // The bars computed on: the engine's own series, never a copy.
    const KLineSeries* m_klines { nullptr };

protected:
    int barCount() const { return m_klines ? static_cast<int>(m_klines->size()) : 0; }
    // Day bars of an adjusted stock use the ex-rights prices; everything else the raw ones.
    static bool useExRightsPrices(int cycle, int stockERType, int stkType)
    {
        return cycle == 7 && stockERType != 2 && stkType != 0 && stkType != 8;
    }
    static bool useExRightsPrices(int cycle);
};
