#pragma once

#include "Market/CustomClasses/ITEM_ROW.h"

#include <cstddef>
#include <string>
#include <vector>

// A figure column of a fund list: its title, its sort column id (-1: not sortable) and the
// record's text and colour for it.
template <class Record>
struct FundColumn {
    const char* title;
    int sort;
    const std::string& (Record::*text)();
    const gfx::Color* (Record::*colour)() const;
};

// One row of `cells` per record, in answer order: the fund's name, then a cell per column; any
// cells after those are left for the caller.
template <class Record, std::size_t N>
void fillFundRows(std::vector<ITEM_ROW>& rows, std::vector<Record>& records, const FundColumn<Record> (&columns)[N],
                  std::size_t cells)
{
    rows.clear();
    rows.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        ITEM_ROW& row = rows.emplace_back(int(cells));
        row.code = record.getCodeString();
        row.rowId = int(i);
        row.m_items[0] = { record.getNameString(), record.getNameColor() };
        std::size_t cell = 1;
        for (const FundColumn<Record>& column : columns)
            row.m_items[cell++] = { (record.*column.text)(), (record.*column.colour)() };
    }
}
