/*
 * Copies the bar fields the indicators read into one float vector, column after column. Raw or
 * ex-rights fields are chosen once, through member pointers, before the loop.
 */
#include "Market/Tech/TechPrices.h"

#include <cstdint>

void TechPrices::fill(const KLineSeries& bars, bool exRights)
{
    m_count = static_cast<int>(bars.size());
    // Column pointers are taken only after the resize, which may move the storage; pointers
    // obtained before a fill must not be used after it.
    m_columns.resize(static_cast<size_t>(kColumns) * m_count);
    float* high = m_columns.data() + static_cast<size_t>(kHigh) * m_count;
    float* low = m_columns.data() + static_cast<size_t>(kLow) * m_count;
    float* close = m_columns.data() + static_cast<size_t>(kClose) * m_count;
    float* vol = m_columns.data() + static_cast<size_t>(kVol) * m_count;
    float* typical = m_columns.data() + static_cast<size_t>(kTypical) * m_count;
    int KLineItem::*highField = exRights ? &KLineItem::erhigh : &KLineItem::high;
    int KLineItem::*lowField = exRights ? &KLineItem::erlow : &KLineItem::low;
    int KLineItem::*closeField = exRights ? &KLineItem::erclose : &KLineItem::close;
    for (int i = 0; i < m_count; ++i) {
        // Bars are far apart: ask for one a few ahead while this one is read.
        if (i + 16 < m_count)
            __builtin_prefetch(&bars[i + 16].high);
        const KLineItem& bar = bars[i];
        const int h = bar.*highField, l = bar.*lowField, c = bar.*closeField;
        high[i] = static_cast<float>(h);
        low[i] = static_cast<float>(l);
        close[i] = static_cast<float>(c);
        vol[i] = static_cast<float>(bar.vol);
        // Summed in 64 bits, as three int prices together can overflow an int. The division
        // truncates: 10, 10 and 12 give 32 / 3 = 10.
        typical[i] = static_cast<float>((int64_t { h } + l + c) / 3);
    }
}
