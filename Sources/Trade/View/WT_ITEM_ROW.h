#pragma once

#include <string>
#include <vector>

namespace gfx {
struct Color;
}

// The column, cell and row of the trade list grid. Colours come from the colour table (or the
// platform's fixed colours) and are never owned here.

// One header column. index is the sort column id a header tap asks for; -1 cannot be sorted,
// which is so for every trade list.
struct WT_FIELD {
    std::string m_title;
    const gfx::Color* m_cr { nullptr };
    int m_width { 0 };   // nominal only: the grid sizes every column itself
    int m_direct { -1 }; // -1 not the sort column, 0 drawn with "↓", 1 with "↑"
    int index { -1 };
};

// One cell.
struct WT_ITEM {
    std::string m_title;
    const gfx::Color* m_cr { nullptr };
};

// One row: a cell per column the grid had when the row was built, column 0 first.
struct WT_ITEM_ROW {
    WT_ITEM_ROW() = default;
    explicit WT_ITEM_ROW(int n) : m_items(size_t(n > 0 ? n : 0)) {}

    std::string code;
    int pid { 0 }; // non-zero: a tap also names the row to the market engine (no trade list sets it)
    int stk_type { 0 };
    std::vector<WT_ITEM> m_items;
};
