#pragma once

#include "Market/DataProvider/KLineItem.h"

#include <vector>

// The bar fields the indicators read, as contiguous float columns. A bar is hundreds of bytes,
// so the columns are filled once per recalculation and the seven computations read only them.
class TechPrices {
public:
    // The ex-rights prices instead of the raw ones when exRights is set; the storage is reused.
    void fill(const KLineSeries& bars, bool exRights);

    int count() const { return m_count; }
    const float* high() const { return column(kHigh); }
    const float* low() const { return column(kLow); }
    const float* close() const { return column(kClose); }
    const float* vol() const { return column(kVol); }
    // (high + low + close) / 3 as an integer division, as the server's charts compute it.
    const float* typical() const { return column(kTypical); }

private:
    enum Column { kHigh, kLow, kClose, kVol, kTypical, kColumns };
    const float* column(Column c) const { return m_columns.data() + static_cast<size_t>(c) * m_count; }

    std::vector<float> m_columns;
    int m_count { 0 };
};
