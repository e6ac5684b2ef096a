#pragma once

#include <vector>

class StockList;

// The local sort of the lists fetched by code (recently browsed and watch list): one pair of
// comparators per sort column id 1..16, in the platform's sort-function convention (-1: a before
// b, 1: b before a, 0: equal). The context is never read.
using RowComparator = int (*)(const StockList& a, const StockList& b, void* context);

#define QEL_ROW_COMPARATORS(key)                                   \
    int Row##key##_DecSort(const StockList& a, const StockList& b, void* context); \
    int Row##key##_AscSort(const StockList& a, const StockList& b, void* context);
QEL_ROW_COMPARATORS(DiffPer)            // 1 change rate, computed
QEL_ROW_COMPARATORS(Volume)             // 2
QEL_ROW_COMPARATORS(Amount)             // 3
QEL_ROW_COMPARATORS(New)                // 4
QEL_ROW_COMPARATORS(7DayDiffPer)        // 5
QEL_ROW_COMPARATORS(7DayHS)             // 6
QEL_ROW_COMPARATORS(30DayDiffPer)       // 7
QEL_ROW_COMPARATORS(30DayHS)            // 8
QEL_ROW_COMPARATORS(Code)               // 9 plain bytes
QEL_ROW_COMPARATORS(DayDDX)             // 10
QEL_ROW_COMPARATORS(DayDDY)             // 11
QEL_ROW_COMPARATORS(DayDDZ)             // 12
QEL_ROW_COMPARATORS(60DayDDX)           // 13
QEL_ROW_COMPARATORS(60DayDDY)           // 14
QEL_ROW_COMPARATORS(10DayDDX)           // 15
QEL_ROW_COMPARATORS(10DayContinueDDX)   // 16
#undef QEL_ROW_COMPARATORS

// Direction 0 picks the descending member, any other the ascending one; an id outside 1..16
// picks none.
RowComparator getRowComparator(int typeId, int direct);

// Sorts the held rows in place (the vector stays the same object). Equal rows keep the order of
// the answer; without a comparator nothing moves.
void sortStockRows(std::vector<StockList>& rows, int typeId, int direct);
