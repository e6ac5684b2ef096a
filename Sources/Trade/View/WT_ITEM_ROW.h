#pragma once

#include "Market/CustomClasses/ITEM_ROW.h"

#include <string>
#include <vector>

// The trade list grid keeps the quote list's column and cell; index -1 (cannot be sorted) is so
// for every trade list.
using WT_FIELD = FIELD;
using WT_ITEM = ITEM;

// One row: a cell per column the grid had when the row was built, column 0 first.
struct WT_ITEM_ROW {
    WT_ITEM_ROW() = default;
    explicit WT_ITEM_ROW(int n) : m_items(size_t(n > 0 ? n : 0)) {}

    std::string code;
    int pid { 0 }; // non-zero: a tap also names the row to the market engine (no trade list sets it)
    int stk_type { 0 };
    std::vector<WT_ITEM> m_items;
};
