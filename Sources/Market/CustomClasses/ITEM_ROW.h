#pragma once

#include <string>
#include <vector>

namespace gfx {
struct Color;
}

// The column, cell and row of every paged quote list. Colours come from the shared colour
// table and are never owned here.

// One column. index is the column's sort column id; -1 cannot be sorted (column 0 always).
struct FIELD {
    std::string m_title;
    const gfx::Color* m_cr { nullptr };
    int m_width { 0 };   // nominal only: the list sizes every column itself
    int m_direct { -1 }; // -1 not the sort column, 0 descending, 1 ascending
    int index { -1 };
};

// One cell.
struct ITEM {
    std::string m_title;
    const gfx::Color* m_cr { nullptr };
};

// One row: a cell per column of the list, column 0 first.
struct ITEM_ROW {
    ITEM_ROW() = default;
    explicit ITEM_ROW(int n) : m_items(size_t(n > 0 ? n : 0)) {}

    std::string code;   // market prefix and code, "SH000001"
    int pid { 0 };      // a sector's id; 0 for a security
    int stk_type { 0 };
    int rowId { 0 };    // position in the answer it was built from
    bool bInfoMine { false };
    std::vector<ITEM> m_items;
};
