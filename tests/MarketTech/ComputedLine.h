#pragma once

#include "Market/DataProvider/KLineItem.h"

// An indicator line computed over bars, as the chart computes it.
template <typename T>
T computed(const KLineSeries& bars, int cycle = 0)
{
    T line;
    line.m_klines = &bars;
    line.calculate(cycle);
    return line;
}
